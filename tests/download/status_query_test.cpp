// The application status query: reading a status reply, and the query over a link to the device
// stand-in.
#include "common/error.h"
#include "download/download_session.h"
#include "download/status_query.h"
#include "support/in_process_probe.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Follows a status reply from raw bytes to a log line and, when the reply qualifies, a status with
// the running slot and both starts. The decoder is first tried alone on hex strings, then
// queryAppStatus gets such replies over a link to a simulated device whose faults shorten, garble
// or withhold the answer. The report lines below serve both tables. The last test finds the
// probe's port, opens the link and checks what is logged before each kind of failure.
const QString kApp1Line = QStringLiteral(
    "App1(Location at: 0x04000 ~ 0x12000) is running, please choose a      App2(Start from 0x12000) firmware to download.\n");
// The runs of spaces in these texts are part of what is expected: log lines are compared whole, so
// tidying the spacing makes the tests fail.
const QString kApp2Line = QStringLiteral(
    "App2(Start from: 0x12000 to flash end)  is running,   please choose a App1(Start from 0x04000) firmware to download.\n");
// Expected both when nothing arrives and when the first byte is not 51, so this line alone does
// not tell silence from a garbled reply.
const QString kNoReplyLine = QStringLiteral("Error: No UART data received, please check the UART connection!\n");

