// pellidor-cli status and download on several boards at once, run in this process: the device
// stand-in behind named ports, the console on files.
#include "cli/boards.h"
#include "cli/commands.h"
#include "link/serial_link.h"
#include "cli_run.h"
#include "support/board_fixture.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>

namespace pellidor {
namespace {

// Boards on a production line, each a device behind its port, and the files to write them with.
struct ProductionLine {
    // Puts a board on the line in three places: the device itself, the port that leads to it and
    // the list entry by which the commands find it. The reference returned is for setting faults
    // and for looking at the flash after a run.
    devsim::Device& add(const QString& port, const devsim::DeviceConfig& config = test::boardConfig())
    {
        // emplace_back on a deque leaves the elements already there in place, so references from
        // earlier calls stay valid. A vector could move them when it grows.
        devsim::Device& device = devices.emplace_back(config);
        ports->add(port, device);
        // The description is what makes the entry a probe for --all-probes. A test that wants
        // another kind of port appends to entries itself.
        entries.append({port, kProbePortDescription});
        return device;
    }
    // Runs one command as the program would, with the command name first in args, which must not
    // be empty. It can be called again on the same line: the devices keep their state and
    // boards.json keeps what was remembered.
    CliRun run(const QStringList& args)
    {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // Neither command is expected to return -1, so a value left unset would show in the
        // checks.
        int exitCode = -1;
        {
            // The inner block ends the console's life before the two files are read back and
            // closed below.
            cli::Console console(out, err);
            // The lister is built anew for each run, so entries added between two runs are seen.
            // boards.json lies in this line's own folder, so one ProductionLine never sees what
            // another has remembered.
            const cli::BoardAccess access{std::make_shared<FixedPortLister>(entries), ports, clock, console,
                                          files.files.path() + "/boards.json"};
            exitCode = args.front() == "status" ? cli::status(args.mid(1), access) : cli::download(args.mid(1), access);
        }
        return {exitCode, test::readAndClose(out), test::readAndClose(err)};
    }
    // download on the ports with both images and the password, then extra.
    CliRun download(const QStringList& boardPorts, const QStringList& extra = {})
    {
        // Both images are always given, so the command has to pick the one for the idle slot of
        // each board.
        QStringList args{"download", "--image", files.app1, "--image", files.app2, "--password", files.password};
        for (const QString& port : boardPorts)
            args << "--port" << port;
        return run(args + extra);
    }

