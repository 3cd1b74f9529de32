#include "common/ui/char_width.h"

#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace pellidor {

namespace {

const char* const kCharsProperty = "widthInChars";
const char* const kWordsProperty = "holdsWords";
constexpr int kFrame = 12;  // an entry's frame and inner margins, for widths in characters
constexpr int kTextMargin = 2;  // the entry's own margin on each side of its text

// The widest text of one of the given characters repeated `count` times.
QString widest(const QFontMetrics& metrics, const QString& characters, int count)
{
    QString best;
    int bestWidth = -1;
    for (const QChar c : characters) {
        const QString text(count, c);
        if (const int width = metrics.horizontalAdvance(text); width > bestWidth) {
            best = text;
            bestWidth = width;
        }
    }
    return best;
}

// The width the entry needs to show `textWidth` pixels of text unscrolled: the text with the room
// the entry keeps for its cursor and the glyphs' overhang, its margins and the style's frame.
int entryWidthFor(const QLineEdit* entry, int textWidth)
{
    const QFontMetrics metrics(entry->font());
    const QMargins text = entry->textMargins();
    const QMargins contents = entry->contentsMargins();
    const int inner = textWidth + 1 + std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing())
                      + 2 * kTextMargin + text.left() + text.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.lineWidth = entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, metrics.height()), entry).width();
}

int widestWordWidth(const QLineEdit* entry)
{
    const QFontMetrics metrics(entry->font());
    const QString word = QStringLiteral("0") + widest(metrics, QStringLiteral("xX"), 1)
                         + widest(metrics, QStringLiteral("0123456789abcdefABCDEF"), 8);
    return entryWidthFor(entry, metrics.horizontalAdvance(word));
}

void applyWidth(QLineEdit* entry)
{
    const int chars = entry->property(kCharsProperty).toInt();
    int width = widthOfChars(entry, chars) + kFrame;
    if (entry->property(kWordsProperty).toBool())
        width = std::max(width, widestWordWidth(entry));
    entry->setFixedWidth(width);
}

}  // namespace

int widthOfChars(const QWidget* widget, int chars)
{
    return QFontMetrics(widget->font()).averageCharWidth() * chars;
}

void setWidthInChars(QLineEdit* entry, int chars)
{
    entry->setProperty(kCharsProperty, chars);
    applyWidth(entry);
}

void setWidthForWords(QLineEdit* entry, int minimumChars)
{
    entry->setProperty(kWordsProperty, true);
    setWidthInChars(entry, minimumChars);
}

void fitFontToWidth(QWidget* area, int width)
{
    QFont font = area->font();
    while (area->layout()->sizeHint().width() > width && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        area->setFont(font);
        for (QLineEdit* entry : area->findChildren<QLineEdit*>())
            if (entry->property(kCharsProperty).toInt() > 0)
                applyWidth(entry);
        area->layout()->invalidate();
    }
}

}  // namespace pellidor
