// The JSON record of a board, one shape for status and download: a table of boards in each state,
// run against the device stand-in, every key and its type checked.
#include "cli/board_report.h"
#include "download/board_download.h"
#include "support/board_fixture.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using devsim::Fault;

// Checks with EXPECT, so a bad line does not end the test. If the text does not parse, the
// document is null and object() gives an empty object, and the key checks of the caller then fail
// too. The single newline at the end lets a reader split the output by lines.
QJsonObject parsed(const QString& line)
{
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1) << "one line a board";
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return document.object();
}

// The list is taken by value, so the caller's stays as it was. Sorting both sides leaves only the
// set of keys to compare.
QStringList sorted(QStringList keys)
{
    keys.sort();
    return keys;
}

// Each test appends its own keys and compares the whole list, so a key too many fails just as a
// missing one does.
const QStringList kEveryRecord{"board", "error", "finished", "port", "result", "schema", "started", "tool"};

// The keys every record has, with their types and the values a record of this run must hold.
void expectCommonKeys(const QJsonObject& record, const QString& result, const QJsonValue& error)
{
    // QJsonValue compares the type with the value: the text "1" would not equal the number 1.
    EXPECT_EQ(record.value("schema"), 1);
    EXPECT_EQ(record.value("tool").toObject().value("name"), "pellidor-cli");
    EXPECT_TRUE(record.value("tool").toObject().value("version").isString());
    EXPECT_EQ(record.value("port"), "board");
    // isNull() is false for a missing key, which reads as Undefined, so this also requires that
    // the key is there.
    EXPECT_TRUE(record.value("board").isNull()) << "a port that is no USB probe has no serial number";
    // Whole seconds and a closing Z: a fraction or an offset such as +00:00 does not match.
    static const QRegularExpression utc(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)");
    EXPECT_TRUE(utc.match(record.value("started").toString()).hasMatch()) << record.value("started").toString().toStdString();
    EXPECT_TRUE(utc.match(record.value("finished").toString()).hasMatch());
    EXPECT_EQ(record.value("result"), result);
    EXPECT_EQ(record.value("error"), error);
}

