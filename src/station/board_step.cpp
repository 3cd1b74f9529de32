#include "station/board_step.h"

namespace pellidor {

BoardOutcome writeBoard(const BoardContext& board, const StationPlan& plan)
{
    DownloadPlan download = plan.download;
    // Every board is a new one: the station's layout is its word, and what is remembered for the
    // port is never taken for it.
    download.word = {plan.layout, false};
    return downloadBoard(board, download);
}

}  // namespace pellidor
