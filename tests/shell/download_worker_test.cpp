// The download on the worker thread, as the user meets it: the window stays live, Cancel and Esc
// stop the download at the next exchange, closing the window during a download asks first, nothing
// clicked meanwhile is acted on afterwards, and the start confirmation follows a finished download.
#include "bootloader/bsl_pack.h"
#include "download/download_session.h"
#include "download_window.h"

#include <QMouseEvent>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

using test::buttonNamed;
using test::DownloadWindow;
using test::kLine;

// The interruption line, and the window's hint of how to finish the download.
const QString kInterrupted = QStringLiteral(
    "Error: Interrupted; the device may be left in its bootloader.\n"
    "Press Download again to finish it; if the board then reports no slots, answer that it is the board remembered.\n");

// Watches a download for its program packets: `atPacket` runs on the window's thread when the
// download is about to send program packet n (counted from 1), and waits there until it has run.
class PacketWatch {
public:
    explicit PacketWatch(DownloadWindow& w) : w_(w), packets_(w.state().image->firmware_pack) {}

    void at(int n, std::function<void()> atPacket)
    {
        n_ = n;
        atPacket_ = std::move(atPacket);
        w_.f.services.UART_S.setLinkOpener(std::make_shared<test::WatchedPorts>(w_.probe.ports, [this](const QByteArray& bytes) {
            if (sent_ < packets_.size() && bytes == packets_[sent_] && ++sent_ == n_)
                ran_ = test::onWindowThread(&w_.f.window, atPacket_);
        }));
    }
    bool ran() const { return ran_; }
    int total() const { return int(packets_.size()); }
    // What the device receives in all up to program packet n: both status queries, the probe, the
    // wake-up and the probe again, the password, the erase and packets 1 to n.
    QByteArray bytesUpTo(int n) const
    {
        QByteArray bytes = QByteArray("\x55\x55\x11\xAA\x11", 5) + w_.state().password->password_pack +
                           w_.state().image->range_erase_pack;
        for (int i = 0; i < n; ++i)
            bytes += packets_[i];
        return bytes;
    }

private:
    DownloadWindow& w_;
    QList<BslPacket> packets_;
    int n_ = 0;
    int sent_ = 0;
    std::function<void()> atPacket_;
    bool ran_ = false;
};

TEST(DownloadWorker, CancelOrEscStopsAtTheNextPacketAndDownloadAgainFinishesFromThere)
{
    struct Case {
        const char* how;
        int packet;  // Cancel is pressed while this program packet goes out
    };
    const std::vector<Case> cases = {{"Cancel", 1}, {"Cancel", 3}, {"Esc", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.how) + " at packet " + std::to_string(c.packet));
        DownloadWindow w;
        w.chooseAll();
        PacketWatch watch(w);
        ASSERT_GT(watch.total(), c.packet);
        const QByteArray expected = watch.bytesUpTo(c.packet);
        watch.at(c.packet, [&] {
            if (QLatin1String(c.how) == QLatin1String("Esc")) {
                w.f.window.activateWindow();
                QTest::keyClick(&w.f.window, Qt::Key_Escape);
            } else {
                QTest::mouseClick(buttonNamed(w.f.window, "Cancel"), Qt::LeftButton);
            }
        });
        const QString log = w.click("Download");
        ASSERT_TRUE(watch.ran());

        // The packet on the line goes out whole and is answered; none follows it.
        EXPECT_EQ(w.received().toHex(), expected.toHex());
        EXPECT_TRUE(log.endsWith("Operation success!\n" + kInterrupted)) << log.toStdString();
        EXPECT_TRUE(w.state().image) << "both files stay chosen";
        EXPECT_TRUE(w.state().password);
        EXPECT_EQ(w.f.app->entry->text(), w.path("app2.txt"));
        QPushButton* download = buttonNamed(w.f.window, "Download");
        ASSERT_NE(download, nullptr);
        EXPECT_TRUE(download->isEnabled());
        EXPECT_FALSE(w.f.window.findChild<QProgressBar*>()->isVisible());

        // The device waits in its bootloader; the user says it is the board remembered for the port,
        // whose record names the slot of the download that did not finish, and Download with the
        // same files finishes it.
        w.f.services.UART_S.setLinkOpener(w.probe.ports);
        w.f.questions.answers = {true};
        const QString again = w.click("Download");
        EXPECT_TRUE(again.contains("Status checked again: the device reports no slots; the image goes into App2 at "
                                   "0x12000, where the last download did not finish.\nBootloader is running.\n"))
            << again.toStdString();
        EXPECT_TRUE(again.endsWith("Confirmed: App2 is running from 0x12000.\n")) << again.toStdString();
        EXPECT_EQ(w.probe.device.flash().read(0x12000, 480), QByteArray::fromHex(kLine.repeated(30)));
    }
}

