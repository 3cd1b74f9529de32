#pragma once
// The main window's download controls against the device stand-in in the same process, clicked as
// a user clicks them: each click returns once the window is idle again, with what it logged.

#include "link/link.h"
#include "main_app_fixture.h"
#include "support/in_process_probe.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace pellidor::test {

inline QPushButton* buttonNamed(QWidget& window, const QString& text, int nth = 0)
{
    for (auto* b : window.findChildren<QPushButton*>())
        if (b->text() == text && nth-- == 0)
            return b;
    return nullptr;
}

// From the worker's thread: runs `call` on the window's thread and waits for it there. False when
// the window's thread did not come to it within five seconds (then it may still run later).
inline bool onWindowThread(QObject* window, std::function<void()> call)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        window,
        [ran, call] {
            call();
            *ran = true;
        },
        Qt::QueuedConnection);
    const QDeadlineTimer deadline(5000);
    while (!*ran && !deadline.hasExpired())
        QThread::msleep(1);
    return *ran;
}

// Links that call `watch` with the bytes each time they go out, on the worker's thread, before
// they reach the device.
class WatchedLink : public Link {
public:
    using Watch = std::function<void(const QByteArray& bytes)>;
    WatchedLink(std::unique_ptr<Link> link, Watch watch) : link_(std::move(link)), watch_(std::move(watch)) {}
    void write(const QByteArray& bytes) override
    {
        watch_(bytes);
        link_->write(bytes);
    }
    QByteArray read(int n, int budgetMs) override { return link_->read(n, budgetMs); }

private:
    std::unique_ptr<Link> link_;
    Watch watch_;
};

class WatchedPorts : public LinkOpener {
public:
    WatchedPorts(std::shared_ptr<const LinkOpener> ports, WatchedLink::Watch watch)
        : ports_(std::move(ports)), watch_(std::move(watch))
    {
    }
    std::unique_ptr<Link> open(const QString& name) const override
    {
        return std::make_unique<WatchedLink>(ports_->open(name), watch_);
    }

private:
    std::shared_ptr<const LinkOpener> ports_;
    WatchedLink::Watch watch_;
};

inline const QByteArray kLine = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
// devsim's default password, as samples/password.txt holds it.
inline const QByteArray kPasswordLine = "15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A 15 9C 3D 7A\n";

inline const QString kApp1Report = QStringLiteral(
    "App1(Location at: 0x04000 ~ 0x12000) is running, please choose a      App2(Start from 0x12000) firmware to download.\n");

struct DownloadWindow {
    explicit DownloadWindow(const devsim::DeviceConfig& config = {}, const QString& settingsFile = QString())
        : probe(config), f(settingsFile)
    {
        probe.attach(f.services.UART_S);
        test::writeFile(path("app2.txt"), "@12000\n" + kLine.repeated(30) + "q\n");
        test::writeFile(path("app1.txt"), "@4000\n" + kLine.repeated(30) + "q\n");
        test::writeFile(path("password.txt"), "@password\n" + kPasswordLine + kPasswordLine + "q\n");
        test::writeFile(path("short.txt"), "@password\n00 11\n22\nq\n");
        test::writeFile(path("nothex.txt"), "@password\n0G 11\n22\nq\n");
        f.window.show();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Clicks the button, waits until the window is idle and returns what the click added to the log.
    // A second passes on the clock first, as between two clicks of a user who means each (not a
    // double click).
    QString click(const QString& text, int nth = 0)
    {
        const QString before = f.app->textlog->toPlainText();
        f.clock.pass(1000);
        QTest::mouseClick(buttonNamed(f.window, text, nth), Qt::LeftButton);
        f.waitUntilIdle();
        return f.app->textlog->toPlainText().mid(before.size());
    }
    QString checkStatus() { return click("Check Application satus"); }
    QString chooseImage(const QString& answer)
    {
        f.chooser.files = {answer};
        return click("Choose .txt file", 0);
    }
    QString choosePassword(const QString& answer)
    {
        f.chooser.files = {answer};
        return click("Choose .txt file", 1);
    }
    // A status, the App2 image and the password chosen: Download may be pressed.
    void chooseAll()
    {
        checkStatus();
        chooseImage(path("app2.txt"));
        choosePassword(path("password.txt"));
    }
    DownloadState& state() { return f.app->state(); }
    QPushButton* downloadButton() { return buttonNamed(f.window, "Download"); }
    QByteArray received() const { return probe.device.received(); }

    QTemporaryDir dir;
    test::InProcessProbe probe;
    test::MainAppFixture f;
};

}  // namespace pellidor::test
