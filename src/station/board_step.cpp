#include "station/board_step.h"

#include "common/error.h"
#include "txt_image/hex_text.h"

namespace pellidor {

namespace {

// A board that reports no slots may be written at a start of the station's layout, and nowhere else.
ConfirmSlotStart layoutCheck(const std::optional<SlotLayout>& layout)
{
    return [layout](quint32 start) {
        if (!layout)
            throw Error(QStringLiteral("The device reports no slots; to write it, give the product's slot starts "
                                       "with --layout APP1,APP2."));
        if (start != layout->app1 && start != layout->app2)
            throw Error(QStringLiteral("The image starts at %1, which is no slot start of --layout %2,%3; nothing will "
                                       "be written.")
                            .arg(hex::addressText(start), hex::addressText(layout->app1), hex::addressText(layout->app2)));
        return true;
    };
}

}  // namespace

std::optional<SlotLayout> readLayout(const QString& text)
{
    const QStringList starts = text.split(QLatin1Char(','));
    if (starts.size() != 2)
        return std::nullopt;
    const auto app1 = hex::prefixedAddress(starts[0].trimmed());
    const auto app2 = hex::prefixedAddress(starts[1].trimmed());
    if (!app1 || !app2)
        return std::nullopt;
    const SlotLayout layout{*app1, *app2};
    return layout.possible() ? std::optional(layout) : std::nullopt;
}

BoardOutcome writeBoard(const BoardContext& board, const StationPlan& plan)
{
    DownloadPlan download = plan.download;
    download.confirmSlotStart = layoutCheck(plan.layout);
    return downloadBoard(board, download);
}

}  // namespace pellidor
