#pragma once
// The boards the station's ports share: their numbers and counts. With a count to reach, a board
// starts only while fewer boards have passed or are being written than the count, so the station
// stops with exactly that many passed and no write cut short. Safe to use from several threads.

#include "station/station_view.h"

#include <mutex>
#include <optional>

namespace pellidor {

class BoardTally {
public:
    explicit BoardTally(int count = 0) : count_(count) {}  // count 0: no limit

    // The next board's number, when a board may start now; the board counts as being written.
    std::optional<int> claim();
    // The board's write has ended with outcome.
    void end(const BoardOutcome& outcome);
    // Whether the count is reached: as many boards passed as asked for.
    bool countReached() const;
    // The counts; elapsedMs is left to the caller.
    StationTotals totals() const;

private:
    const int count_;
    mutable std::mutex mutex_;
    int numbered_ = 0;
    StationTotals totals_;
};

}  // namespace pellidor
