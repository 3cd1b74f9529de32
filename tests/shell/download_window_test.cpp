// The main window's download controls end to end against the device stand-in in the same
// process: status query, the two choices and the download as the user clicks them, and the
// state the window keeps between the clicks.
#include "download_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using test::buttonNamed;
using test::DownloadWindow;
using test::kApp1Report;
using test::kLine;

TEST(DownloadWindow, RunsTheWholeDownloadWithControlsHeldAndProgressShown)
{
    DownloadWindow w;
    w.checkStatus();
    w.chooseImage(w.path("app2.txt"));
    w.choosePassword(w.path("password.txt"));
    EXPECT_EQ(w.f.app->entry->text(), w.path("app2.txt"));

    // Look at the window each time the download sends: its thread comes to a call meanwhile.
    auto* progress = w.f.window.findChild<QProgressBar*>();
    bool controlsHeld = true;
    bool windowLive = true;
    int writes = 0;
    int progressSeen = 0;
    const auto ports = std::make_shared<test::WatchedPorts>(w.probe.ports, [&](const QByteArray&) {
        ++writes;
        windowLive = test::onWindowThread(&w.f.window, [&] {
            QPushButton* cancel = buttonNamed(w.f.window, "Cancel");
            controlsHeld = controlsHeld && progress->isVisible() && cancel && cancel->isEnabled() &&
                           !buttonNamed(w.f.window, "Clear")->isEnabled() && !w.f.app->entry->isEnabled();
            progressSeen = progress->value();
        }) && windowLive;
    });
    w.f.services.UART_S.setLinkOpener(ports);
    const QString log = w.click("Download");

    // The download runs on the worker thread: the window handles its events while the device is
    // talked to, so it repaints, shows the lines as they come and takes Cancel.
    EXPECT_TRUE(windowLive);
    EXPECT_GT(writes, 5);
    EXPECT_TRUE(controlsHeld);
    EXPECT_EQ(progressSeen, progress->maximum()) << "every program packet counted before the start packet";
    EXPECT_TRUE(log.startsWith("Find NUVR COM port:devsim0\n"));
    EXPECT_TRUE(log.contains("-----------Download finished!----------\n"));
    // The start confirmation follows, as on the command line.
    EXPECT_TRUE(log.endsWith("-----------Download finished!----------\nConfirm that the new App2 image starts (up to "
                             "10 s).\nConfirmed: App2 is running from 0x12000.\n"))
        << log.toStdString();
    EXPECT_EQ(w.probe.device.flash().read(0x12000, 480), QByteArray::fromHex(kLine.repeated(30)));
    EXPECT_TRUE(w.f.app->entry->text().isEmpty());
    EXPECT_EQ(w.f.app->entry1->text(), w.path("password.txt"));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(w.downloadButton()->isEnabled()) << "the image is used up";
    EXPECT_FALSE(w.state().image);
    EXPECT_TRUE(w.state().password) << "the password stays chosen";

    // A new download needs a new status query and image choice.
    EXPECT_EQ(w.chooseImage(w.path("app1.txt")), "Error: Please check the app status first.\n");
    EXPECT_FALSE(w.downloadButton()->isEnabled());
    EXPECT_EQ(w.downloadButton()->toolTip(), "Choose the application firmware file first.");
}

