#pragma once
// Where an image may be written on a board: the one place that decides it, from what the board
// reported and what is remembered of it. An image goes only to a slot start known for this board,
// never over the application that runs or that ran last:
// - with both slot starts in the status reply, the layout must be possible (App1 below App2); with
//   App1 or App2 running the image must start at the other slot; with none running it must start at
//   the slot an unfinished download was writing, or, with none remembered, at either slot;
// - without them (a device that waits in its bootloader answers the query with 0x51 alone, or not at
//   all), the layout remembered for the board decides in the same way; with none remembered, only a
//   start the user confirms;
// - an App1 image ends by App2's start; nothing lies below the lowest known slot start, and nothing
//   at the non-main flash (0x41C00000) and up.

#include "bootloader/status_reply.h"
#include "common/error.h"
#include "download/board_record.h"

#include <functional>
#include <optional>

namespace pellidor {

// Where the non-main flash begins: no application image reaches it.
inline constexpr quint64 kNonMainFlashStart = 0x41C00000;

// The addresses an image writes: [start, end).
struct ImageSpan {
    quint32 start = 0;
    quint64 end = 0;
};

// What is known of a board when an image is to be written to it.
struct BoardKnowledge {
    std::optional<AppStatus> status;  // the status reply of this query; none when no status reply came
    BoardRecord record;               // what is remembered of the board
};

// Asked when the board reports no slot start and none is remembered for it: whether the image may
// be written at `start`. It may also throw Error to say why not.
using ConfirmSlotStart = std::function<bool(quint32 start)>;

struct SlotTarget {
    RunningApp slot = RunningApp::None;  // None: no slot is known; the user confirmed the start
    quint32 start = 0;
    bool resumed = false;                // the slot of an unfinished download, written again
    bool confirmed = false;              // the start the user confirmed
};

// The slot the image goes into, or Error saying why it may not be written (the texts of the
// refusals the download's choice logs). confirm may be empty: then a board without known slot
// starts is refused.
SlotTarget targetFor(const ImageSpan& image, const BoardKnowledge& known, const ConfirmSlotStart& confirm);

// The line logged when an unfinished download decides the target: "The last download to App2 on
// this board did not finish; writing App2 again, App1 is kept."
QString resumeLine(RunningApp slot);

// The refusal of a layout the slots cannot have.
Error impossibleLayout(const SlotLayout& layout);

}  // namespace pellidor
