#pragma once
// The local date, the plain delays of the workflows and how much time has passed, replaceable in
// tests.

#include <QDate>
#include <QElapsedTimer>

namespace pellidor {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual void sleepMs(int ms) = 0;
    // Milliseconds on a clock that only goes forward (not the time of day): the difference of two
    // readings is the time between them.
    virtual qint64 elapsedMs() const = 0;
};

class SystemClock : public Clock {
public:
    SystemClock();
    QDate today() const override;
    void sleepMs(int ms) override;
    qint64 elapsedMs() const override;

private:
    QElapsedTimer started_;
};

}  // namespace pellidor
