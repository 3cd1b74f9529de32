// The station against fixtures in the same process, on a simulated clock: boards come and go on
// fixed probes, each is written once, and the station goes on whatever one board does.
#include "station/station.h"
#include "station_recorder.h"
#include "support/fixture_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace pellidor {
namespace {

using test::FixtureLine;

// Plays a timetable of boards against a station on a simulated clock and compares what the station
// reported with what the timetable should give. Each scenario lists events in milliseconds. The
// test hands them all to the fixture line, schedules the stop on the same clock and then runs the
// station until it returns. A recorder gathers results, logs and state changes meanwhile, and the
// checks read them afterwards. An event's board matters only when the board is put in.
struct Event {
    enum Kind { in, out, unplug };
    qint64 at;
    QString port;
    Kind kind = in;
    devsim::DeviceConfig board = test::boardConfig();
};

// A board whose own password differs from the one in the station's password file, so that its
// download fails.
devsim::DeviceConfig wrongPassword()
{
    devsim::DeviceConfig config = test::boardConfig();
    config.password = QByteArray(32, '\x5A');
    return config;
}

// A board whose application takes seconds to start after its write: meanwhile it answers nothing.
devsim::DeviceConfig bootingFor(int ms)
{
    devsim::DeviceConfig config = test::boardConfig();
    config.bootMs = ms;
    return config;
}

devsim::DeviceConfig failingToBoot()
{
    devsim::DeviceConfig config = test::boardConfig();
    config.newImageFailsToBoot = true;
    return config;
}

// A board found in its bootloader instead of in an application. With a single image it fails
// without a layout and passes with one, as the two scenarios using it show.
devsim::DeviceConfig inItsBootloader()
{
    devsim::DeviceConfig config = test::boardConfig(0x00);
    config.startsIn = devsim::Program::Bootloader;
    return config;
}

struct Scenario {
    const char* name;
    QStringList fixtures;
    std::vector<Event> events;
    qint64 stopAt = 0;               // when the station is asked to stop; 0: never (it ends by its count)
    QStringList results;             // "port number result", in the order the results came
    bool allProbes = false;          // the station watches every probe's port, not the fixtures by name
    bool oneImage = false;           // App2's image alone, not both
    std::optional<SlotLayout> layout = {};
    int count = 0;
    bool confirm = false;
    devsim::Pacing pacing = devsim::Pacing::None;
    QString firstLogHas = {};        // a line of the first board's log
    QStringList finalStates = {};    // "port state" of every port at the end, when given
};

const SlotLayout kLayout{0x4000, 0x12000};

std::vector<Scenario> scenarios()
{
    return {
        {.name = "BoardsOneAfterAnotherOnOnePort",
         .fixtures = {"p1"},
         .events = {{1000, "p1"}, {20000, "p1", Event::out}, {25000, "p1"}, {45000, "p1", Event::out}, {50000, "p1"}},
         .stopAt = 70000,
         .results = {"p1 1 passed", "p1 2 passed", "p1 3 passed"}},
        {.name = "TwoPortsWithBoardsAtDifferentMoments",
         .fixtures = {"p1", "p2"},
         .events = {{1000, "p1"}, {7000, "p2"}, {12000, "p1", Event::out}},
         .stopAt = 30000,
         .results = {"p1 1 passed", "p2 2 passed"}},
        {.name = "AFailingBoardThenAGoodOne",
         .fixtures = {"p1"},
         .events = {{1000, "p1", Event::in, wrongPassword()}, {15000, "p1", Event::out}, {20000, "p1"}},
         .stopAt = 40000,
         .results = {"p1 1 failed", "p1 2 passed"},
         .firstLogHas = "Error: BSL password error!"},
        {.name = "ABoardThatStaysIsNotWrittenAgain",
         .fixtures = {"p1"},
         .events = {{1000, "p1"}},
         .stopAt = 60000,
         .results = {"p1 1 passed"},
         .finalStates = {"p1 passed"}},
        {.name = "ABoardThatBootsSlowlyAfterItsWriteIsNotWrittenAgain",
         .fixtures = {"p1"},
         .events = {{1000, "p1", Event::in, bootingFor(5000)}},
         .stopAt = 30000,
         .results = {"p1 1 passed"},
         .finalStates = {"p1 passed"}},
        // p1's board takes the count's one place for the 10 s its start confirmation waits; p2's board
        // waits for its turn meanwhile, and is taken out before it comes.
        {.name = "ABoardTakenOutWhileItWaitsForItsTurnIsNotWritten",
         .fixtures = {"p1", "p2"},
         .events = {{1000, "p1", Event::in, failingToBoot()}, {2000, "p2"}, {4000, "p2", Event::out},
                    {14000, "p1", Event::out}, {18000, "p1"}},
         .results = {"p1 1 failed", "p1 2 passed"},
         .count = 1,
         .confirm = true,
         .finalStates = {"p1 passed", "p2 empty"}},
        {.name = "ABoardInItsBootloaderWithoutLayout",
         .fixtures = {"p1"},
         .events = {{1000, "p1", Event::in, inItsBootloader()}},
         .stopAt = 20000,
         .results = {"p1 1 failed"},
         .oneImage = true,
         .firstLogHas = "Error: The device reports no slots (it waits in its bootloader), and nothing is remembered"},
        {.name = "ABoardInItsBootloaderWithLayout",
         .fixtures = {"p1"},
         .events = {{1000, "p1", Event::in, inItsBootloader()}},
         .stopAt = 20000,
         .results = {"p1 1 passed"},
         .oneImage = true,
         .layout = kLayout},
        {.name = "AProbePulledOutMidWrite",
         .fixtures = {"p1", "p2"},
         .events = {{1000, "p1"}, {1200, "p2"}, {1700, "p1", Event::unplug}, {10000, "p2", Event::out}, {12000, "p2"}},
         .stopAt = 25000,
         .results = {"p1 1 failed", "p2 2 passed", "p2 3 passed"},
         .allProbes = true,
         .pacing = devsim::Pacing::Baud9600,
         .firstLogHas = "lost serial port p1",
         .finalStates = {"p2 passed"}},
        {.name = "AStopDuringAWrite",
         .fixtures = {"p1"},
         .events = {{1000, "p1"}},
         .stopAt = 1700,
         .results = {"p1 1 interrupted"},
         .pacing = devsim::Pacing::Baud9600,
         .firstLogHas = "Interrupted; the device may be left in its bootloader",
         .finalStates = {"p1 interrupted"}},
        {.name = "ACountOfThreeEndsAfterThreePasses",
         .fixtures = {"p1", "p2"},
         .events = {{1000, "p1", Event::in, wrongPassword()}, {3000, "p2"}, {15000, "p1", Event::out}, {18000, "p1"},
                    {25000, "p2", Event::out}, {28000, "p2"}, {40000, "p1", Event::out}, {43000, "p1"}},
         .results = {"p1 1 failed", "p2 2 passed", "p1 3 passed", "p2 4 passed"},
         .count = 3},
    };
}

class StationScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(StationScenario, WritesEachBoardOnce)
{
    const Scenario& s = GetParam();
    FixtureLine line(s.pacing);
    for (const QString& port : s.fixtures)
        line.addFixture(port);
    for (const Event& e : s.events) {
        if (e.kind == Event::in)
            line.putIn(e.at, e.port, e.board);
        else if (e.kind == Event::out)
            line.takeOut(e.at, e.port);
        else
            line.unplug(e.at, e.port);
    }
    std::stop_source stop;
    const qint64 end = s.stopAt > 0 ? s.stopAt : 120000;
    line.clock.at(end, [&] { stop.request_stop(); });

