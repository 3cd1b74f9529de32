/*
 * Writes each log text to stdout at once and remembers the last text and whether an error tag was
 * seen. Colour is decided once, at construction, so redirected output carries no escape codes.
 */
#include "cli/stdout_sink.h"

#include <cstdio>
#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace pellidor::cli {

bool isTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) != 0;
}

StdoutSink::StdoutSink() : colour_(isTerminal(stdout)) {}

void StdoutSink::log(const QString& text, const QString& tag)
{
    if (tag == tag::error || tag == tag::errors)
        sawError_ = true;
    last_ = text;
    const QByteArray bytes = text.toUtf8();
    const char* colour = nullptr;
    if (colour_) {
        if (tag == tag::error || tag == tag::errors)
            colour = "\033[31m";
        else if (tag == tag::pass || tag == tag::pass_s)
            colour = "\033[32m";
    }
    if (colour)
        std::fputs(colour, stdout);
    // Written by length, so a zero byte inside the text does not cut it short.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    if (colour)
        std::fputs("\033[0m", stdout);
    // Texts may end mid-line, where a line-buffered terminal would hold them back.
    std::fflush(stdout);
}

int usageError(const QString& message, const QString& helpText)
{
    std::fprintf(stderr, "pellidor-cli: %s\n%s", message.toUtf8().constData(), helpText.toUtf8().constData());
    return 2;
}

}  // namespace pellidor::cli