TEST(DownloadWorker, TheLogShowsEveryLineInTheOrderOfTheDownload)
{
    DownloadWindow w;
    w.chooseAll();
    const int packets = int(w.state().image->firmware_pack.size());
    const QString before = w.f.app->textlog->toPlainText();
    w.click("Download");
    QString expected = "Find NUVR COM port:devsim0\n"
                       "The port was found automatically: its description names the KELTOR probe.\n"
                       "Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.\n"
                       "Status checked again: App1 runs; the image goes into App2 at 0x12000.\n"
                       "Bootloader is not run, please trigger the bootloader first.\n"
                       "Send commend to wakeup the bootloader(Send 0xAA).\n"
                       "Send 0xAA successfully.\n"
                       "Bootloader is running.\n"
                       "Send the password...\n"
                       "Send package successfully!\nOperation success!\n"
                       "Erase application area:0x12000 to 0x121e0\n"
                       "Send package successfully!\nOperation success!\n"
                       "Send the firmware...\n";
    for (int i = 0; i < packets; ++i)
        expected += "Send package successfully!\nOperation success!\n";
    expected += "Send firmware successfully!\n"
                "Boot reset the device to start application ...\n"
                "-----------Download finished!----------\n"
                "Confirm that the new App2 image starts (up to 10 s).\n"
                "Confirmed: App2 is running from 0x12000.\n";
    EXPECT_EQ(w.f.app->textlog->toPlainText().mid(before.size()), expected);
    const std::vector<LogLine> runs = w.f.app->textlog->taggedRuns();
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[runs.size() - 3], (LogLine{"-----------Download finished!----------\n", tag::pass}));
    EXPECT_EQ(runs[runs.size() - 2], (LogLine{"Confirm that the new App2 image starts (up to 10 s).\n", tag::normal}));
    EXPECT_EQ(runs.back(), (LogLine{"Confirmed: App2 is running from 0x12000.\n", tag::pass}));
}