TEST(DownloadWindow, AFailedDownloadKeepsBothChoicesSoDownloadCanBePressedAgain)
{
    devsim::DeviceConfig wrongPassword;
    wrongPassword.password = QByteArray(32, '\x01');
    DownloadWindow w(wrongPassword);
    w.checkStatus();
    w.chooseImage(w.path("app2.txt"));
    w.choosePassword(w.path("password.txt"));
    EXPECT_TRUE(w.click("Download").endsWith(
        "Send package successfully!\nError: BSL password error!\nThe password sent was the one in " +
        w.path("password.txt") + "; give the password file made for this board's configuration.\n"));
    EXPECT_TRUE(w.state().image);
    EXPECT_EQ(w.f.app->entry->text(), w.path("app2.txt"));

    // Still in its bootloader, the device answers the status query with 0x51 alone: the window asks
    // whether it is the board remembered for the port, whose App2 download (noted before the
    // wake-up) did not finish; Cancel (the default) writes nothing, and "This is that board" lets
    // that download tell the image's slot; the path without wake-up follows.
    qsizetype sentBefore = w.received().size();
    EXPECT_TRUE(w.click("Download").endsWith(
        "Error: The device reports no slots and none were given; nothing will be written.\n"));
    EXPECT_EQ(w.received().mid(sentBefore).toHex(), "55");
    ASSERT_EQ(w.f.questions.asked.size(), 2);
    EXPECT_TRUE(w.f.questions.asked[0].startsWith(
        "The device waits in its bootloader and reports no slots. Remembered for this port: App2's download of " +
        w.path("app2.txt") + " (0x12000–0x121e0) did not finish at "))
        << w.f.questions.asked[0].toStdString();
    EXPECT_TRUE(w.state().image) << "the image stays chosen";

    w.f.questions.answers = {true};
    sentBefore = w.received().size();
    EXPECT_TRUE(w.click("Download").contains(
        "Status checked again: the device reports no slots; the image goes into App2 at 0x12000, where the last download "
        "did not finish.\nBootloader is running.\nSend the password...\n"));
    EXPECT_EQ(w.received().mid(sentBefore, 3).toHex(), "551180");
}

// The probe moved to another board between the image choice and Download: that board runs the
// slot the image was chosen for, and it receives nothing after the status query.
TEST(DownloadWindow, ABoardSwappedBeforeDownloadGetsNothingButTheStatusQuery)
{
    DownloadWindow w;
    w.checkStatus();
    w.chooseImage(w.path("app2.txt"));
    w.choosePassword(w.path("password.txt"));
    devsim::DeviceConfig app2Runs;
    app2Runs.runningSlot = 0x02;
    devsim::Device other(app2Runs);
    w.probe.ports->add(test::InProcessProbe::kPort, other);

    EXPECT_TRUE(w.click("Download").endsWith("Error: App2 now runs on this board; the chosen image is for App2.\n"));
    EXPECT_EQ(other.received().toHex(), "55");
    EXPECT_EQ(other.flash().read(0x12000, 16), QByteArray(16, '\xff'));
    EXPECT_FALSE(w.state().image) << "the image is chosen no more";
    EXPECT_TRUE(w.f.app->entry->text().isEmpty());
    EXPECT_FALSE(w.downloadButton()->isEnabled());
}

// The board whose App1 was seen running comes back waiting in its bootloader: "This is that board"
// lets only App2 be written, as --resume does; an image for App1, which ran last, is refused.
TEST(DownloadWindow, TheBoardRememberedTakesNoImageForTheSlotThatRanLast)
{
    DownloadWindow w;
    w.checkStatus();
    devsim::DeviceConfig bootloader;
    bootloader.startsIn = devsim::Program::Bootloader;
    w.probe.device.putIn(bootloader);
    const QByteArray app1(0x400, '\x5A');
    w.probe.device.flash().program(0x4000, app1);

    EXPECT_TRUE(w.checkStatus().endsWith("No App is running.\n"));
    w.f.questions.answers = {true};
    EXPECT_TRUE(w.chooseImage(w.path("app1.txt"))
                    .endsWith("Error: App1 ran last on the board remembered for this port, so only App2 at 0x12000 may "
                              "be written; the image starts at 0x4000, App1's start: writing it would erase the "
                              "application that is kept. Nothing will be written.\n"));
    ASSERT_EQ(w.f.questions.asked.size(), 1);
    EXPECT_TRUE(w.f.questions.asked[0].contains(
        "Remembered for this port: A board with App1 at 0x4000 and App2 at 0x12000 was met here; App1 ran on it. Is "
        "this that board?"))
        << w.f.questions.asked[0].toStdString();
    EXPECT_FALSE(w.state().image);

    w.checkStatus();
    w.f.questions.answers = {true};
    w.chooseImage(w.path("app2.txt"));
    ASSERT_TRUE(w.state().image);
    w.choosePassword(w.path("password.txt"));
    EXPECT_TRUE(w.click("Download").contains("Status checked again: the device reports no slots; the image goes into "
                                             "App2 at 0x12000, as remembered for this port.\n"));
    EXPECT_EQ(w.probe.device.flash().read(0x12000, 480), QByteArray::fromHex(kLine.repeated(30)));
    EXPECT_EQ(w.probe.device.flash().read(0x4000, 0x400), app1);
}

