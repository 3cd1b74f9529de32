#pragma once
// The GUI's clock: while a handler waits, the window keeps repainting; user input waits until the
// handler ends.

#include "common/clock.h"

namespace pellidor {

class GuiClock : public SystemClock {
public:
    void sleepMs(int ms) override;
};

}  // namespace pellidor
