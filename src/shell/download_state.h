#pragma once
// The working state of a firmware download, kept by the main window between button presses.

#include "bootloader/bsl_packet.h"
#include "bootloader/status_reply.h"
#include "download/download_preparation.h"

#include <optional>

namespace pellidor {

struct DownloadState {
    std::optional<AppStatus> status;           // status known: the last status reply and its slot addresses
    QString board;                             // the key of the board that gave it (boardKey)
    std::optional<PreparedImage> image;        // image chosen: its addresses and packets
    std::optional<PreparedPassword> password;  // password chosen: its packet
    BslPacket start_app_pack;                  // built once when the main window is created
};

}  // namespace pellidor
