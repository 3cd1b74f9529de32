#pragma once
// Reading a subcommand's arguments with QCommandLineParser: --help, unknown options and stray
// arguments handled the same way by every subcommand, and usage errors that name the subcommand.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace pellidor::cli {

// Adds --help and parses args (without the subcommand name). Returns the exit status when the
// subcommand should end at once: 0 after printing the help, 2 after a usage error. Positional
// arguments are an error unless allowPositional.
std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional = false);

// The parser's help, its usage line naming the subcommand: "Usage: pellidor-cli download [options]".
QString helpFor(const QCommandLineParser& parser, const QString& subcommand);

// One usage error on stderr: the message, then the subcommand's help. Returns the usage-error status 2.
int usageError(const QCommandLineParser& parser, const QString& subcommand, const QString& message);
// The same with a help text of the caller's own.
int usageError(const QString& message, const QString& helpText);

}  // namespace pellidor::cli
