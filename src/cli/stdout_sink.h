#pragma once
// Prints log messages to stdout as they come: the plain text when stdout is not a terminal,
// coloured by tag on a terminal. Remembers whether an error was reported.

#include "common/log_sink.h"

#include <cstdio>

namespace pellidor::cli {

class StdoutSink : public LogSink {
public:
    StdoutSink();
    void log(const QString& text, const QString& tag = tag::none) override;
    bool sawError() const { return sawError_; }
    QString lastText() const { return last_; }

private:
    bool colour_;
    bool sawError_ = false;
    QString last_;
};

// Whether the stream is a terminal (colour and progress go only there).
bool isTerminal(std::FILE* stream);

// One usage line for a subcommand, on stderr; returns the usage-error status 2.
int usageError(const QString& message, const QString& helpText);

}  // namespace pellidor::cli