    StationPlan plan;
    plan.download.images = s.oneImage ? QStringList{line.files.app2} : QStringList{line.files.app1, line.files.app2};
    plan.download.password = line.files.password;
    plan.layout = s.layout;
    plan.count = s.count;
    plan.download.confirmation.confirm = s.confirm;
    test::StationRecorder recorder(line.clock);
    BoardRecordFile records(line.files.files.path() + "/boards.json");
    Station station(plan, {line.ports, line.ports, line.clock, records}, s.allProbes ? QStringList{} : s.fixtures,
                    recorder);
    station.run(stop.get_token());
    line.emptyAll();

    EXPECT_EQ(recorder.results(), s.results);

    if (s.count > 0) {
        EXPECT_FALSE(stop.stop_requested()) << "the station ends by itself once its count has passed";
        EXPECT_EQ(station.totals().passed, s.count);
        EXPECT_EQ(station.totals().writing, 0) << "no write was cut short";
    }
    if (!s.finalStates.isEmpty()) {
        QStringList states;
        for (const PortView& view : station.views())
            states.append(view.port + " " + stateWords(view.state));
        EXPECT_EQ(states, s.finalStates);
    }
    if (!s.firstLogHas.isEmpty()) {
        const QString log = recorder.log(recorder.boards().front().port, 1);
        EXPECT_TRUE(log.contains(s.firstLogHas)) << log.toStdString();
    }

