#pragma once
// The local date, the plain delays of the workflows and the time that passes, replaceable in tests.

#include <QDate>
#include <QtGlobal>

namespace pellidor {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual void sleepMs(int ms) = 0;
    // Milliseconds on a steady clock since a fixed moment: only differences mean something. The
    // system's steady clock unless the clock keeps time of its own (a test's, where sleeps are
    // what makes time pass).
    virtual qint64 nowMs() const;
};

class SystemClock : public Clock {
public:
    QDate today() const override;
    void sleepMs(int ms) override;
};

}  // namespace pellidor
