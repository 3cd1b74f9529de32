/*
 * Turns a port's state and the station's totals into what the front ends print, computing from the
 * current values alone and keeping nothing between calls.
 */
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
    // No time has passed at the very start, and the rate is then 0, not a division by zero. 12
    // boards in 1800000 ms give 24 an hour.
    if (elapsedMs <= 0)
        return 0;
    return (passed + failed) * 3600000.0 / static_cast<double>(elapsedMs);
}

QString StationTotals::elapsedText() const
{
    // Part seconds are dropped: 185999 ms is 185 s, shown as "0:03:05". Hours are neither padded
    // nor wrapped at 24.
    const qint64 seconds = elapsedMs / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace pellidor
