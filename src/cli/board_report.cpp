#include "cli/board_report.h"

#include "txt_image/hex_text.h"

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

// A slot's start, or nothing when the reply was too short to hold it.
QJsonValue slotAddress(const std::optional<quint32>& start)
{
    return start ? QJsonValue(hex::addressText(*start)) : QJsonValue(QJsonValue::Null);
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

QString rememberedLine(const BoardRecord& record)
{
    QStringList parts;
    if (record.layout)
        parts.append(QStringLiteral("App1 at %1, App2 at %2")
                         .arg(hex::addressText(record.layout->app1), hex::addressText(record.layout->app2)));
    if (const auto& download = record.unfinished)
        parts.append(QStringLiteral("the download to %1 (%2 at %3, started %4) did not finish")
                         .arg(download->slot == RunningApp::None ? QStringLiteral("a confirmed start")
                                                                 : appName(download->slot),
                              download->image, hex::addressText(download->start),
                              download->started.toUTC().toString(Qt::ISODate)));
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Remembered for this board: ") + parts.join(QStringLiteral("; ")) + QStringLiteral(".\n");
}

QString statusJson(const QString& port, const StatusReport& report, const BoardRecord& record, const QString& error)
{
    QJsonObject object{{QStringLiteral("port"), port},
                       {QStringLiteral("reply"), textOrNull(QString::fromLatin1(report.reply.toHex()))}};
    QJsonValue running = QJsonValue::Null;
    QJsonValue app1 = QJsonValue::Null;
    QJsonValue app2 = QJsonValue::Null;
    if (report.status) {
        if (report.status->running != RunningApp::None)
            running = appName(report.status->running);
        app1 = slotAddress(report.status->app1);
        app2 = slotAddress(report.status->app2);
    }
    object.insert(QStringLiteral("running"), running);
    object.insert(QStringLiteral("app1"), app1);
    object.insert(QStringLiteral("app2"), app2);
    object.insert(QStringLiteral("record"), recordToJson(record));
    if (!report.status)
        object.insert(QStringLiteral("error"), errorText(error));
    return oneLine(object);
}

}  // namespace pellidor::cli