// A lone 51 and a full 8 bytes both give a status; the rows of 2, 5 and 7 bytes give a report line
// and a problem instead.
TEST(ReadStatusReply, DecodesTheReplyOnceIntoTheRunningSlotAndBothStarts)
{
    struct Case {
        const char* name;
        // In 5101004000012000, 51 marks a status reply, 01 names App1, and the starts follow as
        // three bytes each, highest first: 004000 is 0x4000 and 012000 is 0x12000.
        const char* reply;  // hex
        bool isStatus;
        // The values from here to app_add_flag2 are compared only in rows where isStatus is true.
        RunningApp running;
        std::optional<quint32> app1;
        std::optional<quint32> app2;
        // A start is shown as its six hex digits less one leading zero: 004000 becomes 0x04000 and
        // 012000 becomes 0x12000, while 104000 keeps all six. Without digits just 0x is left.
        QString app_add_flag;   // the texts the log and the specified messages show
        QString app_add_flag2;
        LogLine message;
        QString problem = {};  // why a reply that begins as a status reply is none
    };
    const auto none = std::nullopt;
    const std::vector<Case> cases = {
        {"App1 runs", "5101004000012000", true, RunningApp::App1, 0x4000, 0x12000, "0x04000", "0x12000",
         {kApp1Line, tag::normal}},
        {"App2 runs", "5102004000012000", true, RunningApp::App2, 0x4000, 0x12000, "0x04000", "0x12000",
         {kApp2Line, tag::normal}},
        {"one byte", "51", true, RunningApp::None, none, none, "0x", "0x", {"No App is running.\n", tag::normal}},
        {"no slot runs", "5100004000012000", true, RunningApp::None, 0x4000, 0x12000, "0x04000", "0x12000",
         {"No App is running.\n", tag::normal}},
        // A reply cut short keeps its report line, and is no status: nothing of it is acted on.
        {"cut short in App2's start", "51010040000120", false, RunningApp::None, none, none, "", "",
         {"App1(Location at: 0x04000 ~ 0x120) is running, please choose a      App2(Start from 0x120) firmware to "
          "download.\n",
          tag::normal},
         "The status reply was 7 bytes, 8 expected."},
        {"cut short in App1's start", "5101004000", false, RunningApp::None, none, none, "", "",
         {"App1(Location at: 0x04000 ~ 0x) is running, please choose a      App2(Start from 0x) firmware to download.\n",
          tag::normal},
         "The status reply was 5 bytes, 8 expected."},
        {"the running slot alone", "5102", false, RunningApp::None, none, none, "", "",
         {"App2(Start from: 0x to flash end)  is running,   please choose a App1(Start from 0x) firmware to download.\n",
          tag::normal},
         "The status reply was 2 bytes, 8 expected."},
        {"address digits in lowercase", "510100400001a000", true, RunningApp::App1, 0x4000, 0x1a000, "0x04000", "0x1a000",
         {"App1(Location at: 0x04000 ~ 0x1a000) is running, please choose a      App2(Start from 0x1a000) firmware to "
          "download.\n",
          tag::normal}},
        {"slot at 0x104000 keeps its top digit", "5102104000012000", true, RunningApp::App2, 0x104000, 0x12000,
         "0x104000", "0x12000",
         {"App2(Start from: 0x12000 to flash end)  is running,   please choose a App1(Start from 0x104000) firmware to "
          "download.\n",
          tag::normal}},
        // Not a status reply: nothing to act on, whatever its later bytes say.
        {"no reply", "", false, RunningApp::None, none, none, "", "", {kNoReplyLine, tag::error}},
        {"reply of another kind", "2201004000012000", false, RunningApp::None, none, none, "", "", {kNoReplyLine, tag::error}},
        {"marker byte garbled", "ae01004000012000", false, RunningApp::None, none, none, "", "", {kNoReplyLine, tag::error}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusReport report = readStatusReply(QByteArray::fromHex(c.reply));
        EXPECT_EQ(report.message, c.message);
        EXPECT_EQ(report.problem, c.problem);
        // A mismatch ends the whole test, not just this row, so the code below cannot dereference
        // a status that is absent.
        ASSERT_EQ(report.status.has_value(), c.isStatus);
        if (!report.status)
            continue;
        EXPECT_EQ(report.status->app_flag(), QString::fromLatin1(c.reply));
        EXPECT_EQ(report.status->running, c.running);
        EXPECT_EQ(report.status->app1, c.app1);
        EXPECT_EQ(report.status->app2, c.app2);
        EXPECT_EQ(report.status->app_add_flag(), c.app_add_flag);
        EXPECT_EQ(report.status->app_add_flag2(), c.app_add_flag2);
        // A layout needs both starts. The one-byte reply is a status with neither, so it has no
        // layout.
        EXPECT_EQ(report.status->layout().has_value(), c.app1 && c.app2);
    }
}

// The order is strict: equal starts are refused like swapped ones. 0 is accepted for App1, but
// nothing can lie below it, so it is refused for App2.
TEST(SlotLayout, IsPossibleOnlyWithApp1BelowApp2)
{
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument
    // in two.
    EXPECT_TRUE((SlotLayout{0x4000, 0x12000}.possible()));
    EXPECT_TRUE((SlotLayout{0, 0x12000}.possible()));
    EXPECT_FALSE((SlotLayout{0x4000, 0x4000}.possible()));
    EXPECT_FALSE((SlotLayout{0x12000, 0x4000}.possible()));
    EXPECT_FALSE((SlotLayout{0x4000, 0}.possible()));
}

// Each row sends one query to a fresh device and compares the complete log, the returned report
// and the bytes the device received.
TEST(QueryAppStatus, AsksTheDeviceAndReportsItsAnswer)
{
    using devsim::Fault;
    struct Case {
        const char* name;
        quint8 runningSlot;
        // In the bootloader the query is answered with 51 alone, so the row reports no running
        // application although its runningSlot is 0x01.
        devsim::Program startsIn;
        // For ShortAnswer the last number is how many bytes get through: 1 leaves 51, still a
        // status, while 5 leaves 5101004000, which is none.
        std::vector<Fault> faults;
        LogLine report;
        QString app_flag;  // empty: no status known
        // The silent and garbled rows leave this empty because their report line is already the
        // error; a reply cut short adds a second line.
        QString error = {};  // the error line after the report, if any
    };
    const auto app = devsim::Program::UpdateApplication;
    const std::vector<Case> cases = {
        {"App1 runs", 0x01, app, {}, {kApp1Line, tag::normal}, "5101004000012000"},
        {"App2 runs", 0x02, app, {}, {kApp2Line, tag::normal}, "5102004000012000"},
        {"one-byte reply", 0x01, app, {{Fault::Kind::ShortAnswer, 0, 1}}, {"No App is running.\n", tag::normal}, "51"},
        // The bootloader refuses the byte as a packet header with 0x51.
        {"device in its bootloader", 0x01, devsim::Program::Bootloader, {}, {"No App is running.\n", tag::normal}, "51"},
        {"silent device", 0x01, app, {{Fault::Kind::Silent}}, {kNoReplyLine, tag::error}, ""},
        {"garbled reply", 0x01, app, {{Fault::Kind::GarbleAnswer, 0, 0}}, {kNoReplyLine, tag::error}, ""},
        {"reply cut short", 0x01, app, {{Fault::Kind::ShortAnswer, 0, 5}},
         {"App1(Location at: 0x04000 ~ 0x) is running, please choose a      App2(Start from 0x) firmware to download.\n",
          tag::normal},
         "", "Error: The status reply was 5 bytes, 8 expected.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.runningSlot = c.runningSlot;
        config.startsIn = c.startsIn;
        test::InProcessProbe probe(config);
        probe.device.setFaults(c.faults);
        RecordingLogSink log;
        // Opened directly from the simulated ports, so the log holds the query's own lines and
        // none about finding or configuring a port.
        const auto link = probe.ports->open(test::InProcessProbe::kPort);

        const StatusReport report = queryAppStatus(*link, log);

        // Order counts in this comparison: the announcement, the report, then the problem as an
        // error line.
        std::vector<LogLine> expected{{"Get application running status.\n", tag::normal}, c.report};
        if (!c.error.isEmpty())
            expected.push_back({c.error, tag::error});
        EXPECT_EQ(log.lines(), expected);
        EXPECT_EQ(report.message, c.report);
        EXPECT_EQ(report.status.has_value(), !c.app_flag.isEmpty());
        if (report.status) {
            EXPECT_EQ(report.status->app_flag(), c.app_flag);
        }
        // One 55 in total: even a silent device or a cut reply does not make the query send again.
        EXPECT_EQ(probe.device.received().toHex(), "55");
    }
}

// The steps share one log and one UART_send, and their order matters: the log is cleared once, and
// the last step relies on the failed search having left it empty.
TEST(OpenProbeLink, NamesThePortAndItsSettingsOrSaysWhyNot)
{
    const QString configure =
        QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n");
    test::InProcessProbe probe;
    UART_send uart;
    probe.attach(uart);
    RecordingLogSink log;
    EXPECT_EQ(openProbeLink(uart, log).port, "devsim0");
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Find NUVR COM port:devsim0\n", tag::normal}, {configure, tag::normal}}));

    // No probe among the ports: nothing is opened and nothing logged; the message is the caller's.
    log.clear();
    uart.setPortLister(std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{"COM1", "Communications Port"}}));
    try {
        openProbeLink(uart, log);
        // Without this, a call that throws nothing would leave the try block quietly and the
        // missing error would go unnoticed.
        FAIL() << "opened a port without a probe";
    } catch (const Error& failure) {
        // Unlike the logged error lines, the exception's text has no "Error: " prefix and no
        // newline.
        EXPECT_EQ(failure.message(), "Can not find NUVR COM port!");
    }
    EXPECT_TRUE(log.lines().empty());

    // A probe port that cannot be opened ends after naming it.
    uart.setPortLister(FixedPortLister::probeAt("devsim9"));
    // The lister names devsim9 as a probe, so the search succeeds and it is the opening that
    // throws.
    EXPECT_THROW(openProbeLink(uart, log), Error);
    // The configure line is missing here, which shows it is logged only once the port is open.
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Find NUVR COM port:devsim9\n", tag::normal}}));
}

}  // namespace
}  // namespace pellidor
