/*
 * Turns finished board runs into text: a padded summary table for people and compact one-line JSON
 * objects for scripts. Status and download records both start from boardRecord, which fills the
 * common fields, and then add their own; a station record is a download record with one more
 * field. An absent slot, image, reply or error is written as null, not as an empty string. Nothing
 * here keeps state or prints: the caller gets a string, and must have filled both times of the run
 * before asking for it.
 */
#include "cli/board_report.h"

#include "cli/version.h"
#include "common/quoted_text.h"
#include "link/serial_link.h"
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
    // Compact JSON has no line breaks of its own and escapes those inside strings, so the one
    // appended here ends the record and a reader can split the output by lines.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n');
}

// A slot's start, or nothing when the reply was too short to hold it.
QJsonValue slotAddress(const std::optional<quint32>& start)
{
    return start ? QJsonValue(hex::addressText(*start)) : QJsonValue(QJsonValue::Null);
}

// The order decides: success wins over a stop, and a stop wins over finished, so a run that
// finished but was also interrupted is "interrupted" and not "unconfirmed".
QString resultOf(const BoardOutcome& outcome)
{
    if (outcome.succeeded)
        return QStringLiteral("ok");
    if (outcome.interrupted)
        return QStringLiteral("interrupted");
    if (outcome.finished)
        return QStringLiteral("unconfirmed");
    return QStringLiteral("failed");
}

QString isoTime(const QDateTime& time)
{
    // Qt::ISODate writes whole seconds, with a Z for UTC; the duration is therefore computed from
    // the times themselves, not from these texts.
    return time.toUTC().toString(Qt::ISODate);
}

// The fields every record has.
QJsonObject boardRecord(const BoardRun& run, const QString& result, const QString& error)
{
    // A key with the "usb:" prefix gives the board value without it: usb:A12 becomes A12. Any
    // other key gives null, so scripts never take it for a USB serial number.
    const QString key = boardKey(run.port);
    const QString usb = QStringLiteral("usb:");
    return {{QStringLiteral("schema"), 1},
            {QStringLiteral("tool"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("pellidor-cli")},
                         {QStringLiteral("version"), QString::fromUtf8(version())}}},
            {QStringLiteral("port"), run.port},
            {QStringLiteral("board"), key.startsWith(usb) ? QJsonValue(key.mid(usb.size())) : QJsonValue()},
            {QStringLiteral("started"), isoTime(run.started)},
            {QStringLiteral("finished"), isoTime(run.finished)},
            {QStringLiteral("result"), result},
            {QStringLiteral("error"), textOrNull(errorText(error))}};
}

QJsonValue imageJson(const BoardOutcome& outcome)
{
    if (!outcome.written)
        return QJsonValue::Null;
    const ImageSummary& image = *outcome.written;
    // The CRC is padded with zeros to eight hex digits: 0x1a2b is written as 0x00001a2b.
    return QJsonObject{{QStringLiteral("path"), outcome.image},
                       {QStringLiteral("size"), image.size},
                       {QStringLiteral("start"), hex::addressText(image.start)},
                       {QStringLiteral("end"), hex::addressText(image.end)},
                       {QStringLiteral("crc32"), QStringLiteral("0x%1").arg(image.crc32, 8, 16, QLatin1Char('0'))}};
}

// The board's last error line, for the record's "error": none when a warning alone says why it is
// no success (the result says "unconfirmed").
QString errorLineOf(const BoardOutcome& outcome)
{
    return outcome.lastError.startsWith(QLatin1String("Warning: ")) ? QString() : outcome.lastError;
}

