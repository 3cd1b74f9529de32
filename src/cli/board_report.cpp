#include "cli/board_report.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

namespace pellidor::cli {

namespace {

QJsonValue textOrNull(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

QString oneLine(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

// A slot address text, or nothing when the reply was too short to hold its digits.
QJsonValue slotAddress(const QString& text)
{
    return text.size() > 2 ? QJsonValue(text) : QJsonValue(QJsonValue::Null);
}

QString resultOf(const BoardOutcome& outcome)
{
    return outcome.succeeded ? QStringLiteral("ok") : QStringLiteral("failed");
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace

QString boardLabel(const QString& port)
{
    return port.startsWith(QLatin1String("/dev/")) ? port.mid(5) : port;
}

QString errorText(const QString& errorLine)
{
    QString text = errorLine;
    if (text.startsWith(QLatin1String("Error: ")))
        text.remove(0, 7);
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString summaryTable(const std::vector<DownloadRow>& rows)
{
    using Row = std::array<QString, 6>;
    std::vector<Row> table{{QStringLiteral("Port"), QStringLiteral("Result"), QStringLiteral("Slot"),
                            QStringLiteral("Image"), QStringLiteral("Time"), QStringLiteral("Last error")}};
    for (const DownloadRow& row : rows)
        table.push_back({boardLabel(row.port), resultOf(row.outcome), orDash(row.outcome.slot), orDash(row.outcome.image),
                         QStringLiteral("%1 s").arg(row.seconds, 0, 'f', 1), errorText(row.outcome.lastError)});
    std::array<qsizetype, 6> widths{};
    for (const Row& row : table)
        for (size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString text;
    for (const Row& row : table) {
        QString line;
        for (size_t c = 0; c < row.size(); ++c) {
            // The time is aligned on the right, the other columns on the left.
            line += c == 4 ? row[c].rightJustified(widths[c]) : row[c].leftJustified(widths[c]);
            line += QStringLiteral("  ");
        }
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

QString downloadJson(const DownloadRow& row)
{
    return oneLine({{QStringLiteral("port"), row.port},
                    {QStringLiteral("result"), resultOf(row.outcome)},
                    {QStringLiteral("slot"), textOrNull(row.outcome.slot)},
                    {QStringLiteral("image"), textOrNull(row.outcome.image)},
                    {QStringLiteral("seconds"), std::round(row.seconds * 10) / 10},
                    {QStringLiteral("error"), textOrNull(errorText(row.outcome.lastError))}});
}

QString statusJson(const QString& port, const StatusReport& report, const QString& error)
{
    QJsonObject object{{QStringLiteral("port"), port}, {QStringLiteral("reply"), textOrNull(report.reply)}};
    QJsonValue running = QJsonValue::Null;
    QJsonValue app1 = QJsonValue::Null;
    QJsonValue app2 = QJsonValue::Null;
    if (report.status) {
        if (report.status->running() != RunningApp::None)
            running = appName(report.status->running());
        app1 = slotAddress(report.status->app_add_flag);
        app2 = slotAddress(report.status->app_add_flag2);
    }
    object.insert(QStringLiteral("running"), running);
    object.insert(QStringLiteral("app1"), app1);
    object.insert(QStringLiteral("app2"), app2);
    if (!report.status)
        object.insert(QStringLiteral("error"), errorText(error));
    return oneLine(object);
}

}  // namespace pellidor::cli