TEST(BoardJson, ADownloadRecordHoldsEveryKeyInEveryState)
{
    const test::BoardFiles files;
    struct Case {
        const char* name;
        devsim::DeviceConfig config;
        std::vector<Fault> faults;
        bool confirm;
        int stopAfterPackets;  // 0: never
        QString result;
        QJsonValue error;      // a text the error begins with, or null
        QJsonValue confirmed;
        bool prepared;         // the image got as far as being prepared
        bool stopWhileConfirming = false;  // a signal arrives while the start is being confirmed
    };
    devsim::DeviceConfig otherPassword = test::boardConfig();
    otherPassword.password = QByteArray(32, '\x5A');
    devsim::DeviceConfig failsToBoot = test::boardConfig();
    failsToBoot.newImageFailsToBoot = true;
    devsim::DeviceConfig bootloader = test::boardConfig();
    bootloader.startsIn = devsim::Program::Bootloader;
    const QJsonValue null = QJsonValue::Null;
    // Framed packets: 1 password, 2 erase, 3 to 8 program, 9 start.
    const std::vector<Case> cases = {
        {"success", test::boardConfig(), {}, false, 0, "ok", null, null, true},
        {"confirmed", test::boardConfig(), {}, true, 0, "ok", null, true, true},
        {"wrong password", otherPassword, {}, false, 0, "failed", "BSL password error!", null, true},
        {"interrupted", test::boardConfig(), {}, false, 2, "interrupted", "Interrupted; the device may be left", null,
         true},
        // A warning is no error line: the result says what it means.
        {"start not acknowledged", test::boardConfig(), {{Fault::Kind::Silent, 9}}, false, 0, "unconfirmed", null,
         null, true},
        {"start refused", test::boardConfig(), {{Fault::Kind::ForceAck, 9, 0x52}}, false, 0, "unconfirmed", null, null,
         true},
        {"start refused, and the new image not seen", test::boardConfig(), {{Fault::Kind::ForceAck, 9, 0x01}}, true, 0,
         "unconfirmed", "No App is running; the new App2 image did not start.", false, true},
        {"a signal while confirming", test::boardConfig(), {}, true, 0, "interrupted",
         "Interrupted while confirming", false, true, true},
        {"new image did not start", failsToBoot, {}, true, 0, "unconfirmed", "App1 still runs", false, true},
        {"no reply", test::boardConfig(), {{Fault::Kind::Silent}}, false, 0, "failed",
         "Please check the app status first.", null, false},
        {"in the bootloader, no slots known", bootloader, {}, false, 0, "failed", "The device reports no slots", null,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::Device device(c.config);
        device.setFaults(c.faults);
        std::stop_source stop;
        // The download's only pause is the half second after the wake-up; the confirmation's waits follow.
        struct StoppingClock : test::FakeClock {
            std::function<void()> onSecondPause;
            int pauses = 0;
            void sleepMs(int ms) override
            {
                FakeClock::sleepMs(ms);
                if (++pauses == 2 && onSecondPause)
                    onSecondPause();
            }
        } clock;
        if (c.stopWhileConfirming)
            clock.onSecondPause = [&] { stop.request_stop(); };
        auto ports = std::make_shared<devsim::DevicePorts>(clock);
        ports->add("board", device);
        const UART_send uart(FixedPortLister::probeAt("board"), ports);
        BoardMemoryInMemory memory;
        RecordingLogSink log;
        cli::DownloadRow row;
        row.run = {"board", QDateTime::currentDateTimeUtc(), {}};
        row.outcome = downloadBoard(
            {uart, memory, clock, log, stop.get_token(),
             [&](int done, int) { if (c.stopAfterPackets != 0 && done == c.stopAfterPackets) stop.request_stop(); }},
            {{files.app2}, files.password, {c.confirm, 2000}});
        row.run.finished = QDateTime::currentDateTimeUtc();

        const QJsonObject record = parsed(cli::downloadJson(row));

        EXPECT_EQ(sorted(record.keys()), sorted(kEveryRecord + QStringList{"confirmed", "image", "seconds", "slot"}));
        const QJsonValue error =
            c.error.isNull() ? c.error
                             : QJsonValue(record.value("error").toString().startsWith(c.error.toString())
                                              ? record.value("error").toString()
                                              : c.error.toString());
        expectCommonKeys(record, c.result, error);
        EXPECT_EQ(record.value("confirmed"), c.confirmed);
        EXPECT_TRUE(record.value("seconds").isDouble());
        if (c.prepared) {
            EXPECT_EQ(record.value("slot"), "App2");
            EXPECT_EQ(record.value("image").toObject(),
                      (QJsonObject{{"path", files.app2}, {"size", 640}, {"start", "0x12000"}, {"end", "0x12280"},
                                   // crc32 of the 640 bytes counting up from 0, as zlib computes it
                                   {"crc32", QString("0x%1").arg(~crc32(test::boardImageBytes()), 8, 16, QChar('0'))}}));
        } else {
            EXPECT_TRUE(record.value("slot").isNull());
            EXPECT_TRUE(record.value("image").isNull());
        }
    }
}

// No device takes part here: the reply bytes go straight to readStatusReply(), and its report into
// the record.
TEST(BoardJson, AStatusRecordHoldsEveryKeyInEveryState)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool interrupted;
        QString result;
        QJsonValue running;
        QJsonValue app1;
        QJsonValue waiting;
    };
    const QJsonValue null = QJsonValue::Null;
    // With 00 in place of 01 after the first byte no application runs, yet the slot addresses are
    // still known. The lone first byte is a board in its bootloader, which reports no slots.
    const std::vector<Case> cases = {
        {"App1 runs", QByteArray::fromHex("5101004000012000"), false, "ok", "App1", "0x4000", false},
        {"no application", QByteArray::fromHex("5100004000012000"), false, "ok", null, "0x4000", false},
        {"in the bootloader", QByteArray::fromHex("51"), false, "ok", null, null, true},
        {"no reply", {}, false, "failed", null, null, null},
        {"interrupted", {}, true, "interrupted", null, null, null},
    };
    // The same in every case, so the record key must be filled even when the board itself says
    // nothing.
    const BoardRecord remembered{SlotLayout{0x4000, 0x12000}, {}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusReport report = readStatusReply(c.reply);
        const QString error = report.status ? QString() : report.message.text.trimmed();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QJsonObject record = parsed(cli::statusJson({{"board", now, now}, report, remembered, error, c.interrupted}));

        EXPECT_EQ(sorted(record.keys()),
                  sorted(kEveryRecord + QStringList{"app1", "app2", "record", "reply", "running", "waiting_in_bootloader"}));
        // The last two cases have the same empty reply and the same error. Only the interrupted
        // flag turns the result from failed to interrupted.
        expectCommonKeys(record, c.result,
                         report.status ? QJsonValue() : QJsonValue("No UART data received, please check the UART connection!"));
        EXPECT_EQ(record.value("running"), c.running);
        EXPECT_EQ(record.value("app1"), c.app1);
        EXPECT_EQ(record.value("waiting_in_bootloader"), c.waiting);
        // An empty reply is written as null, not as an empty text.
        EXPECT_EQ(record.value("reply"), c.reply.isEmpty() ? null : QJsonValue(QString(c.reply.toHex())));
        // The whole object is compared, so an entry for an unfinished download, of which there is
        // none here, would fail.
        EXPECT_EQ(record.value("record"), QJsonObject({{"layout", QJsonObject{{"app1", "0x4000"}, {"app2", "0x12000"}}}}));
    }
}

}  // namespace
}  // namespace pellidor
