// pellidor-cli linker: the linker window's "Generate" on the command line. Reads NUVRA_CMD_FILES
// and Linker_template from the working directory and prints the window's log lines.
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "common/clock.h"
#include "linker/linker_generation.h"

#include <QCommandLineParser>
#include <cstdio>

namespace pellidor::cli {

int linker(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generate the linker command files of both application slots and device.h for a device, "
                       "from NUVRA_CMD_FILES/<device>.cmd and the templates in Linker_template."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption deviceOption(QStringLiteral("device"),
                                          QStringLiteral("The device name, for example NUVRAP4821."),
                                          QStringLiteral("NAME"));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("The folder that receives the three files."),
                                          QStringLiteral("DIR"));
    parser.addOption(helpOption);
    parser.addOption(deviceOption);
    parser.addOption(outputOption);
    const QString help = QStringLiteral("usage: pellidor-cli linker --device NAME --output DIR\n");

    if (!parser.parse(QStringList{QStringLiteral("pellidor-cli linker")} + args))
        return usageError(parser.errorText(), help);
    if (parser.isSet(helpOption)) {
        const QString options = parser.helpText();
        std::fputs((help + options.mid(options.indexOf(u'\n'))).toUtf8().constData(), stdout);
        return 0;
    }
    if (!parser.isSet(deviceOption) || !parser.isSet(outputOption))
        return usageError(QStringLiteral("linker needs --device NAME and --output DIR"), help);
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()),
                          help);

    const SystemClock clock;
    const Generate_link generator(clock);
    StdoutSink sink;
    const bool generated =
        generateLinkerFiles(generator, sink, parser.value(deviceOption), parser.value(outputOption));
    if (!sink.lastText().endsWith(u'\n'))
        std::fputs("\n", stdout);  // the window's messages without a line break end the output
    return generated ? 0 : 1;
}

}  // namespace pellidor::cli
