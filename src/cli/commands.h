#pragma once
// The subcommands of pellidor-cli. Each takes its own arguments (without the subcommand name)
// and returns the exit status: 0 success, 1 failure reported in the log, 2 usage error.

#include <QStringList>

namespace pellidor::cli {

struct BoardAccess;

int ports(const QStringList& args);
int status(const QStringList& args);
int packets(const QStringList& args);
int download(const QStringList& args);
int station(const QStringList& args);
int nonmain(const QStringList& args);
int linker(const QStringList& args);
int convert(const QStringList& args);

// status, download and station on boards given from outside (tests hand in devices in the same
// process).
int status(const QStringList& args, const BoardAccess& access);
int download(const QStringList& args, const BoardAccess& access);
int station(const QStringList& args, const BoardAccess& access);

}  // namespace pellidor::cli
