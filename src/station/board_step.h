#pragma once
// A board on the station goes through the same download flow as pellidor-cli download and the
// main window: the status checked, the image of the idle slot, the slot rules (a board waiting in
// its bootloader takes the station's layout as the user's word), the download and, when asked, the
// confirmation; a start packet refused or unacknowledged fails the board.

#include "download/board_download.h"

#include <optional>

namespace pellidor {

// What every board of a station is written with, chosen once.
struct StationPlan {
    DownloadPlan download;            // the images (one, or one per slot), the password, the confirmation
    std::optional<SlotLayout> layout; // the product's slot starts: the word for a board that reports none
    int count = 0;                    // stop once this many boards passed; 0: until stopped
};

// One board, through the flow; a failure comes back in the outcome, never thrown.
BoardOutcome writeBoard(const BoardContext& board, const StationPlan& plan);

// Refuses images, as checkDownloadFiles read them, that no board could be written with: two that
// start at the same address, so that a board whose idle slot starts there would fail, and one whose
// idle slot is the other would find no image. Throws Error.
void checkStationImages(const QList<ReadImage>& images);

}  // namespace pellidor
