#pragma once
// Reading a subcommand's arguments with QCommandLineParser: --help, unknown options and stray
// arguments handled the same way by every subcommand.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace pellidor::cli {

// Adds --help and parses args (without the subcommand name). Returns the exit status when the
// subcommand should end at once: 0 after printing the help, 2 after a usage error. Positional
// arguments are an error unless allowPositional.
std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional = false);

}  // namespace pellidor::cli
