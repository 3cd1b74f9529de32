#include "common/ui/char_width.h"

#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>

namespace pellidor {

namespace {
const char* const kCharsProperty = "widthInChars";
constexpr int kFrame = 12;  // an entry's frame and inner margins
}  // namespace

int widthOfChars(const QWidget* widget, int chars)
{
    return QFontMetrics(widget->font()).averageCharWidth() * chars;
}

void setWidthInChars(QLineEdit* entry, int chars)
{
    entry->setProperty(kCharsProperty, chars);
    entry->setFixedWidth(widthOfChars(entry, chars) + kFrame);
}

void fitFontToWidth(QWidget* area, int width)
{
    QFont font = area->font();
    while (area->layout()->sizeHint().width() > width && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        area->setFont(font);
        for (QLineEdit* entry : area->findChildren<QLineEdit*>())
            if (const int chars = entry->property(kCharsProperty).toInt(); chars > 0)
                setWidthInChars(entry, chars);
        area->layout()->invalidate();
    }
}

}  // namespace pellidor
