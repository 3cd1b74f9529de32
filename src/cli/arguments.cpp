#include "cli/arguments.h"

#include "cli/console.h"
#include "common/quoted_text.h"
#include "common/same_file.h"

#include <cstdio>

namespace pellidor::cli {

QString helpFor(const QCommandLineParser& parser, const QString& subcommand)
{
    // The parser names the program by its path; the usage line names the subcommand as typed.
    QString text = parser.helpText();
    const qsizetype usageEnd = text.indexOf(QLatin1String(" ["));
    if (text.startsWith(QLatin1String("Usage: ")) && usageEnd > 0)
        text.replace(0, usageEnd, QStringLiteral("Usage: pellidor-cli ") + subcommand);
    return text;
}

namespace {

const QString kQuiet = QStringLiteral("quiet");

// Another argument (an option's value or a positional argument) that names the same file as the
// option's value, or would once written: a link, a hard link or another path to it. Empty when
// none does.
QString fileAlsoNamed(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    const QString file = parser.value(option);
    QStringList others = parser.positionalArguments();
    for (const QString& name : parser.optionNames())
        if (!option.names().contains(name))
            others += parser.values(name);
    for (const QString& other : std::as_const(others))
        if (sameOutput(file, other))
            return other;
    return {};
}

}  // namespace

int usageError(const QString& subcommand, const QString& message, const QString& usage)
{
    const QString text = QStringLiteral("pellidor-cli %1: %2\n%3See 'pellidor-cli %1 --help'.\n").arg(subcommand, message, usage);
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
    return 2;
}

int usageError(const QCommandLineParser& parser, const QString& subcommand, const QString& message)
{
    const QString help = helpFor(parser, subcommand);
    return usageError(subcommand, message, help.left(help.indexOf(QLatin1Char('\n')) + 1));
}

bool quiet(const QCommandLineParser& parser)
{
    return parser.isSet(kQuiet);
}

std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional, const QList<UsedFile>& used)
{
    // Not addHelpOption(): it also offers --help-all with Qt's own options, which no subcommand takes.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Print this help."));
    parser.addOption(help);
    parser.addOption({{QStringLiteral("q"), kQuiet}, QStringLiteral("Write only errors and the final result.")});
    const QCommandLineOption log(QStringLiteral("log"),
                                 QStringLiteral("Write the log lines to FILE too (replaced), without the progress line."),
                                 QStringLiteral("FILE"));
    parser.addOption(log);
    const QStringList withProgram = QStringList{QStringLiteral("pellidor-cli ") + subcommand} + args;
    if (!parser.parse(withProgram))
        return usageError(parser, subcommand, parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(helpFor(parser, subcommand).toUtf8().constData(), stdout);
        return 0;
    }
    if (!allowPositional && !parser.positionalArguments().isEmpty())
        return usageError(parser, subcommand,
                          QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(log)) {
        if (parser.value(log).isEmpty())
            return usageError(parser, subcommand, QStringLiteral("--log needs a file"));
        // The log replaces its file: never one that the subcommand reads or writes, by any name.
        if (const QString other = fileAlsoNamed(parser, log); !other.isEmpty())
            return usageError(parser, subcommand,
                              QStringLiteral("the log file %1 is the file %2 that the command also uses")
                                  .arg(shownLine(parser.value(log)), shownLine(other)));
        for (const UsedFile& file : used)
            if (sameOutput(parser.value(log), file.path))
                return usageError(parser, subcommand,
                                  QStringLiteral("the log file %1 is %2 %3")
                                      .arg(shownLine(parser.value(log)), file.what, shownLine(file.path)));
        if (const QString reason = Console::standard().logTo(parser.value(log)); !reason.isEmpty()) {
            Console::standard().write(
                QStringLiteral("Error: cannot write log file %1: %2\n").arg(parser.value(log), reason), tag::error);
            return 1;
        }
    }
    return std::nullopt;
}

}  // namespace pellidor::cli
