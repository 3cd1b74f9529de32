// pellidor-cli nonmain: the configuration editor's "-----Generate-----" on the command line. Starts
// from the start-up record, applies --family (and --set) in the order given, then writes the
// non-main image and the password file into DIR and prints the editor's log lines.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "nonmain/default_password.h"
#include "nonmain/device_family.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/word_settings.h"

#include <QCommandLineParser>

namespace pellidor::cli {

namespace {

// One change of the record, in command-line order.
struct Step {
    QString option;  // "family" or "set"
    QString value;
};

// The --family and --set options in the order given. The parser has accepted args already; this
// walk only recovers the order, skipping the values of the options that take one.
std::vector<Step> orderedSteps(const QStringList& args, const QStringList& valueOptions)
{
    std::vector<Step> steps;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--"))
            break;
        if (!arg.startsWith(QLatin1String("--")))
            continue;
        const qsizetype equals = arg.indexOf(QLatin1Char('='));
        const QString name = arg.mid(2, equals < 0 ? -1 : equals - 2);
        if (!valueOptions.contains(name))
            continue;
        const QString value = equals < 0 ? args.value(++i) : arg.mid(equals + 1);
        if (name == QLatin1String("family") || name == QLatin1String("set"))
            steps.push_back({name, value});
    }
    return steps;
}

}  // namespace

int nonmain(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generate Non_main_flash_firmware_<version>.txt and BSL_Password_<version>.txt into DIR "
                       "from the start-up configuration, after applying --family and --set in the order given."));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("The existing folder that receives both files."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("The configuration version in the file names (default v1)."),
                                           QStringLiteral("TEXT"), QStringLiteral("v1"));
    const QCommandLineOption familyOption(QStringLiteral("family"),
                                          QStringLiteral("Apply a device family: NUVRAJxxxx or NUVRAPxxxx."),
                                          QStringLiteral("FAMILY"));
    const QCommandLineOption setOption(QStringLiteral("set"),
                                       QStringLiteral("Set a word or a dialog input as its dialog's OK would; "
                                                      "may be repeated."),
                                       QStringLiteral("NAME=VALUE"));
    parser.addOptions({outputOption, versionOption, familyOption, setOption});
    if (const auto status = parseArguments(parser, QStringLiteral("nonmain"), args))
        return *status;
    const QString help = QStringLiteral(
        "usage: pellidor-cli nonmain --output DIR [--version TEXT] [--family NUVRAJxxxx|NUVRAPxxxx] [--set NAME=VALUE]...\n");
    if (!parser.isSet(outputOption))
        return usageError(QStringLiteral("nonmain needs --output DIR"), help);

    const std::vector<Step> steps =
        orderedSteps(args, {QStringLiteral("output"), QStringLiteral("version"), QStringLiteral("family"),
                            QStringLiteral("set")});
    for (const Step& step : steps) {
        if (step.option == QLatin1String("family") && !findFamily(step.value))
            return usageError(QStringLiteral("unknown device family '%1' (NUVRAJxxxx or NUVRAPxxxx)").arg(step.value),
                              help);
        if (step.option == QLatin1String("set") && !wordSettingProblem(step.value).isEmpty())
            return usageError(wordSettingProblem(step.value), help);
    }

    StdoutSink sink;
    const DefaultPassword defaultPassword = readDefaultPassword();
    if (!defaultPassword.problem.isEmpty())
        sink.log(defaultPassword.problem, tag::errors);
    NonMainConfig config(defaultPassword.word);
    const bool generated = reportFailures(sink, tag::errors, [&] {
        for (const Step& step : steps) {
            if (step.option == QLatin1String("family"))
                applyFamily(config, step.value, sink);
            else
                applyWordSetting(config, step.value, sink, defaultPassword.word);
        }
        generateNonMainFiles(config, parser.value(versionOption), parser.value(outputOption), sink);
    });
    return generated ? 0 : 1;
}

}  // namespace pellidor::cli