    // Members are initialised in the order they are declared, and ports is built with clock, so
    // clock must stand before it. The devices also stand before ports and so are destroyed after
    // it.
    test::InstantClock clock;
    std::deque<devsim::Device> devices;
    QList<SerialPortEntry> entries;
    std::shared_ptr<devsim::DevicePorts> ports = std::make_shared<devsim::DevicePorts>(clock);
    test::BoardFiles files;
};

// As long as an image, 640 bytes. A slot that was never programmed reads like this.
const QByteArray kErased(640, '\xFF');

// The log lines of one board, its prefix taken off.
QStringList linesOf(const QString& port, const QStringList& lines)
{
    QStringList own;
    // The 3 extra characters are the two brackets and the blank: for "[b1] text" the port has 2,
    // and mid(5) gives "text".
    for (const QString& line : lines)
        if (line.startsWith("[" + port + "] "))
            own << line.mid(port.size() + 3);
    return own;
}

// A summary row: port, result, slot, image, time and the last error, blank-separated.
QRegularExpression row(const QString& port, const QString& result, const QString& slot, const QString& image,
                       const QString& error = {})
{
    // The port, the image path and the error are escaped, since a path has dots that would match
    // any character. Without an error the row must end right after the time, so an unexpected
    // error text fails the match.
    return QRegularExpression("^" + QRegularExpression::escape(port) + " +" + result + " +" + slot + " +" +
                              QRegularExpression::escape(image) + " +\\d+\\.\\d s" +
                              (error.isEmpty() ? QString() : " +" + QRegularExpression::escape(error)) + "$");
}

// One command line for three boards in different states: b2 runs App2, so its idle slot is App1
// and it must get the other image.
TEST(CliBoards, EachOfThreeBoardsGetsTheImageForItsIdleSlot)
{
    ProductionLine line;
    devsim::Device& b1 = line.add("b1");
    devsim::Device& b2 = line.add("b2", test::boardConfig(0x02));
    devsim::Device& b3 = line.add("b3");
    const QString trace = line.files.files.path() + "/trace.txt";
    const CliRun run = line.download({"b1", "b2", "b3"}, {"--trace", trace});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_EQ(run.err, "");

    struct Written {
        devsim::Device& device;
        quint32 idle, running;
        quint8 runningAfter;
    };
    // For b1 the image goes to 0x12000, 0x4000 stays untouched, and 0x02 (App2) runs afterwards.
    // For b2 all of it is the other way round.
    for (const Written& w : std::vector<Written>{{b1, 0x12000, 0x4000, 0x02}, {b2, 0x4000, 0x12000, 0x01}, {b3, 0x12000, 0x4000, 0x02}}) {
        SCOPED_TRACE(w.idle);
        EXPECT_EQ(w.device.flash().read(w.idle, 640), test::boardImageBytes());
        // The slot that was running must still read as never programmed, which shows that nothing
        // went to the wrong one.
        EXPECT_EQ(w.device.flash().read(w.running, 640), kErased);
        EXPECT_EQ(w.device.runningSlot(), w.runningAfter);
    }

    // Every line of the log is one board's, whole; the summary table follows.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Four lines are the table: the heading and one row for each of the three boards. The check
    // has to stop the test, because the split below counts back from the end.
    ASSERT_GE(lines.size(), 4);
    const QStringList log = lines.mid(0, lines.size() - 4);
    const QStringList table = lines.mid(lines.size() - 4);
    // A second opening bracket after the prefix would mean that the output of two boards ran
    // together in one line, so the pattern allows none.
    for (const QString& l : log)
        EXPECT_TRUE(QRegularExpression("^\\[b[123]\\] [^\\[]+$").match(l).hasMatch()) << l.toStdString();
    for (const QString port : {"b1", "b2", "b3"}) {
        SCOPED_TRACE(port.toStdString());
        const QStringList own = linesOf(port, log);
        // The three downloads take the same steps, so a different count means a line lost or given
        // to another board.
        EXPECT_EQ(own.size(), linesOf("b1", log).size());
        ASSERT_FALSE(own.isEmpty());
        EXPECT_EQ(own.first(), "Find NUVR COM port:" + port);
        EXPECT_TRUE(own.contains("-----------Download finished!----------"));
        // Confirmed by default, as the window confirms.
        EXPECT_TRUE(own.last().startsWith("Confirmed: App")) << own.last().toStdString();
    }
    // The range comes from the image for this slot: 0x4000 plus 640 bytes (0x280) is 0x4280.
    EXPECT_TRUE(linesOf("b2", log).contains("Erase application area:0x4000 to 0x4280"));
    EXPECT_TRUE(table[0].startsWith("Port")) << table[0].toStdString();
    // The rows stand in the order of the --port options, whichever board finished first.
    EXPECT_TRUE(row("b1", "ok", "App2", line.files.app2).match(table[1]).hasMatch()) << table[1].toStdString();
    EXPECT_TRUE(row("b2", "ok", "App1", line.files.app1).match(table[2]).hasMatch()) << table[2].toStdString();
    EXPECT_TRUE(row("b3", "ok", "App2", line.files.app2).match(table[3]).hasMatch()) << table[3].toStdString();

    // One trace file a board, the port before the extension.
    EXPECT_TRUE(test::readFile(line.files.files.path() + "/trace-b1.txt").contains("erase 0x12000..0x12280"));
    EXPECT_TRUE(test::readFile(line.files.files.path() + "/trace-b2.txt").contains("erase 0x4000..0x4280"));
    EXPECT_TRUE(test::readFile(line.files.files.path() + "/trace-b3.txt").contains("erase 0x12000..0x12280"));
    // With several boards the name given is only a pattern for the names of the trace files; no
    // file of that name itself may appear.
    EXPECT_FALSE(QFile::exists(trace));
}

// Two boards fail at different stages next to one that succeeds: one refuses the password, the
// other is turned down before the password is sent. One failure is enough for exit status 1.
TEST(CliBoards, AFailingBoardLeavesTheOthersAndFailsTheRun)
{
    ProductionLine line;
    devsim::Device& good = line.add("good");
    devsim::DeviceConfig otherPassword = test::boardConfig();
    otherPassword.password = QByteArray(32, '\x5A');
    devsim::Device& locked = line.add("locked", otherPassword);
    // The images start at 0x4000 and 0x12000, and the idle slot here is App2 at 0x14000, so
    // neither of them fits.
    devsim::DeviceConfig otherSlots = test::boardConfig();
    otherSlots.app1Address = 0x6000;
    otherSlots.app2Address = 0x14000;
    devsim::Device& elsewhere = line.add("elsewhere", otherSlots);
    const CliRun run = line.download({"good", "locked", "elsewhere"});
    EXPECT_EQ(run.exitCode, 1);

    EXPECT_EQ(good.flash().read(0x12000, 640), test::boardImageBytes());
    EXPECT_EQ(locked.flash().read(0x12000, 640), kErased);
    // The device saw the one query byte and nothing after it, so the choice of the image was
    // refused from the status reply alone.
    EXPECT_EQ(elsewhere.received(), QByteArray("\x55")) << "only the status query";

    // The boards run at once and their errors arrive in no fixed order. Sorted, they can be
    // compared as one list.
    QStringList errors = run.err.split('\n', Qt::SkipEmptyParts);
    errors.sort();
    EXPECT_EQ(errors, (QStringList{"[elsewhere] Error: No image fits the idle slot App2 at 0x14000: " + line.files.app1 +
                                       " starts at 0x4000, " + line.files.app2 + " starts at 0x12000.",
                                   "[locked] Error: BSL password error!",
                                   "[locked] The password sent was the one in " + line.files.password +
                                       "; give the password file made for this board's configuration."}));
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The log comes before the table, so the rows are counted from the end: good, locked,
    // elsewhere, as the ports were given.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(row("good", "ok", "App2", line.files.app2).match(lines[lines.size() - 3]).hasMatch());
    EXPECT_TRUE(row("locked", "failed", "App2", line.files.app2, "BSL password error!").match(lines[lines.size() - 2]).hasMatch())
        << lines[lines.size() - 2].toStdString();
    // No image was chosen for this board, so slot and image are a dash each. The pattern stays
    // open at the end, where the error goes on with the paths of both images.
    EXPECT_TRUE(QRegularExpression("^elsewhere +failed +- +- +\\d+\\.\\d s +No image fits the idle slot App2 at 0x14000: ")
                    .match(lines.last())
                    .hasMatch())
        << lines.last().toStdString();
}

TEST(CliBoards, ConfirmCountsInTheExitStatus)
{
    struct Case {
        const char* name;
        bool failsToBoot;
        int exitCode;
        // Only the end of the output is compared, since the log of the download comes before it.
        QString outEnd;
        QString err;
    };
    const std::vector<Case> cases = {
        {"the new image boots", false, 0,
         "-----------Download finished!----------\nConfirm that the new App2 image starts (up to 2 s).\n"
         "Confirmed: App2 is running from 0x12000.\n",
         ""},
        {"the new image fails to boot", true, 1,
         "-----------Download finished!----------\nConfirm that the new App2 image starts (up to 2 s).\n",
         "Error: App1 still runs; the new App2 image did not start.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionLine line;
        devsim::DeviceConfig config = test::boardConfig();
        // The download itself succeeds in both cases. What differs is the slot found running
        // afterwards, and that alone turns the exit status from 0 to 1.
        config.newImageFailsToBoot = c.failsToBoot;
        line.add("b1", config);
        // With a single port the lines have no "[b1] " in front and no table follows, which is why
        // the expected texts end with the confirmation.
        const CliRun run = line.download({"b1"}, {"--confirm", "--confirm-timeout", "2"});
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.out.endsWith(c.outEnd)) << run.out.toStdString();
        EXPECT_EQ(run.err, c.err);
    }
}

// Keyed by port, so the order in which the boards finished does not matter. A line that does not
// parse lands under the empty port and shows up in keys(). A second object for the same port would
// replace the first, so the tests count the lines as well.
QMap<QString, QJsonObject> jsonByPort(const QString& out)
{
    QMap<QString, QJsonObject> objects;
    for (const QString& text : out.split('\n', Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        objects.insert(document.object().value("port").toString(), document.object());
    }
    return objects;
}

// Each part has a ProductionLine of its own, so nothing remembered for one port reaches the next
// part.
TEST(CliBoards, JsonGivesOneObjectABoard)
{
    ProductionLine line;
    line.add("app1");
    line.add("app2", test::boardConfig(0x02));
    // A silent fault without a packet number leaves the board without any reply, not even to the
    // status query.
    line.add("silent").setFaults({{devsim::Fault::Kind::Silent}});
    const CliRun status = line.run({"status", "--json", "--port", "app1", "--port", "app2", "--port", "silent"});
    // The silent board fails the whole run, yet the other two still get their full records.
    EXPECT_EQ(status.exitCode, 1);
    EXPECT_EQ(status.out.count('\n'), 3);
    const QMap<QString, QJsonObject> replies = jsonByPort(status.out);
    ASSERT_EQ(replies.keys(), (QStringList{"app1", "app2", "silent"}));
    // Every key of each record is in board_json_test.cpp; here, that each board has its own.
    EXPECT_EQ(replies["app1"].value("running"), "App1");
    EXPECT_EQ(replies["app1"].value("reply"), "5101004000012000");
    EXPECT_EQ(replies["app2"].value("running"), "App2");
    EXPECT_EQ(replies["silent"].value("result"), "failed");
    EXPECT_EQ(replies["silent"].value("error"), "No UART data received, please check the UART connection!");
    // With --json the errors still go to stderr in plain text, so stdout holds nothing but
    // records.
    EXPECT_EQ(status.err, "[silent] Error: No UART data received, please check the UART connection!\n"
                          "[silent] Check that the board is powered and its application runs, or that it waits in its "
                          "bootloader.\n");

    ProductionLine second;
    second.add("good");
    devsim::DeviceConfig otherPassword = test::boardConfig();
    otherPassword.password = QByteArray(32, '\x5A');
    second.add("locked", otherPassword);
    const CliRun download = second.download({"good", "locked"}, {"--json"});
    EXPECT_EQ(download.exitCode, 1);
    EXPECT_EQ(download.out.count('\n'), 2) << "no log, no table";
    const QMap<QString, QJsonObject> results = jsonByPort(download.out);
    for (const QString port : {"good", "locked"}) {
        SCOPED_TRACE(port.toStdString());
        const QJsonObject result = results[port];
        // These three hold for the locked board too: its slot and image were settled before the
        // password was refused.
        EXPECT_TRUE(result.value("seconds").isDouble());
        EXPECT_EQ(result.value("slot"), "App2");
        EXPECT_EQ(result.value("image").toObject().value("path"), second.files.app2);
    }
    EXPECT_EQ(results["good"].value("result"), "ok");
    EXPECT_EQ(results["good"].value("error"), QJsonValue::Null);
    EXPECT_EQ(results["good"].value("confirmed"), true) << "confirmed by default";
    EXPECT_EQ(results["locked"].value("result"), "failed");
    EXPECT_EQ(results["locked"].value("error"), "BSL password error!");
    EXPECT_EQ(results["locked"].value("confirmed"), QJsonValue::Null) << "nothing to confirm";

    // --no-confirm: the record says the new image was not looked for.
    ProductionLine third;
    third.add("good");
    // The exit status and the result are those of a confirmed download. Only confirmed being null
    // tells that nobody looked whether the new image starts.
    const CliRun unconfirmed = third.download({"good"}, {"--json", "--no-confirm"});
    EXPECT_EQ(unconfirmed.exitCode, 0);
    const QJsonObject record = jsonByPort(unconfirmed.out)["good"];
    EXPECT_EQ(record.value("result"), "ok");
    EXPECT_EQ(record.value("confirmed"), QJsonValue::Null);
}

// A record's "error" is the last error line, never a warning logged after it or instead of one; the
// summary table still says why a board is no success.
TEST(CliBoards, TheJsonErrorIsTheLastErrorLineAndNoWarning)
{
    ProductionLine line;
    line.add("silent").setFaults({{devsim::Fault::Kind::Silent}});
    line.add("unstarted").setFaults({{devsim::Fault::Kind::ForceAck, 9, 0x52}});  // 9: the start packet
    test::writeFile(line.files.files.path() + "/boards.json", "{\"schema\": 2}");
    const CliRun status = line.run({"status", "--json", "--port", "silent"});
    EXPECT_TRUE(status.err.contains("Warning: the recovery record ")) << status.err.toStdString();
    EXPECT_EQ(jsonByPort(status.out)["silent"].value("error"),
              "No UART data received, please check the UART connection!");

    const CliRun download = line.download({"unstarted"}, {"--json", "--no-confirm"});
    const QJsonObject record = jsonByPort(download.out)["unstarted"];
    EXPECT_EQ(record.value("result"), "unconfirmed");
    EXPECT_EQ(record.value("error"), QJsonValue::Null);
    ProductionLine again;
    again.add("unstarted").setFaults({{devsim::Fault::Kind::ForceAck, 9, 0x52}});
    again.add("other");
    const CliRun table = again.download({"unstarted", "other"}, {"--no-confirm"});
    EXPECT_TRUE(table.out.contains(QRegularExpression(
        "\nunstarted +unconfirmed +App2 .* Warning: The device refused the start packet \\(0x52")))
        << table.out.toStdString();
}

// A status reply whose layout the slots cannot have (App1 not below App2) is refused as download
// refuses it: status fails, on the text line and in the record.
TEST(CliBoards, StatusFailsOnALayoutTheSlotsCannotHave)
{
    ProductionLine line;
    devsim::DeviceConfig impossible = test::boardConfig();
    impossible.statusReply = QByteArray::fromHex("5101012000004000");
    line.add("b1", impossible);
    const QString refusal = "Error: The device reports App1 at 0x12000 and App2 at 0x4000, which is not a slot layout; "
                            "nothing will be written.";
    const CliRun text = line.run({"status", "--port", "b1"});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_EQ(text.err, refusal + "\n");
    const CliRun json = line.run({"status", "--json", "--port", "b1"});
    EXPECT_EQ(json.exitCode, 1);
    const QJsonObject record = jsonByPort(json.out)["b1"];
    EXPECT_EQ(record.value("result"), "failed");
    EXPECT_EQ(record.value("error"), refusal.mid(7));
    EXPECT_EQ(record.value("reply"), "5101012000004000");
}

TEST(CliBoards, AllProbesTakesEveryPortThatIsTheProbes)
{
    ProductionLine line;
    line.add("probe1");
    // A port that is no probe, with no device behind it. If the command took it, a third key would
    // appear in the output.
    line.entries.append(SerialPortEntry{"ttyS0", "16550A UART"});
    line.add("probe2", test::boardConfig(0x02));
    const CliRun run = line.run({"status", "--all-probes", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(jsonByPort(run.out).keys(), (QStringList{"probe1", "probe2"}));

    // Without a port, the first probe's, as the main window finds it.
    const CliRun first = line.run({"status", "--json"});
    EXPECT_EQ(jsonByPort(first.out).keys(), QStringList{"probe1"});
}

TEST(CliBoards, TraceFilesTakeTheBoardBeforeTheExtensionAndStayInTheFolderGiven)
{
    // The port loses its leading /dev/, and each slash left becomes an underscore: /dev/pts/3
    // gives pts_3. The name goes before the last dot only, as in run.2.log, or at the end if there
    // is no extension. With no slash left, ../../etc/x cannot lead out of /tmp.
    const struct {
        const char* path;
        const char* port;
        const char* file;
    } cases[] = {
        {"trace.txt", "/dev/ttyACM1", "trace-ttyACM1.txt"},
        {"logs/run.2.log", "/dev/pts/3", "logs/run.2-pts_3.log"},
        {"trace", "COM3", "trace-COM3"},
        {"/tmp/t.txt", "../../etc/x", "/tmp/t-.._.._etc_x.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cli::traceFileFor(c.path, c.port), c.file);
}

TEST(CliBoards, QuietWritesErrorsAndTheResultVerboseAddsTheTrace)
{
    devsim::DeviceConfig otherPassword = test::boardConfig();
    otherPassword.password = QByteArray(32, '\x5A');
    struct Case {
        const char* name;
        QStringList args;
        devsim::DeviceConfig config;
        int exitCode;
        // The expression is anchored at both ends below, and a dot does not match a newline, so
        // each ".*\n" stands for exactly one line. The verbose case switches that with (?s) to
        // skip over lines in between. An empty text means no output at all.
        QString out;  // a regular expression for the whole output
        QString err;
    };
    // b1 is appended to the arguments of each case, so the one that names b2 runs on two boards
    // with b2 first. That is the order of its rows, and the table is printed even when quiet.
    const std::vector<Case> cases = {
        {"quiet download", {"download", "-q"}, test::boardConfig(), 0, "Confirmed: App2 is running from 0x12000\\.\n",
         ""},
        {"quiet failure", {"download", "--quiet"}, otherPassword, 1, "",
         "Error: BSL password error!\nThe password sent was the one in PASSWORD; give the password file made for this "
         "board's configuration.\n"},
        {"quiet on two boards", {"download", "-q", "--port", "b2"}, test::boardConfig(), 0,
         "Port +Result .*\nb2 +ok .*\nb1 +ok .*\n", ""},
        {"quiet status", {"status", "-q"}, test::boardConfig(), 0,
         "App1\\(Location at: 0x04000 ~ 0x12000\\) is running, .*\n", ""},
        {"verbose", {"download", "-v"}, test::boardConfig(), 0,
         "(?s).*\n *\\d+ ms -> 11 \\| probe\n.*<32 bytes masked> <CRC masked> \\| password\n.*"
         "-> 80 15 00 20 00 20 01 00 .* \\| program at 0x12000 with 16 bytes\n.*Download finished.*",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionLine line;
        line.add("b1", c.config);
        line.add("b2", c.config);
        QStringList args = c.args;
        args << "--port" << "b1";
        // status takes neither an image nor a password, so these are added for download alone.
        if (args.front() == "download")
            args << "--image" << line.files.app2 << "--password" << line.files.password;
        const CliRun run = line.run(args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(QRegularExpression("^" + c.out + "$").match(run.out).hasMatch()) << run.out.toStdString();
        // The path is known only once the line exists, so the expected text has PASSWORD in its
        // place. The search minds the case and leaves the word "password" alone. It works on a
        // copy because replace() changes the string itself.
        EXPECT_EQ(run.err, QString(c.err).replace("PASSWORD", line.files.password));
    }
}

// We know the port, not the board. Behind a port whose last board's App2 download did not finish,
// a board that waits in its bootloader reports nothing: what is remembered is shown, never applied
// by itself, and only the user's word (--layout, --resume) lets an image go; the board's own
// reported layout always wins. From the status reply to the flash, nothing outside the slot the
// board's real layout makes idle changes.
TEST(CliBoards, TheBoardBehindARememberedPortNeedsTheUsersWord)
{
    const SlotLayout remembered{0x4000, 0x12000};
    const SlotLayout other{0x4000, 0x14000};  // another product: its App1 reaches over 0x12000
    struct Case {
        const char* name;
        SlotLayout layout;  // the board's own
        devsim::Program startsIn;
        bool rememberApp2;  // the port remembers an unfinished App2 download on the remembered layout
        QStringList args;   // after download --port b1 --password P
        int exitCode;
        QString err;          // the start of stderr
        quint32 written = 0;  // the slot start written on success
    };
    const auto bootloader = devsim::Program::Bootloader;
    const auto application = devsim::Program::UpdateApplication;
    const std::vector<Case> cases = {
        {"another board, no word", other, bootloader, true, {"--image", "APP2"}, 1,
         "Error: The device reports no slots (it waits in its bootloader). Remembered for this port: App2's download "
         "of "},
        {"another board, its layout: the image at 0x12000 lies inside its App1", other, bootloader, true,
         {"--image", "APP2", "--layout", "0x4000,0x14000"}, 1,
         "Error: No application runs, and the image starts at 0x12000, which is neither App1's start 0x4000 nor App2's "
         "start 0x14000; nothing will be written.\n"},
        {"another board, its layout and an image for its App2", other, bootloader, true,
         {"--image", "OTHER2", "--layout", "0x4000,0x14000"}, 0, "", 0x14000},
        // The layout given says it is another board: the remembered download is set aside, aloud.
        {"the remembered layout given, an image for App1", remembered, bootloader, true,
         {"--image", "APP1", "--layout", "0x4000,0x12000"}, 0,
         "Warning: The layout given says this is another board, so the unfinished download remembered for this port "
         "is set aside: App2's download of ",
         0x4000},
        {"the remembered board, resumed", remembered, bootloader, true, {"--image", "APP1", "--image", "APP2", "--resume"},
         0, "", 0x12000},
        {"nothing remembered, no word", remembered, bootloader, false, {"--image", "APP2"}, 1,
         "Error: The device reports no slots (it waits in its bootloader), and nothing is remembered for this port; "
         "nothing will be written.\nGive its slot starts with --layout APP1,APP2.\n"},
        {"nothing remembered, resumed", remembered, bootloader, false, {"--image", "APP2", "--resume"}, 1,
         "Error: Nothing is remembered for this port to go on with; nothing will be written.\n"},
        // A board that reports its layout decides; a layout given must be that one.
        {"a reported layout and another given", remembered, application, false,
         {"--image", "APP2", "--layout", "0x4000,0x14000"}, 1,
         "Error: The board reports App1 at 0x4000 and App2 at 0x12000, not the layout given (App1 at 0x4000 and App2 "
         "at 0x14000); nothing will be written.\n"},
        {"a reported layout and the same given", remembered, application, false,
         {"--image", "APP2", "--layout", "0x4000,0x12000"}, 0, "", 0x12000},
        // Usage errors, told on the program's own stderr (not the console's) before any port is opened.
        {"not a layout", remembered, bootloader, false, {"--image", "APP2", "--layout", "0x12000,0x4000"}, 2, ""},
        {"both words", remembered, bootloader, false, {"--image", "APP2", "--layout", "0x4000,0x12000", "--resume"}, 2,
         ""},
        {"the old option", remembered, bootloader, false, {"--image", "APP2", "--slot-start", "0x12000"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionLine line;
        const QString other2 = line.files.files.write("other2.txt", test::imageText("14000", 40));
        devsim::DeviceConfig config = test::boardConfig(0x01);
        config.app1Address = c.layout.app1;
        config.app2Address = c.layout.app2;
        config.startsIn = c.startsIn;
        devsim::Device& board = line.add("b1", config);
        // The board's own App1, the last good application.
        QByteArray before(0x20000, '\xFF');
        for (quint32 at = c.layout.app1; at < c.layout.app2; ++at)
            before[at] = char(0xA5 ^ (at & 0xFF));
        board.flash().program(0, before);
        if (c.rememberApp2) {
            BoardRecordFile records(line.files.files.path() + "/boards.json");
            RecordingLogSink problems;
            records.store(boardKey("b1"),
                          {remembered, UnfinishedDownload{RunningApp::App2, line.files.app2, 0x12000, 0x12280, remembered,
                                                          QDateTime::currentDateTimeUtc()}},
                          problems);
        }
        QStringList args{"download", "--port", "b1", "--password", line.files.password};
        for (const QString& arg : c.args)
            args << (arg == "APP1" ? line.files.app1 : arg == "APP2" ? line.files.app2 : arg == "OTHER2" ? other2 : arg);
        const CliRun run = line.run(args);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_EQ(run.err.left(c.err.size()), c.err) << run.err.toStdString();
        const QByteArray after = board.flash().read(0, 0x20000);
        if (c.exitCode != 0) {
            EXPECT_EQ(board.received().toHex(), c.exitCode == 2 ? "" : "55");
            EXPECT_TRUE(after == before) << "the flash changed";
            continue;
        }
        // The slot written holds the image; App1 and every sector the erase did not reach are as before.
        EXPECT_TRUE(after.mid(c.written, 640) == test::boardImageBytes());
        const quint32 erasedEnd = (c.written + 640 + config.sectorSize - 1) / config.sectorSize * config.sectorSize;
        EXPECT_TRUE(after.left(c.written) == before.left(c.written)) << "below the slot written";
        EXPECT_TRUE(after.mid(erasedEnd) == before.mid(erasedEnd)) << "above the range erased";
    }
}

// A board whose App1 ran comes back waiting in its bootloader, reporting no slots: --resume applies
// what is remembered for the port only to the slot that did not run, whether a status query alone
// saw App1 run or an App2 download stopped after the wake-up, before its erase; an image for App1,
// the application that ran last, is refused and App1 stays as it was.
TEST(CliBoards, ResumeNeverWritesTheSlotThatRanLast)
{
    enum class Before { statusQuery, passwordRefusedAfterWakeUp };
    struct Case {
        const char* name;
        Before before;
        QStringList images;   // APP1, APP2
        int exitCode;
        QString err;          // the start of stderr
        quint32 written = 0;  // the slot start written on success
    };
    const QString ranLast = "Error: App1 ran last on the board remembered for this port, so only App2 at 0x12000 may "
                            "be written; the image starts at 0x4000, App1's start: writing it would erase the "
                            "application that is kept. Nothing will be written.\n";
    // The download's entry is noted before the wake-up, and decides.
    const QString unfinished = "Error: The last download to App2 on this board did not finish, and the image starts at "
                               "0x4000, not at App2's start 0x12000; writing it would erase App1, the application that "
                               "is kept. Nothing will be written.\n";
    const std::vector<Case> cases = {
        {"status seen, image for App1", Before::statusQuery, {"APP1"}, 1, ranLast},
        {"status seen, image for App2", Before::statusQuery, {"APP2"}, 0, "", 0x12000},
        {"status seen, both images: App2's chosen", Before::statusQuery, {"APP1", "APP2"}, 0, "", 0x12000},
        {"App2 stopped after the wake-up, image for App1", Before::passwordRefusedAfterWakeUp, {"APP1"}, 1, unfinished},
        {"App2 stopped after the wake-up, image for App2", Before::passwordRefusedAfterWakeUp, {"APP2"}, 0, "",
         0x12000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductionLine line;
        devsim::Device& board = line.add("b1");
        QByteArray app1;
        for (quint32 at = 0x4000; at < 0x12000; ++at)
            app1 += char(0xA5 ^ (at & 0xFF));
        board.flash().program(0x4000, app1);
        if (c.before == Before::statusQuery) {
            ASSERT_EQ(line.run({"status", "--port", "b1"}).exitCode, 0);
            // The same board, back in its fixture in its bootloader.
            devsim::DeviceConfig bootloader = test::boardConfig();
            bootloader.startsIn = devsim::Program::Bootloader;
            board.putIn(bootloader);
            board.flash().program(0x4000, app1);
        } else {
            board.setFaults({{devsim::Fault::Kind::ForceAck, 1, 0x52}});
            ASSERT_EQ(line.download({"b1"}, {"--no-confirm"}).exitCode, 1);
            ASSERT_EQ(board.program(), devsim::Program::Bootloader);
        }
        const qsizetype sentBefore = board.received().size();
        QStringList args{"download", "--port", "b1", "--password", line.files.password, "--resume"};
        for (const QString& image : c.images)
            args << "--image" << (image == "APP1" ? line.files.app1 : line.files.app2);
        const CliRun run = line.run(args);

        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_EQ(run.err.left(c.err.size()), c.err) << run.err.toStdString();
        EXPECT_TRUE(board.flash().read(0x4000, 0x12000 - 0x4000) == app1) << "App1, which ran last, changed";
        if (c.exitCode != 0) {
            EXPECT_EQ(board.received().mid(sentBefore).toHex(), "55") << "only the status query";
            continue;
        }
        EXPECT_EQ(board.flash().read(c.written, 640), test::boardImageBytes());
    }
}

// A download that stopped after the erase is remembered for the board, and status shows it.
TEST(CliBoards, StatusShowsWhatIsRememberedOfTheBoard)
{
    ProductionLine line;
    // Packet 4 is the second one that programs, after the password, the erase and the first piece
    // of the image, so the slot is left half written.
    line.add("b1").setFaults({{devsim::Fault::Kind::ForceStatus, 4, 0x01}});
    // The rest reads what this failed run has stored, so there is no point in going on if it did
    // not fail.
    ASSERT_EQ(line.download({"b1"}).exitCode, 1);

    const CliRun status = line.run({"status", "--port", "b1"});
    // An unfinished download is reported but does not count as a failure of status.
    EXPECT_EQ(status.exitCode, 0);
    // The path is escaped and just the time is left open. The match ends at the end of the output,
    // so the note must be its last line.
    const QRegularExpression remembered(R"(\nRemembered for this port: App2's download of )" +
                                        QRegularExpression::escape(line.files.app2) +
                                        R"( \(0x12000–0x12280\) did not finish at \d\d:\d\d on a board with App1 at )"
                                        R"(0x4000 and App2 at 0x12000\.\n$)");
    EXPECT_TRUE(remembered.match(status.out).hasMatch()) << status.out.toStdString();

    const CliRun json = line.run({"status", "--json", "--port", "b1"});
    const QJsonObject record = jsonByPort(json.out).value("b1").value("record").toObject();
    // The layout is stored next to the unfinished download, as the board reported it before the
    // erase.
    EXPECT_EQ(record.value("layout").toObject(), (QJsonObject{{"app1", "0x4000"}, {"app2", "0x12000"}}));
    EXPECT_EQ(record.value("unfinished").toObject().value("slot"), "App2");
    EXPECT_EQ(record.value("unfinished").toObject().value("image"), line.files.app2);
}

// A port name from outside can forge no log line.
TEST(CliBoards, APortNameIsShownWithItsControlCharactersEscaped)
{
    ProductionLine line;
    // Shown as it is, the part after the newline would look like a line of the program's own log.
    const QString forged = "b1\nApp2 is running. Operation success!";
    line.add(forged);
    const CliRun run = line.run({"status", "--port", forged});
    // The newline appears as the four characters \x0a, so the whole name stays on one line. The
    // port is still opened by its real name.
    EXPECT_TRUE(run.out.startsWith("Find NUVR COM port:b1\\x0aApp2 is running. Operation success!\n"))
        << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("\nApp2 is running. Operation success!"));
}

// A trace file that is one of the inputs, by any name, would destroy it: refused before anything is
// opened for writing.
TEST(CliBoards, ATraceFileThatIsAnInputIsRefused)
{
    ProductionLine line;
    devsim::Device& board = line.add("b1");
    const QString link = line.files.files.path() + "/trace-link.txt";
    ASSERT_TRUE(QFile::link(line.files.app2, link));
    // Both inputs are read before the loop, so each run is measured against the contents they had
    // at the start.
    const QByteArray password = test::readFile(line.files.password);
    const QByteArray image = test::readFile(line.files.app2);
    // Three ways to name an input: its plain path, a symbolic link to the image, and a detour
    // through the parent folder back to the password file. Comparing the texts of the paths would
    // catch only the first.
    for (const QString& trace : {line.files.password, link, line.files.files.path() + "/../" +
                                                                QFileInfo(line.files.files.path()).fileName() +
                                                                "/password.txt"}) {
        SCOPED_TRACE(trace.toStdString());
        const CliRun run = line.run({"download", "--image", line.files.app2, "--password", line.files.password,
                                     "--port", "b1", "--trace", trace});
        // Refused as a usage error. The inputs are read again after each run, since opening one
        // for writing would already have emptied it, and the board must not have received a byte.
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(test::readFile(line.files.password), password);
        EXPECT_EQ(test::readFile(line.files.app2), image);
        EXPECT_TRUE(board.received().isEmpty());
    }
}

}  // namespace
}  // namespace pellidor
