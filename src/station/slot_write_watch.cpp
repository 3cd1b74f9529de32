#include "station/slot_write_watch.h"

namespace pellidor {

namespace {

class WatchedMemory : public BoardMemory {
public:
    WatchedMemory(std::unique_ptr<BoardMemory> memory, std::atomic<bool>& slotWritten)
        : memory_(std::move(memory)), slotWritten_(slotWritten)
    {
    }
    BoardRecord recall() override { return memory_->recall(); }
    void remember(const BoardRecord& record) override { memory_->remember(record); }
    void store(const BoardRecord& record) override
    {
        memory_->store(record);  // a record that cannot be kept stops the download before the erase
        if (record.unfinished)
            slotWritten_ = true;
    }

private:
    std::unique_ptr<BoardMemory> memory_;
    std::atomic<bool>& slotWritten_;
};

}  // namespace

std::unique_ptr<BoardMemory> SlotWriteWatch::forPort(const QString& port, LogSink& problems)
{
    return std::make_unique<WatchedMemory>(memories_.forPort(port, problems), slotWritten_);
}

}  // namespace pellidor
