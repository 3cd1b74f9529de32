#pragma once
// Reading a subcommand's arguments with QCommandLineParser: --help, unknown options and stray
// arguments handled the same way by every subcommand, and usage errors that name the subcommand.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace pellidor::cli {

// A file that a subcommand uses and no argument names: "the recovery record" and its path.
struct UsedFile {
    QString what;
    QString path;
};

// Adds -h/--help, -q/--quiet and --log FILE (every subcommand takes them; Qt's own options and
// --help-all are not offered) and parses args (without the subcommand name); with --log, the
// standard console writes to FILE too from now on. The log file may be no file that another
// argument names, nor one of `used` (a usage error). Returns the exit status when the subcommand
// should end at once: 0 after printing the help, 2 after a usage error, 1 when the log file cannot
// be opened. Positional arguments are an error unless allowPositional.
std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional = false, const QList<UsedFile>& used = {});

// Whether -q/--quiet was given.
bool quiet(const QCommandLineParser& parser);

// The parser's help, its usage line naming the subcommand: "Usage: pellidor-cli download [options]".
QString helpFor(const QCommandLineParser& parser, const QString& subcommand);

// One usage error on stderr, short: "pellidor-cli download: <message>", the subcommand's usage line
// and "See 'pellidor-cli download --help'.". Returns the usage-error status 2.
int usageError(const QCommandLineParser& parser, const QString& subcommand, const QString& message);
// The same with usage lines of the caller's own.
int usageError(const QString& subcommand, const QString& message, const QString& usage);

}  // namespace pellidor::cli
