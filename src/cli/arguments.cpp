#include "cli/arguments.h"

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

int usageError(const QString& message, const QString& helpText)
{
    std::fprintf(stderr, "pellidor-cli: %s\n%s", message.toUtf8().constData(), helpText.toUtf8().constData());
    std::fflush(stderr);
    return 2;
}

int usageError(const QCommandLineParser& parser, const QString& subcommand, const QString& message)
{
    return usageError(message, helpFor(parser, subcommand));
}

std::optional<int> parseArguments(QCommandLineParser& parser, const QString& subcommand, const QStringList& args,
                                  bool allowPositional)
{
    const QCommandLineOption help = parser.addHelpOption();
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
    return std::nullopt;
}

}  // namespace pellidor::cli
