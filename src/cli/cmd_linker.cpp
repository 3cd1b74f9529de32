// pellidor-cli linker: the linker window's "Generate" on the command line. Reads NUVRA_CMD_FILES
// and Linker_template from the working directory, or from the user's workspace when the working
// directory is not the program's folder, and prints the window's log lines.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "common/clock.h"
#include "common/workspace.h"
#include "linker/linker_generation.h"

namespace pellidor::cli {

int linker(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generate the linker command files of both application slots and device.h for a device, "
                       "from NUVRA_CMD_FILES/<device>.cmd and the templates in Linker_template."));
    const QCommandLineOption deviceOption(QStringLiteral("device"),
                                          QStringLiteral("The device name, for example NUVRAP4821."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("The folder that receives the three files; created when "
                                                         "missing."),
                                          QStringLiteral("DIR"));
    parser.addOption(deviceOption);
    parser.addOption(outputOption);
    if (const auto done = parseArguments(parser, QStringLiteral("linker"), args))
        return *done;
    if (!parser.isSet(deviceOption) || !parser.isSet(outputOption))
        return usageError(parser, QStringLiteral("linker"), QStringLiteral("linker needs --device NAME and --output DIR"));

    const SystemClock clock;
    const Generate_link generator(clock);
    ConsoleSink sink(Console::standard(), {}, quiet(parser) ? ConsoleSink::Mode::Quiet : ConsoleSink::Mode::Normal);
    const bool generated = reportFailures(sink, tag::errors, [&] {
        generateLinkerFiles(generator, sink, parser.value(deviceOption), parser.value(outputOption),
                            openWorkspace().folder);
    });
    sink.finish();
    return generated ? 0 : 1;
}

}  // namespace pellidor::cli