// During a download the other handlers do nothing, whether reached by a click that was queued while
// the controls were disabled or called directly; afterwards none of them acts.
TEST(DownloadWorker, NothingElseStartsOrActsWhileADownloadRunsNorAfterwards)
{
    DownloadWindow w;
    w.chooseAll();
    test::writeFile(w.path("other.txt"), "@12000\n" + kLine + "q\n");
    PacketWatch watch(w);
    const QByteArray expected = watch.bytesUpTo(watch.total());
    const qsizetype choosersBefore = w.f.chooser.titles.size();
    int logDuringCalls = -1;
    watch.at(2, [&] {
        // Clicks queued as a user makes them, on the disabled controls.
        for (const char* text : {"Check Application satus", "Choose .txt file", "Clear"}) {
            QWidget* control = buttonNamed(w.f.window, text);
            const QPointF at(control->rect().center());
            QCoreApplication::postEvent(control, new QMouseEvent(QEvent::MouseButtonPress, at, control->mapToGlobal(at),
                                                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(control, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                                 control->mapToGlobal(at), Qt::LeftButton,
                                                                 Qt::NoButton, Qt::NoModifier));
        }
        // The handlers called directly: none starts a query, a chooser or a second download.
        const qsizetype logBefore = w.f.app->textlog->toPlainText().size();
        w.f.chooser.files = {w.path("other.txt"), w.path("other.txt")};
        w.f.app->Check_app();
        w.f.app->choosefile();
        w.f.app->choosefile1();
        w.f.app->downloads().dropImage(w.path("other.txt"));
        logDuringCalls = int(w.f.app->textlog->toPlainText().size() - logBefore);
    });
    const QString log = w.click("Download");
    ASSERT_TRUE(watch.ran());
    QTest::qWait(50);  // anything still queued comes to its turn

    EXPECT_EQ(logDuringCalls, 0);
    EXPECT_EQ(w.f.chooser.titles.size(), choosersBefore) << "no chooser was shown";
    EXPECT_TRUE(log.endsWith("Confirmed: App2 is running from 0x12000.\n")) << log.toStdString();
    EXPECT_FALSE(w.f.app->textlog->toPlainText().endsWith("Get application running status.\n"));
    EXPECT_TRUE(w.f.app->textlog->toPlainText().contains("Default hardware is KELTOR on Tallyboard.")) << "not cleared";
    // The download's bytes, the start packet and the confirmation's one query: nothing after them.
    EXPECT_EQ(w.received().toHex(), (expected + BSL_Pack().start_app_pack() + QByteArray(1, '\x55')).toHex());
}

TEST(DownloadWorker, ClosingDuringADownloadAsksAndOnlyYesStopsItAndCloses)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Stop and close" : "Cancel, the default");
        DownloadWindow w;
        w.chooseAll();
        PacketWatch watch(w);
        const QByteArray expected = watch.bytesUpTo(2);
        w.f.questions.answers = {stop};
        watch.at(2, [&] { w.f.window.close(); });
        const QString log = w.click("Download");
        ASSERT_TRUE(watch.ran());
        EXPECT_EQ(w.f.questions.asked, QStringList{"A download is running. Stop it and close?"});
        if (stop) {
            EXPECT_TRUE(log.endsWith(kInterrupted)) << log.toStdString();
            EXPECT_EQ(w.received().toHex(), expected.toHex());
            EXPECT_FALSE(w.f.window.isVisible()) << "closed once the download stopped";
        } else {
            EXPECT_TRUE(log.endsWith("Confirmed: App2 is running from 0x12000.\n")) << log.toStdString();
            EXPECT_TRUE(w.f.window.isVisible());
        }
    }
}

TEST(DownloadWorker, TheStartConfirmationFollowsAFinishedDownloadUnlessTurnedOff)
{
    struct Case {
        const char* name;
        bool turnedOff;
        bool newImageFailsToBoot;
        QString end;
    };
    const std::vector<Case> cases = {
        {"on, the new image starts", false, false, "Confirmed: App2 is running from 0x12000.\n"},
        {"on, the old slot runs on", false, true, "Error: App1 still runs; the new App2 image did not start.\n"},
        {"off", true, false, "-----------Download finished!----------\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir settings;
        const QString settingsFile = settings.filePath("Pellidor.ini");
        devsim::DeviceConfig config;
        config.newImageFailsToBoot = c.newImageFailsToBoot;
        {
            DownloadWindow w(config, settingsFile);
            EXPECT_TRUE(w.f.app->confirmStartOption->isChecked()) << "on by default";
            if (c.turnedOff)
                w.f.app->confirmStartOption->trigger();
            w.chooseAll();
            EXPECT_TRUE(w.click("Download").endsWith(c.end));
        }
        // The choice is kept for the next run.
        DownloadWindow next(config, settingsFile);
        EXPECT_EQ(next.f.app->confirmStartOption->isChecked(), !c.turnedOff);
    }
}

}  // namespace
}  // namespace pellidor

