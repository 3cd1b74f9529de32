#pragma once
// Whether a board's write came as far as its slot. The download stores the board's record of an
// unfinished download, written and synced, before it sends the erase (download/board_record.h); so
// the memories a write goes through, watched, tell whether the slot was erased and written from
// then on, or the board failed before anything was written to it (a wrong password).

#include "download/board_record.h"

#include <atomic>

namespace pellidor {

class SlotWriteWatch : public BoardMemories {
public:
    // Everything is passed on to memories.
    explicit SlotWriteWatch(BoardMemories& memories) : memories_(memories) {}

    std::unique_ptr<BoardMemory> forPort(const QString& port, LogSink& problems) override;

    // Whether a record of an unfinished download has been stored: the erase may have gone out.
    bool slotWritten() const { return slotWritten_; }

private:
    BoardMemories& memories_;
    std::atomic<bool> slotWritten_ = false;
};

}  // namespace pellidor
