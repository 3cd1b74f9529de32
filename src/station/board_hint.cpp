#include "station/board_hint.h"

namespace pellidor {

QString boardHint(const StationBoard& board, const QString& passwordFile, FrontEnd frontEnd)
{
    const BoardOutcome& outcome = board.outcome;
    if (outcome.succeeded)
        return {};
    const QString& portChoice = frontEnd == FrontEnd::stationWindow ? kStationWindowPortChoice : kCommandLinePortChoice;
    return hintFor(outcome.lastError, {passwordFile, outcome.status, portChoice, frontEnd, board.port});
}

}  // namespace pellidor