// A board met for the first time in its bootloader reports no slots: only the user can say where its
// slots start, and Cancel, the default, chooses nothing; a layout that is none is refused.
TEST(DownloadWindow, ABoardWithoutSlotsTakesAnImageOnlyInTheLayoutTheUserGives)
{
    devsim::DeviceConfig bootloader;
    bootloader.startsIn = devsim::Program::Bootloader;
    DownloadWindow w(bootloader);
    const QString where = "The device waits in its bootloader and reports no slots. Where do its App1 and App2 start? "
                          "(for example 0x4000,0x12000)";
    EXPECT_TRUE(w.checkStatus().endsWith("No App is running.\n"));
    EXPECT_TRUE(w.chooseImage(w.path("app2.txt"))
                    .endsWith("Error: The device reports no slots and none were given; nothing will be written.\n"));
    EXPECT_EQ(w.f.questions.asked, QStringList{where}) << "nothing is remembered: only the starts are asked for";
    EXPECT_FALSE(w.state().image);

    w.checkStatus();
    w.f.questions.texts = {"0x12000,0x4000"};
    EXPECT_TRUE(w.chooseImage(w.path("app2.txt"))
                    .endsWith("Error: \"0x12000,0x4000\" is not the starts of App1 and App2 with App1 below App2, such "
                              "as 0x4000,0x12000; nothing will be written.\n"));
    EXPECT_FALSE(w.state().image);

    w.checkStatus();
    w.f.questions.texts = {"0x4000,0x12000"};
    w.chooseImage(w.path("app2.txt"));
    ASSERT_TRUE(w.state().image);
    w.choosePassword(w.path("password.txt"));
    EXPECT_TRUE(w.click("Download").contains("Status checked again: the device reports no slots; the image goes into "
                                             "App2 at 0x12000, in the layout given for this board.\nBootloader is "
                                             "running.\n"));
    EXPECT_EQ(w.probe.device.flash().read(0x12000, 480), QByteArray::fromHex(kLine.repeated(30)));
}

TEST(DownloadWindow, AFailureThatEscapesAHandlerIsLoggedAndTheWindowStaysUsable)
{
    DownloadWindow w;
    w.f.services.UART_S.setPortLister(FixedPortLister::probeAt("/dev/no-such-port"));
    w.checkStatus();
    const std::vector<LogLine> runs = w.f.app->textlog->taggedRuns();
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().tag, tag::error);
    EXPECT_TRUE(runs.back().text.startsWith("Error: cannot open serial port /dev/no-such-port")) << runs.back().text.toStdString();
    EXPECT_TRUE(w.f.app->textlog->isReadOnly());

    w.probe.attach(w.f.services.UART_S);
    EXPECT_TRUE(w.checkStatus().endsWith(kApp1Report));
    ASSERT_TRUE(w.state().status());
    EXPECT_EQ(w.state().status()->app_flag(), "5101004000012000");
}

TEST(DownloadWindow, TypedPathsAreIgnored)
{
    DownloadWindow w;
    w.f.app->entry->setText(w.path("app2.txt"));
    w.f.app->entry1->setText(w.path("password.txt"));
    EXPECT_FALSE(w.downloadButton()->isEnabled());
    w.f.app->download();
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("Error: please choose all files above!\n"));
}

// An entry takes no typing, so it never shows a path other than the file chosen; that path can
// still be selected and copied.
TEST(DownloadWindow, AnEntryTakesNoTypedTextAndItsPathCanBeCopied)
{
    DownloadWindow w;
    w.chooseAll();
    for (QLineEdit* entry : {w.f.app->entry, w.f.app->entry1}) {
        const QString chosen = entry->text();
        ASSERT_FALSE(chosen.isEmpty());
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_End);
        QTest::keyClicks(entry, "/../other.txt");
        QTest::keyClick(entry, Qt::Key_Backspace);
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(entry, Qt::Key_Delete);
        EXPECT_EQ(entry->text(), chosen);
        QGuiApplication::clipboard()->clear();
        entry->selectAll();
        QTest::keyClick(entry, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), chosen);
    }
    EXPECT_TRUE(w.downloadButton()->isEnabled());
}