// Rounds to a tenth of a second: 12345 ms becomes 123.45, then 123, then 12.3. Both times must be
// set.
double seconds(const BoardRun& run)
{
    return std::round(run.started.msecsTo(run.finished) / 100.0) / 10;
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace

QString boardLabel(const QString& port)
{
    return shownName(port.startsWith(QLatin1String("/dev/")) ? port.mid(5) : port);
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
    // The header goes in as the first row, so its titles count in the column widths and it is
    // padded by the same code as the boards' rows.
    std::vector<Row> table{{QStringLiteral("Port"), QStringLiteral("Result"), QStringLiteral("Slot"),
                            QStringLiteral("Image"), QStringLiteral("Time"), QStringLiteral("Last error")}};
    for (const DownloadRow& row : rows)
        table.push_back({boardLabel(row.run.port), resultOf(row.outcome), orDash(row.outcome.slot),
                         orDash(row.outcome.image), QStringLiteral("%1 s").arg(seconds(row.run), 0, 'f', 1),
                         errorText(row.outcome.lastError)});
    std::array<qsizetype, 6> widths{};
    // Each column is as wide as its longest cell: with the ports ttyACM1 and COM3 the first is 7
    // wide, and the title Port gets three spaces of padding before the two that separate columns.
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
        // Trimming drops the padding and separator after the last column, which is all blank for a
        // board without an error.
        text += line.trimmed() + QLatin1Char('\n');
    }
    return text;
}

namespace {

QJsonObject downloadObject(const DownloadRow& row)
{
    QJsonObject object = boardRecord(row.run, resultOf(row.outcome), errorLineOf(row.outcome));
    object.insert(QStringLiteral("slot"), textOrNull(row.outcome.slot));
    object.insert(QStringLiteral("image"), imageJson(row.outcome));
    // The optional is dereferenced, so a confirmation that was tried and failed is false, apart
    // from the null of one that has no value.
    object.insert(QStringLiteral("confirmed"),
                  row.outcome.confirmed ? QJsonValue(*row.outcome.confirmed) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("seconds"), seconds(row.run));
    return object;
}

}  // namespace

QString downloadJson(const DownloadRow& row)
{
    return oneLine(downloadObject(row));
}

QString stationJson(const DownloadRow& row, int stationBoard)
{
    QJsonObject object = downloadObject(row);
    object.insert(QStringLiteral("station_board"), stationBoard);
    return oneLine(object);
}

QString rememberedLine(const BoardRecord& record)
{
    const QString text = rememberedText(record);
    return text.isEmpty() ? QString() : QStringLiteral("Remembered for this port: ") + text + QLatin1Char('\n');
}

QString statusJson(const StatusRow& row)
{
    // An interrupted run whose status arrived without an error still counts as ok.
    const StatusReport& report = row.report;
    // A status reply with an error line after it (a layout the slots cannot have) is no success.
    const QString result = report.status && row.error.isEmpty() ? QStringLiteral("ok")
                           : row.interrupted                    ? QStringLiteral("interrupted")
                                                                : QStringLiteral("failed");
    QJsonObject object = boardRecord(row.run, result, row.error);
    object.insert(QStringLiteral("reply"), textOrNull(QString::fromLatin1(report.reply.toHex())));
    // These stay null without a decoded status, so a script can tell unknown from false:
    // waiting_in_bootloader is false only when a status was decoded from a reply that is not one
    // byte long.
    QJsonValue running = QJsonValue::Null;
    QJsonValue app1 = QJsonValue::Null;
    QJsonValue app2 = QJsonValue::Null;
    QJsonValue waiting = QJsonValue::Null;
    if (report.status) {
        if (report.status->running != RunningApp::None)
            running = appName(report.status->running);
        app1 = slotAddress(report.status->app1);
        app2 = slotAddress(report.status->app2);
        // The bootloader refuses the query's byte as a packet header: 0x51 and nothing more.
        waiting = report.reply.size() == 1;
    }
    object.insert(QStringLiteral("running"), running);
    object.insert(QStringLiteral("app1"), app1);
    object.insert(QStringLiteral("app2"), app2);
    object.insert(QStringLiteral("waiting_in_bootloader"), waiting);
    object.insert(QStringLiteral("record"), recordToJson(row.record));
    return oneLine(object);
}

}  // namespace pellidor::cli
