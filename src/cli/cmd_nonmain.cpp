// pellidor-cli nonmain: the configuration editor on the command line. Generates from the start-up
// record, or from a non-main image read back with --from, after applying --family and --set in the
// order given, and prints the editor's log lines; or shows, compares and lists with --show, --diff
// and --list (nonmain_views.cpp).
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/nonmain_views.h"
#include "common/workspace.h"
#include "nonmain/default_password.h"
#include "nonmain/device_family.h"
#include "nonmain/lockout_guard.h"
#include "nonmain/nonmain_reader.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/word_settings.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cstdio>
#include <map>

namespace pellidor::cli {

namespace {

// One change of the record, in command-line order.
struct Step {
    QString option;  // "family" or "set"
    QString value;
};

// The --family and --set options in the order given: the parser lists the option names in the
// order it found them, and each option's values in the same order.
std::vector<Step> orderedSteps(const QCommandLineParser& parser)
{
    std::vector<Step> steps;
    // How many values of each option have been handed out; operator[] starts a new name at 0.
    std::map<QString, qsizetype> taken;
    // A repeated option appears here once per use, so the nth "set" pairs with the nth value of
    // --set. For --set A=1 --family F --set B=2 the names are set, family, set, and the indexes
    // taken are 0, 0 and 1, giving A=1, F, B=2.
    for (const QString& name : parser.optionNames()) {
        if (name == QLatin1String("family") || name == QLatin1String("set"))
            steps.push_back({name, parser.values(name).at(taken[name]++)});
    }
    return steps;
}

// Everything a generation needs from the command line. nonmain() fills it after its usage checks,
// and generateInto() only reads it.
struct Generation {
    QString outputFolder;
    QString version;
    QString from;  // empty: the start-up record
    std::vector<Step> steps;
    bool allowIrreversible = false;
    bool quiet = false;
};

// Goes straight to stderr and not through the sink, so --quiet has no say over it. Adds no line
// break: the text must bring its own.
void warn(const QString& line)
{
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

// Prepares the whole record in memory, judges it, and calls the file generation only when nothing
// was rejected or refused. Returns the exit status, 0 or 1; the caller finishes the sink.
int generateInto(const Generation& job, LogSink& sink)
{
    const DefaultPassword defaultPassword = readDefaultPassword();
    // Logged but not fatal: the run goes on with the word that came with the problem.
    if (!defaultPassword.problem.isEmpty())
        sink.log(defaultPassword.problem, tag::errors);
    NonMainConfig config(defaultPassword.word);
    QStringList rejected;
    const bool prepared = reportFailures(sink, tag::errors, [&] {
        // Loaded ahead of the steps, so that --family and --set change the image's words and are
        // not overwritten by them.
        if (!job.from.isEmpty())
            loadNonMainImage(config, readNonMainImage(job.from), job.from, sink);
        // Each step works on the record as the previous one left it, so the order matters. A
        // rejected setting does not end the loop; that way one run names all of them.
        for (const Step& step : job.steps) {
            if (step.option == QLatin1String("family"))
                applyFamily(config, step.value, sink);
            else if (!applyWordSetting(config, step.value, sink, defaultPassword.word))
                rejected << step.value.section(u'=', 0, 0);
        }
    });
    // The failure has already been reported through the sink, and the record may be half changed,
    // so it must not go further.
    if (!prepared)
        return 1;
    // A script must see that a setting was dropped: the dialog's message is printed, nothing written.
    if (!rejected.isEmpty()) {
        // The names were cut at the first '=', so the rejected values are not repeated in the log.
        // Rejected A=1 and B=2 read as "--set A, --set B".
        sink.log(QStringLiteral("Error: the dialog rejected the value of --set %1; nothing was written.\n")
                     .arg(rejected.join(QStringLiteral(", --set "))),
                 tag::errors);
        return 1;
    }
    // Judged once all steps are done, because only the finished record counts: a later step may
    // open again what an earlier one closed.
    const LockOutJudgement judgement = judgeLockOut(config);
    // --allow-irreversible lifts this refusal and nothing else; the warnings below are still
    // printed.
    if (judgement.irreversible() && !job.allowIrreversible) {
        sink.log(QStringLiteral("Error: %1; give --allow-irreversible to generate it. Nothing was written.\n")
                     .arg(judgement.consequence()),
                 tag::errors);
        return 1;
    }
    // Printed before generation, so they are seen even if writing the files then fails.
    for (const QString& warning : judgement.warnings)
        warn(warning);
    const bool generated = reportFailures(sink, tag::errors, [&] {
        // Called for its effect, the result being unused, and inside the guard so that a failure
        // here is reported like one of the generation itself.
        openWorkspace();
        generateNonMainFiles(config, job.version, job.outputFolder, sink);
    });
    return generated ? 0 : 1;
}

// Kept apart from generateInto() so that its early returns all pass through the one finish()
// below.
int generate(const Generation& job)
{
    ConsoleSink sink(Console::standard(), {}, job.quiet ? ConsoleSink::Mode::Quiet : ConsoleSink::Mode::Normal);
    const int status = generateInto(job, sink);
    sink.finish();
    return status;
}

}  // namespace

// Four commands in one: generate, show, compare and list. All checks on how options combine come
// first, then the three reading modes return directly, and what remains is the generation. Wrong
// usage ends before a Generation exists or a sink is opened.
int nonmain(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Generate Non_main_flash_firmware_<version>.txt and BSL_Password_<version>.txt into DIR from the start-up "
        "configuration, or from a non-main image with --from, after applying --family and --set in the order "
        "given. Or read non-main images back: --show one, --diff two, and --list the names --set accepts.\n"
        "\n"
        "A configuration that can never be undone (NONMAINLOCK=locked, or debug, bootloader and factory reset "
        "all closed) is generated only with --allow-irreversible; every lock-out setting prints a warning on "
        "stderr.\n"
        "\n"
        "Exit status: 0 done; 1 failed (nothing written after a rejected --set value or a refused configuration; "
        "--show: a CRC that does not hold or a file that does not read); 2 usage error. "
        "--diff exits as diff(1): 0 same, 1 different, 2 trouble."));
    const QCommandLineOption outputOption(QStringLiteral("output"),
                                          QStringLiteral("Generate both files into this existing folder."),
                                          QStringLiteral("DIR"));
    const QCommandLineOption fromOption(
        QStringLiteral("from"),
        QStringLiteral("Start from the words of a non-main image that this program wrote (both CRCs must hold) "
                       "instead of the start-up configuration. The device family is not in the file and stays."),
        QStringLiteral("FILE"));
    // The default makes value() return v1 when the option is absent, while isSet() stays false, so
    // the check for options that need --output does not trip over it.
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("The configuration version in the file names (default v1)."),
                                           QStringLiteral("TEXT"), QStringLiteral("v1"));
    const QCommandLineOption familyOption(QStringLiteral("family"),
                                          QStringLiteral("Apply a device family: NUVRAJxxxx or NUVRAPxxxx."),
                                          QStringLiteral("FAMILY"));
    const QCommandLineOption setOption(
        QStringLiteral("set"),
        QStringLiteral("Set a word or a dialog input as its dialog's OK would; may be repeated. A value the dialog "
                       "rejects fails the run. --list names them all."),
        QStringLiteral("NAME=VALUE"));
    const QCommandLineOption allowOption(
        QStringLiteral("allow-irreversible"),
        QStringLiteral("Generate a configuration that locks the device for good."));
    const QCommandLineOption showOption(
        QStringLiteral("show"),
        QStringLiteral("Print every word of a non-main image with its sub-fields, then both CRC verdicts."),
        QStringLiteral("FILE"));
    const QCommandLineOption secretsOption(QStringLiteral("show-secrets"),
                                           QStringLiteral("With --show: print the password words, not <masked>."));
    const QCommandLineOption diffOption(
        QStringLiteral("diff"),
        QStringLiteral("Print the words that differ between the non-main images A and B; password words say only "
                       "\"differs\"."));
    const QCommandLineOption listOption(QStringLiteral("list"),
                                        QStringLiteral("Print every NAME that --set accepts, with its choices or range."));
    parser.addOptions({outputOption, fromOption, versionOption, familyOption, setOption, allowOption, showOption,
                       secretsOption, diffOption, listOption});
    parser.addPositionalArgument(QStringLiteral("A B"), QStringLiteral("With --diff: the two images to compare."),
                                 QStringLiteral("[A B]"));
    if (const auto status = parseArguments(parser, QStringLiteral("nonmain"), args, true))
        return *status;
    // Written by hand because the four forms exclude each other, which a single generated option
    // list would not show.
    const QString usage = QStringLiteral(
        "Usage: pellidor-cli nonmain --output DIR [--from FILE] [--version TEXT] [--family NUVRAJxxxx|NUVRAPxxxx]\n"
        "                            [--set NAME=VALUE]... [--allow-irreversible]\n"
        "       pellidor-cli nonmain --show FILE [--show-secrets]\n"
        "       pellidor-cli nonmain --diff A B\n"
        "       pellidor-cli nonmain --list\n");

    // Puts the same usage text under every message of this command.
    const auto nonmainUsage = [&](const QString& message) {
        return usageError(QStringLiteral("nonmain"), message, usage);
    };
    const QCommandLineOption* modes[] = {&outputOption, &showOption, &diffOption, &listOption};
    const auto chosen = std::count_if(std::begin(modes), std::end(modes),
                                      [&](const QCommandLineOption* mode) { return parser.isSet(*mode); });
    // Refuses none as well as several: --output together with --list counts 2 and stops here.
    if (chosen != 1)
        return nonmainUsage(QStringLiteral("nonmain needs one of --output DIR, --show FILE, --diff A B and --list"));
    const QStringList positional = parser.positionalArguments();
    // --diff takes exactly two positional arguments and the other modes take none. The message
    // reads the first argument only in the branch where the list is known not to be empty.
    if (parser.isSet(diffOption) ? positional.size() != 2 : !positional.isEmpty())
        return nonmainUsage(parser.isSet(diffOption)
                              ? QStringLiteral("--diff needs the two images A and B")
                              : QStringLiteral("unexpected argument '%1'").arg(positional.constFirst()));
    if (parser.isSet(secretsOption) && !parser.isSet(showOption))
        return nonmainUsage(QStringLiteral("--show-secrets goes with --show"));
    // These options affect only what is generated. With another mode they are refused, not
    // ignored, so nobody believes they took effect.
    if (!parser.isSet(outputOption)) {
        for (const QCommandLineOption* option : {&fromOption, &versionOption, &familyOption, &setOption, &allowOption})
            if (parser.isSet(*option))
                return nonmainUsage(QStringLiteral("--%1 goes with --output").arg(option->names().constFirst()));
    }
    if (parser.isSet(listOption))
        return listWordSettings();
    if (parser.isSet(showOption))
        return showNonMainImage(parser.value(showOption), parser.isSet(secretsOption));
    // Both indexes exist: the count was checked above for this mode.
    if (parser.isSet(diffOption))
        return diffNonMainImages(positional[0], positional[1]);

    // From here on the mode is --output. isSet() is also true for an option given with an empty
    // text, so the text needs its own check.
    if (parser.value(outputOption).isEmpty())
        return nonmainUsage(QStringLiteral("--output needs a folder; \"\" names none"));
    // Without this, an empty name would reach the job, where an empty from means the start-up
    // record, and the run would quietly generate from the wrong source.
    if (parser.isSet(fromOption) && parser.value(fromOption).isEmpty())
        return nonmainUsage(QStringLiteral("--from needs a file; \"\" names none"));
    Generation job;
    job.outputFolder = parser.value(outputOption);
    job.version = parser.value(versionOption);
    job.from = parser.value(fromOption);
    job.allowIrreversible = parser.isSet(allowOption);
    job.quiet = quiet(parser);
    // Steps keep the order of the command line, which reading --family and --set separately would
    // lose.
    job.steps = orderedSteps(parser);
    // All steps are checked before any is applied, so an unknown family or a setting with a
    // problem exits with 2. A value that passes here can still be rejected when it is applied, and
    // that exits with 1.
    for (const Step& step : job.steps) {
        if (step.option == QLatin1String("family") && !findFamily(step.value))
            return nonmainUsage(QStringLiteral("unknown device family '%1' (NUVRAJxxxx or NUVRAPxxxx)").arg(step.value));
        // The problem comes back as text, empty when there is none.
        if (step.option == QLatin1String("set") && !wordSettingProblem(step.value).isEmpty())
            return nonmainUsage(wordSettingProblem(step.value));
    }
    return generate(job);
}

}  // namespace pellidor::cli