namespace pellidor {
namespace {

// Runs `atStart` once on the window's thread when the download sends its first bytes (the status
// query before it), and waits there until it has run: no time of the download has passed yet.
void atFirstBytes(DownloadWindow& w, std::function<void()> atStart)
{
    auto done = std::make_shared<bool>(false);
    w.f.services.UART_S.setLinkOpener(std::make_shared<test::WatchedPorts>(w.probe.ports, [&w, atStart, done](const QByteArray&) {
        if (!*done)
            *done = test::onWindowThread(&w.f.window, atStart);
    }));
}

// A double click on Download: its second click lands on Cancel (or the hand goes to Esc), which
// takes nothing for the first half second of the download; and a second click on Download within
// half a second of one that ended starts nothing. The time is the window's clock, which passes only
// as the test says (and by the download's own pauses, which come after these clicks).
TEST(DownloadWorker, ADoubleClickNeitherCancelsTheDownloadNorStartsASecond)
{
    struct Case {
        int gapMs;      // between the two clicks
        bool stops;     // whether the second click stops the download
    };
    const std::vector<Case> cases = {{50, false}, {120, false}, {400, false}, {600, true}};
    for (const Case& c : cases) {
        for (const bool escape : {false, true}) {
            SCOPED_TRACE(std::to_string(c.gapMs) + (escape ? " ms, then Esc" : " ms, then a click on Cancel"));
            DownloadWindow w;
            w.chooseAll();
            atFirstBytes(w, [&] {
                w.f.clock.pass(c.gapMs);
                if (escape) {
                    w.f.window.activateWindow();
                    QTest::keyClick(&w.f.window, Qt::Key_Escape);
                } else {
                    QTest::mouseClick(buttonNamed(w.f.window, "Cancel"), Qt::LeftButton);
                }
            });
            const QString log = w.click("Download");
            EXPECT_EQ(log.endsWith(kInterrupted), c.stops) << log.toStdString();
            EXPECT_EQ(log.endsWith("Confirmed: App2 is running from 0x12000.\n"), !c.stops) << log.toStdString();
        }
    }

    // A download that fails keeps both files chosen, so Download is enabled again at once.
    devsim::DeviceConfig wrongPassword;
    wrongPassword.password = QByteArray(32, '\x01');
    DownloadWindow w(wrongPassword);
    w.chooseAll();
    EXPECT_TRUE(w.click("Download").contains("Error: BSL password error!\n"));
    const qint64 ended = w.f.clock.nowMs();
    const qsizetype sent = w.received().size();
    for (const int afterMs : {50, 120, 400, 600}) {
        SCOPED_TRACE(std::to_string(afterMs) + " ms after the end");
        w.f.clock.pass(int(ended + afterMs - w.f.clock.nowMs()));
        QTest::mouseClick(w.downloadButton(), Qt::LeftButton);
        const bool started = w.f.app->busy();
        w.f.waitUntilIdle();
        EXPECT_EQ(started, afterMs >= 500);
        EXPECT_EQ(w.received().size() > sent, afterMs >= 500) << "a second download only after half a second";
    }
}

// The user closes the window during a download and has not answered when the download ends: the
// question closes itself, and the window closes as an idle one does, at once.
TEST(DownloadWorker, AnOpenCloseQuestionClosesItselfWhenTheDownloadEnds)
{
    DownloadWindow w;
    w.chooseAll();
    w.f.questions.answers = {false};  // what the user would have answered: keep the download running
    w.f.questions.whileOpen = [&] { w.f.waitUntilIdle(); };
    w.f.clock.pass(1000);
    QTest::mouseClick(w.downloadButton(), Qt::LeftButton);
    ASSERT_TRUE(w.f.app->busy());
    w.f.window.close();
    EXPECT_EQ(w.f.questions.asked, QStringList{"A download is running. Stop it and close?"});
    EXPECT_EQ(w.f.questions.dismissed, 1);
    EXPECT_FALSE(w.f.window.isVisible());
    EXPECT_TRUE(w.f.app->textlog->toPlainText().endsWith("Confirmed: App2 is running from 0x12000.\n"))
        << "the download ran to its end";
}

}  // namespace
}  // namespace pellidor
