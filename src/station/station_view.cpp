#include "station/station_view.h"

namespace pellidor {

QString stateWords(PortState state)
{
    switch (state) {
    case PortState::absent:
        return QStringLiteral("absent");
    case PortState::empty:
        return QStringLiteral("empty");
    case PortState::present:
        return QStringLiteral("board present");
    case PortState::writing:
        return QStringLiteral("writing");
    case PortState::passed:
        return QStringLiteral("passed");
    case PortState::failed:
        return QStringLiteral("failed");
    case PortState::interrupted:
        return QStringLiteral("interrupted");
    }
    return {};
}

double StationTotals::boardsPerHour() const
{
    if (elapsedMs <= 0)
        return 0;
    return (passed + failed) * 3600000.0 / static_cast<double>(elapsedMs);
}

}  // namespace pellidor
