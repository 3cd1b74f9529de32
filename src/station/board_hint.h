#pragma once
// What the user can do about a board that did not pass, as the station's front ends say it: the line
// after the board's error, naming only what that front end takes (download/error_hints.h).

#include "download/error_hints.h"
#include "station/station_view.h"

#include <QString>

namespace pellidor {

// The hint after the board's last error line, with its line break; empty when the board passed or
// there is nothing to do. `frontEnd` is FrontEnd::station or FrontEnd::stationWindow; the hints may
// name `passwordFile`, the file the station writes with.
QString boardHint(const StationBoard& board, const QString& passwordFile, FrontEnd frontEnd);

}  // namespace pellidor
