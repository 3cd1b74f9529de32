/*
 * Makes lost output show in the exit status: a broken pipe is turned into an ordinary failed
 * write, and the end of a run checks the console and stdout for one.
 */
#include "cli/output_check.h"

#include "cli/console.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace pellidor::cli {

void ignoreBrokenPipes()
{
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

int checkedOutput(int status)
{
    QString failure = Console::standard().writeFailure();
    // Subcommands that print a listing write to stdout directly.
    if (std::fflush(stdout) != 0 && failure.isEmpty())
        failure = QStringLiteral("cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    else if (std::ferror(stdout) && failure.isEmpty())
        failure = QStringLiteral("cannot write to standard output");
    if (failure.isEmpty())
        return status;
    std::fputs(("Error: " + failure + '\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
    // A status that already tells of a failure is kept; only 0 becomes 1.
    return status == 0 ? 1 : status;
}

}  // namespace pellidor::cli