TEST(StatusQuery, EachQueryReportsAndTheLatestStaysUnlessNoPortIsFound)
{
    DownloadWindow w;
    EXPECT_TRUE(w.checkStatus().endsWith(kApp1Report));
    w.probe.device.setRunningSlot(0x02);
    EXPECT_TRUE(w.checkStatus().endsWith(") firmware to download.\n"));
    ASSERT_TRUE(w.state().status());
    EXPECT_EQ(w.state().status()->app_flag(), "5102004000012000");
    EXPECT_EQ(w.received().toHex(), "5555");

    w.f.services.UART_S.setPortLister(std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{"COM1", "Communications Port"}}));
    EXPECT_EQ(w.checkStatus(), "Error: Can not find NUVR COM port!\nConnect the probe, or choose the port under "
                               "MoreOption > Serial port.\n");
    ASSERT_TRUE(w.state().status()) << "a query that finds no port leaves the status alone";
    EXPECT_EQ(w.state().status()->app_flag(), "5102004000012000");
}

TEST(ImageChoice, FollowsTheStatusAndTheIdleSlot)
{
    using devsim::Fault;
    struct Case {
        const char* name;
        bool queried;
        quint8 runningSlot;
        std::vector<Fault> statusFaults;
        QString image;
        QStringList lines;  // "%1" stands for the image's path
        bool chosen;
        bool statusKept;
    };
    const std::vector<Case> cases = {
        {"no status yet", false, 0x01, {}, "app2.txt", {"Error: Please check the app status first.\n"}, false, false},
        {"App1 runs, image for App2", true, 0x01, {}, "app2.txt", {"Choose a firmware file at:%1\n"}, true, false},
        {"App1 runs, image for App1", true, 0x01, {}, "app1.txt",
         {"Choose a firmware file at:%1\n", "Error: Start address not from 0x12000.\n",
          "App1 runs on this board, so the image must be built for App2, which starts at 0x12000.\n"},
         false, true},
        {"App2 runs, image for App1", true, 0x02, {}, "app1.txt", {"Choose a firmware file at:%1\n"}, true, false},
        {"no application runs", true, 0x00, {}, "app1.txt", {"Choose a firmware file at:%1\n"}, true, false},
        {"no status reply", true, 0x01, {{Fault::Kind::Silent}}, "app2.txt",
         {"Error: Please check the app status first.\n"}, false, false},
        // A reply that is not a status reply leaves no status to act on.
        {"garbled status reply", true, 0x01, {{Fault::Kind::GarbleAnswer, 0, 0}}, "app2.txt",
         {"Error: Please check the app status first.\n"}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devsim::DeviceConfig config;
        config.runningSlot = c.runningSlot;
        DownloadWindow w(config);
        w.probe.device.setFaults(c.statusFaults);
        if (c.queried)
            w.checkStatus();
        const QString path = w.path(c.image);
        const QString log = w.chooseImage(path);

        const bool chooserShown = w.f.chooser.files.empty();
        EXPECT_EQ(log, c.lines.join("").arg(path));
        EXPECT_EQ(w.state().image.has_value(), c.chosen);
        EXPECT_EQ(w.state().status().has_value(), c.statusKept);
        EXPECT_EQ(chooserShown, c.lines.first().startsWith("Choose")) << "no chooser without a status";
        EXPECT_EQ(w.f.app->entry->text(), c.chosen ? path : QString()) << "the entry shows an accepted image alone";
        EXPECT_EQ(w.received().toHex(), c.queried ? "55" : "");
    }
}

TEST(ImageChoice, AnotherChoiceNeedsAnotherQueryOnlyAfterAnAcceptedImage)
{
    DownloadWindow w;
    w.checkStatus();
    EXPECT_TRUE(w.chooseImage(w.path("app1.txt")).contains("Error: Start address not from 0x12000.\n"));
    EXPECT_EQ(w.chooseImage(""), "Error: Please choose a firmware file.\n");
    EXPECT_FALSE(w.state().image);
    EXPECT_EQ(w.chooseImage(w.path("app2.txt")), "Choose a firmware file at:" + w.path("app2.txt") + "\n");
    EXPECT_TRUE(w.state().image);
    EXPECT_EQ(w.chooseImage(w.path("app2.txt")), "Error: Please check the app status first.\n");
    EXPECT_TRUE(w.state().image) << "the refused choice leaves the accepted image alone";
}

TEST(ImageChoice, CancelForgetsTheImageAndKeepsTheStatus)
{
    DownloadWindow w;
    w.checkStatus();
    w.chooseImage(w.path("app2.txt"));
    w.checkStatus();
    EXPECT_EQ(w.chooseImage(""), "Error: Please choose a firmware file.\n");
    EXPECT_FALSE(w.state().image);
    EXPECT_TRUE(w.f.app->entry->text().isEmpty());
    ASSERT_TRUE(w.state().status());
    EXPECT_EQ(w.state().status()->app_flag(), "5101004000012000");
    EXPECT_EQ(w.f.chooser.titles.last(), "Choose a firmware file");
    // The first chooser starts in "c:" (the home folder where there is none), a later one in the
    // folder of the file chosen last.
    // The specified filter first, then every image format.
    const QString filters = "|textfile|.txt|All images|*.txt *.hex *.ihex *.ihx *.srec *.s19 *.s28 *.s37 *.mot *.elf *.axf *.out";
    EXPECT_EQ(w.f.chooser.filters.first(), "c:" + filters);
    EXPECT_EQ(w.f.chooser.filters.last(), w.dir.path() + filters);
}

TEST(PasswordChoice, ReadsThePasswordOrSaysWhyNot)
{
    DownloadWindow w;
    const QString good = w.path("password.txt");
    const QString tooShort = w.path("short.txt");
    struct Case {
        QString answer;
        QString log;
        bool whole;  // false: the log only begins with it
        bool chosen;
    };
    const QString chose = QStringLiteral("Choose a password file at:");
    const QString noPassword = QStringLiteral("Error: Password format is not correct!\n");
    const QString which = QStringLiteral("choose the password file made for this board's configuration "
                                         "(BSL_Password_<version>.txt, as \"-----Generate-----\" writes it).\n");
    const QString image = w.path("app2.txt");
    const QString notes = w.path("notes.txt");
    test::writeFile(notes, "the password is in the other file\n");
    const std::vector<Case> cases = {
        {good, chose + good + "\n", true, true},
        {"", "Error: Please choose a password file.\nError: Password format is not correct!\n", true, false},
        {good, chose + good + "\n", true, true},
        {tooShort, chose + tooShort + "\n" + noPassword + "The \"@password\" line of " + tooShort +
                       " is not followed by the 32 bytes of a password; " + which, true, false},
        {good, chose + good + "\n", true, true},
        {w.path("nothex.txt"), chose + w.path("nothex.txt") + "\nError: ", false, false},
        // The image chosen in the password's place, as its refusal says of a password file chosen as the image.
        {image, chose + image + "\n" + noPassword + image + " is an application image (TXT image), not a password "
                    "file; " + which, true, false},
        {notes, chose + notes + "\n" + noPassword + notes + " has no \"@password\" line, which a password file "
                    "begins with; " + which, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const QString log = w.choosePassword(c.answer);
        EXPECT_EQ(w.f.app->entry1->text(), c.chosen ? c.answer : QString()) << "the entry shows an accepted file alone";
        if (c.whole)
            EXPECT_EQ(log, c.log);
        else
            EXPECT_TRUE(log.startsWith(c.log)) << log.toStdString();
        EXPECT_EQ(w.state().password.has_value(), c.chosen);
        // The error line stays red, the reason after it is as the other hints are.
        const auto runs = w.f.app->textlog->taggedRuns();
        if (!c.chosen && c.whole && c.answer != "")
            EXPECT_EQ(runs.back().tag, tag::normal);
    }
    EXPECT_EQ(w.f.chooser.titles.last(), "Choose a password file");
    EXPECT_EQ(w.f.chooser.filters.first(), "c:|textfile|.txt");
    EXPECT_EQ(w.f.chooser.filters.last(), w.dir.path() + "|textfile|.txt");
}

TEST(DownloadWindow, NeedsBothFilesAndAProbe)
{
    struct Case {
        const char* name;
        bool image;
        bool password;
        QString tooltip;  // Download's, which says what is missing
    };
    const std::vector<Case> cases = {
        {"neither file", false, false, "Choose the application firmware file and the password file first."},
        {"only the image", true, false, "Choose the password file first."},
        {"only the password", false, true, "Choose the application firmware file first."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DownloadWindow w;
        w.checkStatus();
        if (c.image)
            w.chooseImage(w.path("app2.txt"));
        if (c.password)
            w.choosePassword(w.path("password.txt"));
        EXPECT_FALSE(w.downloadButton()->isEnabled());
        EXPECT_EQ(w.downloadButton()->toolTip(), c.tooltip);
        w.f.app->download();  // the handler refuses on its own too
        EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("Error: please choose all files above!\n"));
        EXPECT_EQ(w.received().toHex(), "55");
    }

    DownloadWindow w;
    w.checkStatus();
    w.chooseImage(w.path("app2.txt"));
    w.choosePassword(w.path("password.txt"));
    w.f.services.UART_S.setPortLister(std::make_shared<FixedPortLister>(QList<SerialPortEntry>{{"COM1", "Communications Port"}}));
    EXPECT_TRUE(w.downloadButton()->isEnabled());
    EXPECT_TRUE(w.downloadButton()->toolTip().isEmpty());
    EXPECT_EQ(w.click("Download"),
              "Error: Can not find NUVR COM port!\nConnect the probe, or choose the port under MoreOption > Serial port.\n");
    EXPECT_EQ(w.received().toHex(), "55");
    EXPECT_TRUE(w.state().image);
}

}  // namespace
}  // namespace pellidor

