// Lines logged on a worker thread reach the window's pane in order, on the window's thread.
#include "common/ui/queued_log_sink.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace pellidor {
namespace {

// A sink on the window's thread that notes where each line was logged.
class ThreadNotingSink : public QObject, public RecordingLogSink {
public:
    void log(const QString& text, const QString& tag = tag::none) override
    {
        onOwnThread = onOwnThread && QThread::currentThread() == thread();
        RecordingLogSink::log(text, tag);
    }
    bool onOwnThread = true;
};

TEST(QueuedLogSink, LinesFromAnotherThreadArriveInOrderOnTheTargetsThread)
{
    ThreadNotingSink pane;
    constexpr int kLines = 2000;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QueuedLogSink log(pane, pane);
        for (int i = 0; i < kLines; ++i)
            log.log(QString::number(i) + QLatin1Char('\n'), i % 2 ? tag::error : tag::normal);
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(pane.lines().empty()) << "nothing is logged before the window's event loop comes to it";
    QCoreApplication::processEvents();
    ASSERT_EQ(pane.lines().size(), std::size_t(kLines));
    for (int i = 0; i < kLines; ++i)
        EXPECT_EQ(pane.lines()[std::size_t(i)], (LogLine{QString::number(i) + '\n', i % 2 ? tag::error : tag::normal}));
    EXPECT_TRUE(pane.onOwnThread);
}

TEST(QueuedLogSink, LinesStillQueuedWhenThePaneGoesAreDropped)
{
    auto pane = std::make_unique<ThreadNotingSink>();
    {
        QueuedLogSink log(*pane, *pane);
        log.log("late\n");
    }
    pane.reset();
    QCoreApplication::processEvents();  // would crash if the line were still delivered
    SUCCEED();
}

}  // namespace
}  // namespace pellidor
