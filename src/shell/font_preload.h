// Loads the system's font configuration on a thread of its own while the window's program sets
// up its display connection. Fontconfig reads its configuration (dozens of XML files) the first
// time any font is needed, which in the main window is when its first control lays out its text;
// begun at the start of main, that reading overlaps the display set-up instead of following it.
// The thread runs on another CPU than the window's (common/thread_apart.h): sharing one, the two
// would take turns and the display set-up would take as much longer as the reading takes.
// Where Qt does not use fontconfig, there is nothing to load and this does nothing.
#pragma once

#include "common/thread_apart.h"

#include <optional>

namespace pellidor {

class FontPreload {
public:
    FontPreload();
    ~FontPreload();
    FontPreload(const FontPreload&) = delete;
    FontPreload& operator=(const FontPreload&) = delete;

    // Waits for the configuration to be loaded. Call it before the first widget that shows text
    // is made: fontconfig loads its configuration again on any thread that asks before it is done.
    void finish();

private:
    std::optional<ThreadApart> thread_;
};

}  // namespace pellidor
