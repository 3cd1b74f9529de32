// pellidor-cli linker: the linker window's "Generate" on the command line. Reads NUVRA_CMD_FILES
// and Linker_template from the working directory, or from the user's workspace when the working
// directory is not the program's folder, and prints the window's log lines. Creates the output
// folder when it is missing.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/workspace.h"
#include "linker/linker_generation.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace pellidor::cli {

namespace {

// Creates `folder` when it is missing; the returned function removes it again, if it was made
// here and is still empty, so a failed generation leaves nothing behind.
std::function<void()> makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return [] {};
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("cannot create the output folder %1").arg(QDir::toNativeSeparators(folder)));
    return [folder] { QDir().rmdir(folder); };
}

}  // namespace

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
    const QString output = parser.value(outputOption);
    std::function<void()> undoFolder = [] {};
    const bool generated = reportFailures(sink, tag::errors, [&] {
        const Workspace workspace = openWorkspace();
        if (!output.isEmpty())
            undoFolder = makeFolder(output);
        generateLinkerFiles(generator, sink, parser.value(deviceOption), output, workspace.folder);
    });
    if (!generated)
        undoFolder();
    sink.finish();
    return generated ? 0 : 1;
}

}  // namespace pellidor::cli
