/*
 * Hands out board numbers and counts results under one mutex. Each successful claim must be paired
 * with one end, or the writing count stays too high and holds back later boards.
 */
#include "station/board_tally.h"

namespace pellidor {

std::optional<int> BoardTally::claim()
{
    std::lock_guard lock(mutex_);
    // With a count of 5, 3 passed and 2 writing refuse a claim; if one of those fails, 3 + 1 lets
    // another start.
    if (count_ > 0 && totals_.passed + totals_.writing >= count_)
        return std::nullopt;
    ++totals_.writing;
    return ++numbered_;
}

void BoardTally::end(const BoardOutcome& outcome)
{
    std::lock_guard lock(mutex_);
    --totals_.writing;
    if (outcome.succeeded)
        ++totals_.passed;
    else if (outcome.interrupted)
        ++totals_.interrupted;
    else
        ++totals_.failed;
}

bool BoardTally::countReached() const
{
    std::lock_guard lock(mutex_);
    return count_ > 0 && totals_.passed >= count_;
}

StationTotals BoardTally::totals() const
{
    std::lock_guard lock(mutex_);
    return totals_;
}

}  // namespace pellidor
