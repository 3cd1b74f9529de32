#pragma once
// A board on the station goes through the same download flow as pellidor-cli download and the
// main window: the status checked, the image of the idle slot, the slot rules (a board waiting in
// its bootloader takes the station's layout), the download and, when asked, the confirmation.

#include "download/board_download.h"

#include <optional>

namespace pellidor {

// What every board of a station is written with, chosen once.
struct StationPlan {
    DownloadPlan download;            // the images (one, or one per slot), the password, the confirmation
    std::optional<SlotLayout> layout; // the product's slot starts, for a board that reports none
    int count = 0;                    // stop once this many boards passed; 0: until stopped
};

// The slot starts as typed, "APP1,APP2" (such as "0x4000,0x12000"): none unless both are hex
// addresses and App1's lies below App2's.
std::optional<SlotLayout> readLayout(const QString& text);

// One board, through the flow; a failure comes back in the outcome, never thrown.
BoardOutcome writeBoard(const BoardContext& board, const StationPlan& plan);

}  // namespace pellidor