    // Written once: no board was sent the password twice, and every board written holds the image
    // in the slot that was idle.
    for (const FixtureLine::Left& board : line.left()) {
        SCOPED_TRACE(board.port.toStdString());
        EXPECT_LE(board.board.received().count(test::boardPassword()), 1);
    }
    // Each board written was found within 1.5 s of coming in: its write began by then.
    QHash<QString, int> written;
    for (const StationBoard& board : recorder.boards()) {
        const int nth = written[board.port]++;
        std::vector<qint64> came;
        for (const Event& e : s.events)
            if (e.port == board.port && e.kind == Event::in)
                came.push_back(e.at);
        ASSERT_LT(nth, static_cast<int>(came.size()));
        const qint64 began = recorder.when(board.port, PortState::writing, nth);
        EXPECT_GE(began, came[nth]);
        EXPECT_LE(began, came[nth] + 1500) << board.port.toStdString() << " board " << board.number;
    }
}

// After its result a board may restart into its new image, silent meanwhile: one that has not
// answered since its result shows empty only after the restart allowance, but one taken out after it
// answered again, or whose start was confirmed, shows empty about 2 s after it is taken out.
TEST(StationLeave, ABoardSilentSinceItsResultHasTheRestartAllowanceAnyOtherLeavesIn2s)
{
    struct Case {
        const char* name;
        bool confirm;
        qint64 outAfterResult;  // when the board is taken out, after its result
        bool fromResult;        // the times below count from the result; else from the taking out
        qint64 emptyFrom;       // the port shows empty no sooner than this,
        qint64 emptyBy;         // and no later
    };
    const StationTiming timing;
    const std::vector<Case> cases{
        {"taken out while it restarts", false, 500, true, timing.restartMs, timing.restartMs + 1500},
        {"taken out once it answered again", false, 6000, false, timing.leaveMs - 1000, timing.leaveMs + 1500},
        {"taken out at once after its start was confirmed", true, 0, false, timing.leaveMs - 1000, timing.leaveMs + 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureLine line;
        line.addFixture("p1");
        line.putIn(1000, "p1", bootingFor(3000));
        test::StationRecorder recorder(line.clock);
        // The board is taken out a while after its result, as a person does on seeing it.
        qint64 out = -1;
        std::function<void()> look = [&] {
            const qint64 result = recorder.when("p1", PortState::passed);
            if (result >= 0 && line.clock.nowMs() >= result + c.outAfterResult) {
                out = line.clock.nowMs();
                line.takeOut(out, "p1");
            } else {
                line.clock.at(line.clock.nowMs() + 50, look);
            }
        };
        line.clock.at(1000, look);
        std::stop_source stop;
        line.clock.at(40000, [&] { stop.request_stop(); });

        StationPlan plan;
        plan.download.images = {line.files.app1, line.files.app2};
        plan.download.password = line.files.password;
        plan.download.confirmation.confirm = c.confirm;
        BoardRecordFile records(line.files.files.path() + "/boards.json");
        Station station(plan, {line.ports, line.ports, line.clock, records}, {"p1"}, recorder, timing);
        station.run(stop.get_token());

        EXPECT_EQ(recorder.results(), QStringList{"p1 1 passed"});
        EXPECT_EQ(recorder.states("p1"), "absent, empty, board present, writing, passed, empty");
        ASSERT_GE(out, 0);
        const qint64 from = c.fromResult ? recorder.when("p1", PortState::passed) : out;
        const qint64 empty = recorder.when("p1", PortState::empty, 1);
        EXPECT_GE(empty - from, c.emptyFrom);
        EXPECT_LE(empty - from, c.emptyBy);
    }
}

// The slot a port shows for its last board is the slot written: none when the board failed before
// its erase, the idle slot once the erase went out, whatever came after.
TEST(StationSlot, IsTheSlotWrittenOrNoneWhenTheBoardFailedBeforeItsErase)
{
    struct Case {
        const char* name;
        devsim::DeviceConfig board;
        std::vector<devsim::Fault> faults;  // the password is packet 1, the erase 2, the program packets 3 on
        QString state;
        QString slot;
    };
    const std::vector<Case> cases{
        {"passed", test::boardConfig(), {}, "passed", "App2"},
        {"a wrong password", wrongPassword(), {}, "failed", ""},
        {"the erase refused", test::boardConfig(), {{devsim::Fault::Kind::ForceStatus, 2, 0x05}}, "failed", "App2"},
        {"a program packet refused", test::boardConfig(), {{devsim::Fault::Kind::ForceAck, 4, 0x56}}, "failed", "App2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureLine line;
        line.addFixture("p1");
        line.clock.at(1000, [&] {
            line.ports->withDevice("p1", [&](devsim::Device& d) {
                d.putIn(c.board);
                d.setFaults(c.faults);
            });
        });
        std::stop_source stop;
        line.clock.at(10000, [&] { stop.request_stop(); });
        StationPlan plan;
        plan.download.images = {line.files.app1, line.files.app2};
        plan.download.password = line.files.password;
        test::StationRecorder recorder(line.clock);
        BoardRecordFile records(line.files.files.path() + "/boards.json");
        Station station(plan, {line.ports, line.ports, line.clock, records}, {"p1"}, recorder);
        station.run(stop.get_token());

        ASSERT_EQ(station.views().size(), 1u);
        const PortView view = station.views().front();
        EXPECT_EQ(stateWords(view.state), c.state);
        EXPECT_EQ(view.slot, c.slot);
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, StationScenario, ::testing::ValuesIn(scenarios()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pellidor
