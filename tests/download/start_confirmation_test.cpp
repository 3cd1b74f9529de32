// Confirming that the image just written starts: the status asked every half second until the
// written slot runs, or one error line that says what runs instead.
#include "devsim/device_link.h"
#include "download/start_confirmation.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(ConfirmStart, SucceedsWhenTheWrittenSlotRunsElseSaysWhatRuns)
{
    struct Case {
        const char* name;
        quint8 running;        // what the device's status reply names
        bool silent;           // the device answers nothing
        WrittenImage written;
        bool confirmed;
        QString lastLine;
        int queries;           // status queries sent within the 2 s
    };
    const std::vector<Case> cases = {
        {"App2 runs", 0x02, false, {"App2", 0x12000}, true, "Confirmed: App2 is running from 0x12000.\n", 1},
        {"App1 runs", 0x01, false, {"App1", 0x4000}, true, "Confirmed: App1 is running from 0x04000.\n", 1},
        {"the old slot runs on", 0x01, false, {"App2", 0x12000}, false,
         "Error: App1 still runs; the new App2 image did not start.\n", 4},
        {"no application", 0x00, false, {"App2", 0x12000}, false,
         "Error: No App is running; the new App2 image did not start.\n", 4},
        {"no reply", 0x02, true, {"App2", 0x12000}, false,
         "Error: No status reply; the new App2 image did not start.\n", 3},
        {"slot not known from the status", 0x02, false, {"", 0x12000}, true,
         "Confirmed: App2 is running from 0x12000.\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.runningSlot = c.running;
        devsim::Device device(config);
        if (c.silent)
            device.setFaults({{devsim::Fault::Kind::Silent}});
        test::FakeClock clock;
        devsim::DeviceLink link(device, clock);
        RecordingLogSink log;
        EXPECT_EQ(confirmStart(link, c.written, 2000, clock, log), c.confirmed);
        ASSERT_EQ(log.lines().size(), 2u) << log.text().toStdString();
        EXPECT_EQ(log.lines().back().text, c.lastLine);
        EXPECT_EQ(log.lines().back().tag, c.confirmed ? tag::pass : tag::error);
        EXPECT_EQ(device.received(), QByteArray(c.queries, '\x55'));
        // A query about every half second, waited for by the clock or by a read that got no reply,
        // until the 2 s are up.
        EXPECT_EQ(clock.sleptMs, c.confirmed ? 500 : 2000);
    }
}

TEST(ConfirmStart, AStopRequestEndsTheWait)
{
    devsim::Device device;
    test::FakeClock clock;
    devsim::DeviceLink link(device, clock);
    RecordingLogSink log;
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(confirmStart(link, {"App2", 0x12000}, 10000, clock, log, stop.get_token()));
    EXPECT_EQ(log.lines().back().text,
              "Error: Interrupted while confirming; the new image was written and started.\n");
    EXPECT_TRUE(device.received().isEmpty());
}

}  // namespace
}  // namespace pellidor
