// pellidor-cli station run in this process against fixtures on a simulated clock: what it prints on
// a pipe, its JSON records, --count, a stop during a write, and its usage errors.
#include "cli/boards.h"
#include "cli/commands.h"
#include "cli/station_report.h"
#include "cli_run.h"
#include "support/fixture_line.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

namespace pellidor {
namespace {

// pellidor-cli station with args, on the line's fixtures; with a log file at log when given.
CliRun stationWith(test::FixtureLine& line, const QStringList& args, const QString& log = {})
{
    // Temporary files stand in for the two output streams. They are not terminals, so the station
    // prints lines instead of redrawing its table.
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int exitCode = -1;
    {
        // The console lives only in this block, so it is gone before readAndClose reads and closes
        // the files it writes to.
        cli::Console console(out, err);
        // logTo answers with an empty text when the log could be opened.
        if (!log.isEmpty())
            EXPECT_EQ(console.logTo(log), "");
        // The board record lies in the line's own folder, so runs on different lines do not share
        // one.
        const cli::BoardAccess access{line.ports, line.ports, line.clock, console,
                                      line.files.files.path() + "/boards.json"};
        exitCode = cli::station(args, access);
    }
    return {exitCode, test::readAndClose(out), test::readAndClose(err)};
}

// pellidor-cli station with both images and the password, then args, on the line's fixtures.
CliRun station(test::FixtureLine& line, const QStringList& args, const QString& log = {})
{
    // Both images come before args, so a test that adds one more --image gives three. A test that
    // needs its own choice of images calls stationWith.
    return stationWith(line, QStringList{"--image", line.files.app1, "--image", line.files.app2, "--password",
                                         line.files.password} + args,
                       log);
}

// The lines of out without their time of day ("12:03:05 [p1] empty" -> "[p1] empty").
QStringList untimed(const QString& out)
{
    QStringList lines;
    // Keeps everything from the second word on. The totals line has no time and would lose its
    // number of boards, so it has to be taken off first.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
        lines.append(line.section(' ', 1));
    return lines;
}

// The usual board with another password, which the station's password file does not open: it ends
// as failed with "BSL password error!".
devsim::DeviceConfig wrongPassword()
{
    devsim::DeviceConfig config = test::boardConfig();
    config.password = QByteArray(32, '\x5A');
    return config;
}

TEST(CliStation, OnAPipeEachChangeOfStateIsALineAndTheTotalsEndIt)
{
    test::FixtureLine line;
    line.addFixture("p1");
    line.putIn(1000, "p1");
    line.takeOut(10000, "p1");
    // A board that would fail, put in after the count is reached. Had the station gone on, there
    // would be lines for a second board and the exit code would not be 0.
    line.putIn(14000, "p1", wrongPassword());
    const CliRun run = station(line, {"--port", "p1", "--count", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Taken off before untimed() sees the lines, and matched by pattern because the rate depends
    // on the elapsed time.
    const QString totals = lines.takeLast();
    EXPECT_EQ(untimed(lines.join('\n')), (QStringList{"[p1] absent", "[p1] empty", "[p1] board present",
                                                      "[p1] board 1 writing", "[p1] board 1 passed: App2"}))
        << run.out.toStdString();
    EXPECT_TRUE(QRegularExpression("^1 board: 1 passed, 0 failed in 0:00:0\\d, \\d+ boards per hour$").match(totals).hasMatch())
        << totals.toStdString();
    EXPECT_EQ(run.err, "");
}

TEST(CliStation, APortThatCannotBeOpenedSaysWhyOnce)
{
    test::FixtureLine line;
    line.addFixture("p1");
    line.putIn(1000, "p1");
    // No fixture is called nowhere. Its port stays absent while p1 reaches the count, so one bad
    // port neither stops the station nor changes its exit code.
    const CliRun run = station(line, {"--port", "nowhere", "--port", "p1", "--count", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Only this port's lines: the reason must come once, however often the station tries the port
    // again.
    const QStringList lines = untimed(run.out).filter(QRegularExpression("^\\[nowhere\\] "));
    EXPECT_EQ(lines, (QStringList{"[nowhere] absent", "[nowhere] absent: cannot open serial port nowhere: no such device"}))
        << run.out.toStdString();

    // The table says it in place of the last result.
    PortView absent{"nowhere", PortState::absent};
    absent.problem = "cannot open serial port nowhere: no such device";
    // Only the end of the table is compared, which leaves out the title and header lines.
    EXPECT_TRUE(cli::stationTable({absent}, {}).endsWith(
        "nowhere  absent  -         -     cannot open serial port nowhere: no such device       0       0\n"))
        << cli::stationTable({absent}, {}).toStdString();
}

TEST(CliStation, JsonGivesOneRecordPerBoardWithItsNumberOnTheStation)
{
    test::FixtureLine line;
    line.addFixture("p1");
    line.addFixture("p2");
    line.putIn(1000, "p1");
    line.putIn(3000, "p2", wrongPassword());
    line.takeOut(12000, "p1");
    // This configuration makes the station write App1, where the default board gets App2, so one
    // run covers both images.
    line.putIn(16000, "p1", test::boardConfig(0x02));
    // --count counts boards that passed. The failure on p2 does not use one up, so the station
    // waits for the board put in at 16000 and three records come out for a count of 2.
    const CliRun run = station(line, {"--port", "p1", "--port", "p2", "--json", "--count", "2"});
    // Reaching the count does not hide the failure: one failed board is enough for exit code 1.
    EXPECT_EQ(run.exitCode, 1) << "a board failed";

    const QStringList records = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(records.size(), 3) << run.out.toStdString();
    struct Expected {
        QString port;
        int board;
        QString result;
        QJsonValue slot;
        QJsonValue error;
    };
    // Boards are numbered across the whole station in the order they arrive, not per port: p1 gets
    // 1 and 3, p2 gets 2.
    const std::vector<Expected> expected{{"p1", 1, "ok", "App2", QJsonValue::Null},
                                         {"p2", 2, "failed", QJsonValue::Null, "BSL password error!"},
                                         {"p1", 3, "ok", "App1", QJsonValue::Null}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QJsonParseError parseError;
        const QJsonObject record = QJsonDocument::fromJson(records[i].toUtf8(), &parseError).object();
        // A second object on the same line would be a parse error too, so this also holds each
        // line to one record.
        ASSERT_EQ(parseError.error, QJsonParseError::NoError) << records[i].toStdString();
        EXPECT_EQ(record.value("schema"), 1);
        EXPECT_EQ(record.value("port"), expected[i].port);
        EXPECT_EQ(record.value("station_board"), expected[i].board);
        EXPECT_EQ(record.value("result"), expected[i].result);
        // A passed board must carry the key with the value null. A missing key reads as undefined,
        // which does not equal null.
        EXPECT_EQ(record.value("error"), expected[i].error);
        // The slot and the image are compared for passed boards only.
        if (expected[i].result == "ok") {
            EXPECT_EQ(record.value("slot"), expected[i].slot);
            EXPECT_EQ(record.value("image").toObject().value("path"),
                      expected[i].slot == "App2" ? line.files.app2 : line.files.app1);
        }
    }
    // Standard output holds the records alone; the totals go beside them.
    EXPECT_TRUE(QRegularExpression("^3 boards: 2 passed, 1 failed in 0:00:\\d\\d, \\d+ boards per hour\n$").match(run.err).hasMatch())
        << run.err.toStdString();
}

TEST(CliStation, AStopDuringAWriteGivesTheInterruptionLineTheTotalsAnd130)
{
    // At the pace of 9600 baud a write takes long enough on the simulated clock for a check every
    // 10 ms to fall inside it.
    test::FixtureLine line(devsim::Pacing::Baud9600);
    line.addFixture("p1");
    line.addFixture("p2");
    line.putIn(1000, "p1");
    line.putIn(1000, "p2");
    // p2's first board, number 1 or 2, leaves at 4000 and its second becomes number 3. The check
    // starts at 7000, when that one goes in, so the earlier board cannot set off the signal.
    line.takeOut(4000, "p2");
    line.putIn(7000, "p2");
    // Ctrl-C once p2's second board has taken the password: in the middle of its write.
    std::function<void()> look = [&] {
        if (line.ports->withDevice("p2", [](devsim::Device& d) { return d.present() && d.unlocked(); }))
            std::raise(SIGINT);
        else
            line.clock.at(line.clock.nowMs() + 10, look);
    };
    line.clock.at(7000, look);
    const CliRun run = station(line, {"--port", "p1", "--port", "p2"});
    // 128 plus 2, the number of SIGINT, as shells report it.
    EXPECT_EQ(run.exitCode, 130);
    EXPECT_TRUE(run.out.contains("[p2] board 3 interrupted\n")) << run.out.toStdString();
    // The totals name interrupted boards here, while the runs without one print only passed and
    // failed. The closing "\n$" makes this the last line of the output.
    EXPECT_TRUE(QRegularExpression("\n3 boards: 2 passed, 0 failed, 1 interrupted in 0:00:0\\d, \\d+ boards per hour\n$")
                    .match(run.out)
                    .hasMatch())
        << run.out.toStdString();
    // What finishes that board: the station writes a board once, and takes no --resume.
    EXPECT_EQ(run.err, "[p2 #3] Error: Interrupted; the device may be left in its bootloader.\n"
                       "[p2 #3] The station writes each board once: finish this one with pellidor-cli download --resume "
                       "--port p2 and the station's images and password.\n");
}

TEST(CliStation, TheLogHoldsEveryBoardsLinesUnderItsPortAndNumberEachOnceAndTheTotals)
{
    // The same checks run for both output forms: --json changes what goes to standard output, but
    // the log keeps its text lines.
    for (const QStringList& args : {QStringList{}, QStringList{"--json"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        test::FixtureLine line(devsim::Pacing::Baud9600);
        line.addFixture("p1");
        line.addFixture("p2");
        // p1's board arrives first and becomes number 1, p2's becomes number 2. The wrong password
        // ends number 1 early, so it is already counted as failed when the stop comes.
        line.putIn(1000, "p1", wrongPassword());
        line.putIn(1500, "p2");
        // Ctrl-C once p2's board has taken the password: in the middle of its write.
        std::function<void()> look = [&] {
            // p2 sees a single board in this run, so being unlocked is enough to know that its
            // write has begun.
            if (line.ports->withDevice("p2", [](devsim::Device& d) { return d.unlocked(); }))
                std::raise(SIGINT);
            else
                line.clock.at(line.clock.nowMs() + 10, look);
        };
        line.clock.at(1500, look);
        const QString log = line.files.files.path() + "/station.log";
        const CliRun run = station(line, QStringList{"--port", "p1", "--port", "p2"} + args, log);
        // The interruption decides the code: 130, although a board failed as well.
        EXPECT_EQ(run.exitCode, 130);

        QStringList lines = QString::fromUtf8(test::readFile(log)).split('\n');
        // The log ends with a newline, so the last piece is empty. Taking it off leaves the totals
        // as the last line, and taking those off leaves the boards' lines alone.
        ASSERT_EQ(lines.takeLast(), "");
        EXPECT_TRUE(QRegularExpression("^2 boards: 0 passed, 1 failed, 1 interrupted in 0:00:0\\d, \\d+ boards per hour$")
                        .match(lines.takeLast())
                        .hasMatch());
        const QStringList boardLines = lines.filter(QRegularExpression("^\\[p[12] #[12]\\] "));
        EXPECT_EQ(boardLines, lines) << "every other line is a board's, under its port and number:\n"
                                     << lines.join('\n').toStdString();
        EXPECT_TRUE(lines.contains("[p1 #1] Error: BSL password error!"));
        // Counted in the list of whole lines, so a message written to the log twice, or with other
        // text on its line, fails here.
        EXPECT_EQ(lines.count("[p2 #2] Error: Interrupted; the device may be left in its bootloader."), 1);
        EXPECT_EQ(lines.count("[p2 #2] The station writes each board once: finish this one with pellidor-cli "
                              "download --resume --port p2 and the station's images and password."),
                  1);
    }
}

TEST(CliStation, TheTableShowsEachPortsStateProgressSlotAndLastResult)
{
    // After the state come the board number 7 and the progress, 10 of 40, shown as 25%. The last
    // two numbers are the port's own passed and failed counts, which add up to the totals below: 5
    // + 2 = 7 and 1 + 1 = 2.
    PortView writing{"/dev/ttyACM0", PortState::writing, 7, 10, 40, "", "", 5, 1};
    PortView failed{"/dev/ttyACM1", PortState::failed, 6, 0, 0, "App1", "Error: BSL password error!", 2, 1};
    PortView empty;
    empty.port = "/dev/ttyACM2";
    empty.state = PortState::empty;
    StationTotals totals;
    totals.passed = 7;
    totals.failed = 2;
    // The board being written is not in the sum: 7 + 2 gives 9 boards, and 9 * 3600 / 185 seconds
    // gives 175 per hour.
    totals.writing = 1;
    totals.elapsedMs = 3 * 60 * 1000 + 5000;
    // The table shows ports without "/dev/" and errors without "Error: ", and puts a dash where a
    // port has nothing to show.
    EXPECT_EQ(cli::stationTable({writing, failed, empty}, totals),
              "Station (Ctrl-C stops): 9 boards: 7 passed, 2 failed in 0:03:05, 175 boards per hour\n"
              "Port     State    Progress   Slot  Last result                     Passed  Failed\n"
              "ttyACM0  writing  10/40 25%  -     #7 writing                           5       1\n"
              "ttyACM1  failed   -          App1  #6 failed: BSL password error!       2       1\n"
              "ttyACM2  empty    -          -     -                                    0       0\n");
}

TEST(CliStation, OnANarrowTerminalTheTableCutsTheLastResultsSoThatTheCountsStayInSight)
{
    PortView failed{"/dev/ttyACM1", PortState::failed, 6, 0, 0, "App1", "Error: BSL password error!", 2, 1};
    PortView passed{"/dev/ttyACM2", PortState::passed, 7, 0, 0, "App2", "", 3, 0};
    StationTotals totals;
    totals.passed = 3;
    totals.failed = 1;
    // 4 * 3600 / 65 is 221.5, shown as 222: the rate is rounded, not cut.
    totals.elapsedMs = 65000;
    // At 64 columns the other columns and the gaps take 49, which leaves 15 for the last result:
    // "#6 failed: BSL" and the one-character ellipsis. Only that column gives way; the title line
    // is longer than 64 and stays whole.
    EXPECT_EQ(cli::stationTable({failed, passed}, totals, 64),
              "Station (Ctrl-C stops): 4 boards: 3 passed, 1 failed in 0:01:05, 222 boards per hour\n"
              "Port     State   Progress  Slot  Last result      Passed  Failed\n"
              "ttyACM1  failed  -         App1  #6 failed: BSL\u2026       2       1\n"
              "ttyACM2  passed  -         App2  #7 passed             3       0\n");
    // Wide enough, nothing is cut.
    EXPECT_EQ(cli::stationTable({failed, passed}, totals, 80), cli::stationTable({failed, passed}, totals));
}

TEST(CliStation, TwoImagesForOneSlotAreRefusedBeforeAnyPortIsAsked)
{
    test::FixtureLine line;
    line.addFixture("p1");
    line.putIn(0, "p1");
    // Starts at 0x12000 like the line's own App2 image, so both would go to the same slot.
    const QString otherApp2 = line.files.files.write("other-app2.txt", test::imageText("12000", 8));
    line.clock.at(5000, [] { std::raise(SIGINT); });  // a station that started is stopped
    // Called without station(), which would add two images of its own and have the run refused for
    // their number instead.
    const CliRun run = stationWith(line, {"--image", line.files.app2, "--image", otherApp2, "--password",
                                          line.files.password, "--port", "p1"});
    // Code 1 also shows that the signal at 5000 was not what ended the run, since that gives 130.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Error: The images " + line.files.app2 + " and " + otherApp2 +
                           " start at the same address 0x12000; give one image per slot.\n");
    EXPECT_EQ(run.out, "");
    // A board was in the fixture from the start, yet not one byte reached it.
    EXPECT_EQ(line.ports->withDevice("p1", [](devsim::Device& d) { return d.received(); }), QByteArray());
}

TEST(CliStation, RefusesWhatItCannotRun)
{
    struct Case {
        QStringList args;
        QString error;
    };
    // station() already gives two images, so "a.txt" is the third. Two layouts are refused: one
    // with the starts in falling order and one with a single start.
    const std::vector<Case> cases{
        {{"--port", "p1", "--image", "a.txt"}, "--image may be given at most twice"},
        {{"--port", "p1", "--layout", "0x12000,0x4000"}, "--layout needs the starts of App1 and App2"},
        {{"--port", "p1", "--layout", "0x4000"}, "--layout needs the starts of App1 and App2"},
        {{"--port", "p1", "--count", "0"}, "--count needs a number of boards above 0"},
        {{"--port", "p1", "--all-probes"}, "give either --port or --all-probes"},
        {{"--port", "p1", "--port", "p1"}, "port p1 is given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        test::FixtureLine line;
        line.addFixture("p1");
        // These errors go to the process's own standard error, not to the console's file that
        // run.err is read from, so they have to be captured around the call.
        testing::internal::CaptureStderr();
        const CliRun run = station(line, c.args);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(err.find(("pellidor-cli station: " + c.error).toStdString()), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace pellidor
