#include "cli/arguments.h"

#include "cli/stdout_sink.h"

#include <cstdio>

namespace pellidor::cli {

namespace {

// The parser names the program by its path; the usage line names the subcommand as typed.
QString helpFor(const QCommandLineParser& parser, const QString& subcommand)
{
    QString text = parser.helpText();
    const qsizetype usageEnd = text.indexOf(QLatin1String(" ["));
    if (text.startsWith(QLatin1String("Usage: ")) && usageEnd > 0)
        text.replace(0, usageEnd, QStringLiteral("Usage: pellidor-cli ") + subcommand);
    return text;
}

}  // namespace

std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional)
{
    const QCommandLineOption help = parser.addHelpOption();
    const QStringList withProgram = QStringList{QStringLiteral("pellidor-cli ") + subcommand} + args;
    if (!parser.parse(withProgram))
        return usageError(parser.errorText(), helpFor(parser, subcommand));
    if (parser.isSet(help)) {
        std::fputs(helpFor(parser, subcommand).toUtf8().constData(), stdout);
        return 0;
    }
    if (!allowPositional && !parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().constFirst()),
                          helpFor(parser, subcommand));
    return std::nullopt;
}

}  // namespace pellidor::cli
