#pragma once
// A read-only scrolling text pane used as a log, on a white background. Only the program writes
// into it: each message is inserted at the end in its tag's colour. Every window's log pane is one
// of these.

#include "common/log_sink.h"

#include <QColor>
#include <QMap>
#include <QTextEdit>

namespace pellidor {

class LogPane : public QTextEdit, public LogSink {
    Q_OBJECT
public:
    // tagColours maps each tag this pane knows to its text colour; untagged text keeps the default.
    LogPane(QMap<QString, QColor> tagColours, QWidget* parent = nullptr);

    void log(const QString& text, const QString& tag = tag::none) override;

    // Fixes the pane's size to `chars` average characters by `lines` lines of its font, with the
    // vertical scroll bar beside them.
    void setSizeInChars(int chars, int lines);

    // Whether each message scrolls the pane to its end (on by default).
    void setScrollsToEnd(bool on) { scrollsToEnd_ = on; }

    // Removes everything after the first line and leaves one line break behind it.
    void keepFirstLine();

    // The pane's text split into runs of one tag each, in order (for checks and tests).
    std::vector<LogLine> taggedRuns() const;

private:
    QMap<QString, QColor> tagColours_;
    bool scrollsToEnd_ = true;
};

}  // namespace pellidor
