/*
 * Wraps a text into a limited number of lines and paints them, the last one elided where the text
 * runs on. fittedLines works from text, font and width alone; the label calls it afresh through
 * shownLines at each paint, so no wrapped lines are kept that a new text, font or width could make
 * stale. Both size hints take their height from linesHeight, which never looks at the text.
 */
#include "common/ui/fitted_label.h"

#include <QFontMetrics>
#include <algorithm>
#include <QPainter>
#include <QTextLayout>

namespace pellidor {

QStringList fittedLines(const QString& text, const QFont& font, int width, int lines)
{
    QStringList shown;
    // With lines at 0 the last-line check below would never match, and the whole text would come
    // back.
    if (lines < 1 || width < 1)
        return shown;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With lines = 2, the first pass appends one wrapped line; the second finds size 1, takes
        // all the remaining text and stops.
        if (shown.size() == lines - 1) {
            // The last line there is room for: the rest of the text, cut where it needs more.
            shown << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        shown << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

FittedLabel::FittedLabel(int lines, QWidget* parent) : QLabel(parent), lines_(lines)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int FittedLabel::linesHeight() const
{
    const QMargins margins = contentsMargins();
    return fontMetrics().lineSpacing() * lines_ + margins.top() + margins.bottom();
}

QSize FittedLabel::sizeHint() const
{
    return {std::min(QLabel::sizeHint().width(), fontMetrics().averageCharWidth() * 30), linesHeight()};
}

QSize FittedLabel::minimumSizeHint() const
{
    return {fontMetrics().averageCharWidth() * 4, linesHeight()};
}

QStringList FittedLabel::shownLines() const
{
    return fittedLines(text(), font(), contentsRect().width(), lines_);
}

void FittedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int spacing = fontMetrics().lineSpacing();
    int top = area.top();
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(area.left(), top, area.width(), spacing), Qt::AlignLeft | Qt::AlignTop, line);
        top += spacing;
    }
}

}  // namespace pellidor
