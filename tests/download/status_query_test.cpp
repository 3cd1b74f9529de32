// The application status query: reading a status reply, and the whole query against the device
// stand-in through the real serial port.
#include "common/error.h"
#include "devsim/pty_device.h"
#include "download/status_query.h"
#include "download/uart_send.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

const QString kApp1Line = QStringLiteral(
    "App1(Location at: 0x04000 ~ 0x12000) is running, please choose a      App2(Start from 0x12000) firmware to download.\n");
const QString kApp2Line = QStringLiteral(
    "App2(Start from: 0x12000 to flash end)  is running,   please choose a App1(Start from 0x04000) firmware to download.\n");
const QString kNoReplyLine = QStringLiteral("Error: No UART data received, please check the UART connection!\n");

TEST(ReadStatusReply, GivesSlotAddressesAndTheReportLine)
{
    struct Case {
        const char* name;
        QString reply;
        QString app1;
        QString app2;
        LogLine message;
    };
    const std::vector<Case> cases = {
        {"App1 runs", "5101004000012000", "0x04000", "0x12000", {kApp1Line, tag::normal}},
        {"App2 runs", "5102004000012000", "0x04000", "0x12000", {kApp2Line, tag::normal}},
        {"one byte", "51", "0x", "0x", {"No App is running.\n", tag::normal}},
        {"no slot runs", "5100004000012000", "0x04000", "0x12000", {"No App is running.\n", tag::normal}},
        {"address digits in lowercase", "510100400001a000", "0x04000", "0x1a000",
         {"App1(Location at: 0x04000 ~ 0x1a000) is running, please choose a      App2(Start from 0x1a000) firmware to "
          "download.\n",
          tag::normal}},
        {"slot at 0x104000 keeps its top digit", "5102104000012000", "0x104000", "0x12000",
         {"App2(Start from: 0x12000 to flash end)  is running,   please choose a App1(Start from 0x104000) firmware to "
          "download.\n",
          tag::normal}},
        {"no reply", "", "0x", "0x", {kNoReplyLine, tag::error}},
        {"reply of another kind", "2201004000012000", "0x04000", "0x12000", {kNoReplyLine, tag::error}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StatusReport report = readStatusReply(c.reply);
        EXPECT_EQ(report.app_add_flag, c.app1);
        EXPECT_EQ(report.app_add_flag2, c.app2);
        EXPECT_EQ(report.message.text, c.message.text);
        EXPECT_EQ(report.message.tag, c.message.tag);
    }
}

std::vector<LogLine> queryLog(const QString& port, const LogLine& report)
{
    return {{"Find NUVR COM port:" + port + "\n", tag::normal},
            {"Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n", tag::normal},
            {"Get application running status.\n", tag::normal},
            report};
}

TEST(QueryAppStatus, AsksTheDeviceAndKeepsItsAnswer)
{
    struct Case {
        const char* name;
        quint8 runningSlot;
        std::vector<devsim::Fault> faults;
        LogLine report;
        QString app_flag;
        QString app1;
        QString app2;
    };
    const std::vector<Case> cases = {
        {"App1 runs", 0x01, {}, {kApp1Line, tag::normal}, "5101004000012000", "0x04000", "0x12000"},
        {"App2 runs", 0x02, {}, {kApp2Line, tag::normal}, "5102004000012000", "0x04000", "0x12000"},
        {"one-byte reply", 0x01, {{devsim::Fault::Kind::ShortAnswer, 0, 1}}, {"No App is running.\n", tag::normal}, "51", "0x", "0x"},
        {"silent device", 0x01, {{devsim::Fault::Kind::Silent}}, {kNoReplyLine, tag::error}, "", "0x", "0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.runningSlot = c.runningSlot;
        devsim::PtyDevice device(config);
        device.setFaults(c.faults);
        const UART_send uart(FixedPortLister::probeAt(device.path()));
        DownloadState state;
        state.App_addr_start = "0x12000";
        RecordingLogSink log;

        queryAppStatus(uart, state, log);

        EXPECT_EQ(log.lines(), queryLog(device.path(), c.report));
        EXPECT_EQ(state.app_flag, c.app_flag);
        EXPECT_EQ(state.app_add_flag, c.app1);
        EXPECT_EQ(state.app_add_flag2, c.app2);
        EXPECT_EQ(state.App_addr_start, "0x12000");  // nothing else changes
        EXPECT_EQ(device.received().toHex(), "55");
    }
}

TEST(QueryAppStatus, RunTwiceReportsTwiceAndKeepsTheLatestReply)
{
    devsim::PtyDevice device;
    const UART_send uart(FixedPortLister::probeAt(device.path()));
    DownloadState state;
    RecordingLogSink log;
    queryAppStatus(uart, state, log);
    device.withDevice([](devsim::Device& d) { d.setRunningSlot(0x02); });
    queryAppStatus(uart, state, log);

    std::vector<LogLine> expected = queryLog(device.path(), {kApp1Line, tag::normal});
    for (const auto& line : queryLog(device.path(), {kApp2Line, tag::normal}))
        expected.push_back(line);
    EXPECT_EQ(log.lines(), expected);
    EXPECT_EQ(state.app_flag, "5102004000012000");
    EXPECT_EQ(device.received().toHex(), "5555");
}

TEST(QueryAppStatus, WithoutAPortItTouchesNothing)
{
    DownloadState state;
    state.app_flag = "5101004000012000";
    state.app_add_flag = "0x04000";
    state.app_add_flag2 = "0x12000";
    RecordingLogSink log;

    queryAppStatus(UART_send(std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{"COM1", "Communications Port"}})),
                   state, log);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Error: Can not find NUVR COM port!\n", tag::error}}));

    // A probe port that cannot be opened ends the query after naming it.
    log.clear();
    EXPECT_THROW(queryAppStatus(UART_send(FixedPortLister::probeAt("/dev/no-such-port")), state, log), Error);
    EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Find NUVR COM port:/dev/no-such-port\n", tag::normal}}));

    EXPECT_EQ(state.app_flag, "5101004000012000");
    EXPECT_EQ(state.app_add_flag, "0x04000");
    EXPECT_EQ(state.app_add_flag2, "0x12000");
}

}  // namespace
}  // namespace pellidor
