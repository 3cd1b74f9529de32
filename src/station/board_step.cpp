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

void checkStationImages(const QList<ReadImage>& images)
{
    for (qsizetype i = 0; i < images.size(); ++i)
        for (qsizetype j = i + 1; j < images.size(); ++j)
            if (images[i].packets.numbers.start == images[j].packets.numbers.start)
                throw Error(QStringLiteral("The images %1 and %2 start at the same address %3; give one image per slot.")
                                .arg(images[i].path, images[j].path, startText(images[i].packets.numbers)));
}

}  // namespace pellidor
