#pragma once
// The working state of a firmware download, kept by the main window between button presses: views
// of the board flow's own results (download/board_download.h).

#include "download/board_download.h"

#include <optional>

namespace pellidor {

struct DownloadState {
    std::optional<BoardQuery> query;           // the last status query that was sent; its status, if any, is
                                               // used up by an accepted image
    std::optional<PreparedImage> image;        // image chosen: its addresses and packets
    std::optional<PreparedPassword> password;  // password chosen: its packet

    // Status known: the last query got a status reply that no image has used up.
    const std::optional<AppStatus>& status() const
    {
        static const std::optional<AppStatus> none;
        return query ? query->known.status : none;
    }
};

}  // namespace pellidor