namespace pellidor {
namespace {

// "MoreOption" > "Skip blank flash": off by default and kept for the next run; on, an image chosen
// leaves its blank lines unsent, and the slot, which held old data, holds the image all the same.
TEST(DownloadWindow, SkipBlankFlashLeavesBlankLinesUnsentAndIsKept)
{
    const QByteArray blank = QByteArray("FF ").repeated(16) + "\n";
    const QByteArray lines = test::kLine.repeated(2) + blank.repeated(24) + test::kLine;
    const QByteArray flash = QByteArray::fromHex(lines);
    const quint32 blankLine = 0x12000 + 0x20;
    QTemporaryDir settings;
    const QString settingsFile = settings.filePath("Pellidor.ini");
    QByteArray wire[2];
    for (const bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipping" : "sending every line");
        test::DownloadWindow w({}, settingsFile);
        EXPECT_EQ(w.f.app->skipBlankOption->isChecked(), skip) << "off at first, then as left by the last run";
        ASSERT_EQ(w.probe.device.flash().program(0x12000, QByteArray(flash.size(), '\x5A')), 0);
        test::writeFile(w.path("tail.txt"), "@12000\n" + lines + "q\n");
        w.checkStatus();
        w.chooseImage(w.path("tail.txt"));
        w.choosePassword(w.path("password.txt"));
        if (skip) {
            // Turned off and on again after the choice: the chosen image keeps its packets, and says so.
            w.f.app->skipBlankOption->trigger();
            w.f.app->skipBlankOption->trigger();
            EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith(
                "Blank lines are left out of the next image chosen; choose the image again to leave them out of "
                "this one.\n"));
        }
        const QString log = w.click("Download");
        EXPECT_TRUE(log.contains("-----------Download finished!----------\n")) << log.toStdString();
        EXPECT_EQ(w.probe.device.flash().read(0x12000, flash.size()).toHex(), flash.toHex());
        EXPECT_EQ(w.probe.device.flash().programmed(blankLine), !skip) << "a blank line erased, not programmed";
        wire[skip] = w.received();
        if (!skip)
            w.f.app->skipBlankOption->trigger();  // on for the next run
    }
    EXPECT_LT(wire[1].size() * 3, wire[0].size());
}

}  // namespace
}  // namespace pellidor
