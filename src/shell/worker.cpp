#include "shell/worker.h"

#include <QThread>

namespace pellidor {

Worker::Worker(QObject* parent) : QObject(parent) {}

Worker::~Worker()
{
    if (!thread_)
        return;
    thread_->disconnect(this);
    stop_.request_stop();
    thread_->wait();
}

bool Worker::start(std::function<void(std::stop_token)> work, std::function<void()> done)
{
    if (thread_)
        return false;
    stop_ = std::stop_source();
    done_ = std::move(done);
    thread_.reset(QThread::create([work = std::move(work), token = stop_.get_token()] { work(token); }));
    // finished is emitted on the work's thread after the work returned; queued to this object, it
    // comes after the lines the work queued to the window before.
    connect(thread_.get(), &QThread::finished, this, [this] {
        thread_->wait();
        thread_.reset();
        const std::function<void()> done = std::move(done_);
        done_ = nullptr;
        if (done)
            done();
    }, Qt::QueuedConnection);
    thread_->start();
    return true;
}

void Worker::requestStop()
{
    if (thread_)
        stop_.request_stop();
}

}  // namespace pellidor
