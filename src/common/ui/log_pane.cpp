/*
 * A read-only pane that shows log messages coloured by tag. log() stores each message's tag in its
 * character format beside the colour, so the document is the only record of both, and taggedRuns()
 * reads the tags back from there.
 */
#include "common/ui/log_pane.h"

#include "common/ui/char_width.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace pellidor {

namespace {
constexpr int kTagProperty = QTextFormat::UserProperty + 1;
}

LogPane::LogPane(QMap<QString, QColor> tagColours, QWidget* parent)
    : QTextEdit(parent), tagColours_(std::move(tagColours))
{
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
}

void LogPane::setSizeInChars(int chars, int lines)
{
    // The scroll bar is always shown, so its width is added to that of the text.
    setFixedSize(widthOfChars(this, chars) + verticalScrollBar()->sizeHint().width() + 8,
                 QFontMetrics(font()).lineSpacing() * lines + 8);
}

void LogPane::log(const QString& text, const QString& tag)
{
    // A cursor of its own, so that appending does not replace text the user has selected.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setProperty(kTagProperty, tag);
    if (tagColours_.contains(tag))
        format.setForeground(tagColours_.value(tag));
    else
        format.setForeground(palette().color(QPalette::Text));
    cursor.insertText(text, format);
    if (scrollsToEnd_)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void LogPane::keepFirstLine()
{
    QTextCursor cursor(document());
    // The cursor starts at the top, so this is the end of the first line. The selection from here
    // takes that line's break with it, which is why one is inserted again below.
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    cursor.insertText(QStringLiteral("\n"), plain);
}

std::vector<LogLine> LogPane::taggedRuns() const
{
    std::vector<LogLine> runs;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString tag = fragment.charFormat().property(kTagProperty).toString();
            // Fragments also end at line breaks, so neighbours with one tag are joined: two
            // messages logged in a row under the same tag come back as a single run.
            if (!runs.empty() && runs.back().tag == tag)
                runs.back().text += fragment.text();
            else
                runs.push_back({fragment.text(), tag});
        }
        // A line break lies between blocks and belongs to no fragment, so it is added to the run
        // before it, whatever tag it was logged with. The last block has none after it.
        if (block.next().isValid()) {
            // When the document begins with an empty line there is no run yet, so an untagged one
            // is made to hold the break.
            if (runs.empty())
                runs.push_back({QString(), QString()});
            runs.back().text += QLatin1Char('\n');
        }
    }
    return runs;
}

}  // namespace pellidor
