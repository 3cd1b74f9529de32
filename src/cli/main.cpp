// pellidor-cli: Pellidor's core on the command line, for scripted and production-line use.
#include "cli/commands.h"
#include "cli/output_check.h"
#include "cli/version.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

// One row of the command table, which serves both the usage text and the dispatch, so a new
// subcommand needs only a row here.
struct Subcommand {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& args);
};

// status, download and station each have two overloads; the type of run picks the one that takes
// only the arguments.
const Subcommand kSubcommands[] = {
    {"ports", "list the serial ports and mark the probe's", pellidor::cli::ports},
    {"status", "ask the device which application slot runs", pellidor::cli::status},
    {"packets", "print the packets a download would send for an image", pellidor::cli::packets},
    {"download", "write an image into the idle slot", pellidor::cli::download},
    {"station", "write every board that comes into a fixture, once", pellidor::cli::station},
    {"nonmain", "generate the non-main flash image and password file", pellidor::cli::nonmain},
    {"linker", "generate the slot linker files and device header", pellidor::cli::linker},
    {"convert", "convert an image to TXT, Intel HEX, S-record, binary or a C header", pellidor::cli::convert},
};

void printUsage(FILE* to)
{
    std::fprintf(to, "usage: pellidor-cli <command> [options]   (pellidor-cli <command> --help)\n"
                     "       pellidor-cli --version\n\ncommands:\n");
    // Names are padded to 9 columns, which fits the longest, download with 8; a longer one would
    // push its summary out of line.
    for (const auto& sub : kSubcommands)
        std::fprintf(to, "  %-9s %s\n", sub.name, sub.summary);
}

}  // namespace

int main(int argc, char** argv)
{
    // A closed pipe is a write that fails, reported as such, not a silent end.
    pellidor::cli::ignoreBrokenPipes();
    QCoreApplication app(argc, argv);
    // Drops the program's own name, so an empty list means that no command was given.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(stderr);
        return 2;
    }
    // Removed from args, so the subcommand gets only its own arguments.
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        printUsage(stdout);
        return 0;
    }
    if (name == QLatin1String("--version")) {
        std::printf("pellidor-cli %s\n", pellidor::cli::version());
        return 0;
    }
    // The name has to match exactly, including case. The result passes through checkedOutput, so a
    // command that succeeded still ends with 1 when its output did not arrive.
    for (const auto& sub : kSubcommands)
        if (name == QLatin1String(sub.name))
            return pellidor::cli::checkedOutput(sub.run(args));
    // Reached only when no row matched; the usage goes to stderr here, while --help prints it to
    // stdout.
    std::fprintf(stderr, "pellidor-cli: unknown command '%s'\n", name.toUtf8().constData());
    printUsage(stderr);
    return 2;
}
