#pragma once
// Ctrl-C (SIGINT), SIGTERM and a hang-up (SIGHUP, a closed terminal) while boards are being talked
// to. The handler does only what a signal
// handler may safely do: it stores the signal in a lock-free atomic and gives the signal back its
// default action, so a second one ends the program at once. The thread that waits for the boards
// watches for it and asks their sessions to stop.

namespace pellidor::cli {

class StopSignals {
public:
    // Catches SIGINT, SIGTERM and SIGHUP (where there is one) from now on.
    StopSignals();
    // Gives them back their default action.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught, or 0 while none was.
    int received() const;
    // The exit status after a caught signal, as shells report it: 128 and its number.
    int exitStatus() const { return 128 + received(); }
};

}  // namespace pellidor::cli
