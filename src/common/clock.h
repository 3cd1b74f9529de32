#pragma once
// The local date and the plain delays of the workflows, replaceable in tests.

#include <QDate>

namespace pellidor {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDate today() const = 0;
    virtual void sleepMs(int ms) = 0;
};

class SystemClock : public Clock {
public:
    QDate today() const override;
    void sleepMs(int ms) override;
};

}  // namespace pellidor
