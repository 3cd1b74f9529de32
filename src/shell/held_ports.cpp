/*
 * Keeps the list of held ports; an empty name counts as not held, whatever the list contains.
 */
#include "shell/held_ports.h"

#include <algorithm>

namespace pellidor {

bool HeldPorts::holds(const QString& port) const
{
    return !port.isEmpty() &&
           std::any_of(ports_.begin(), ports_.end(), [&](const QString& held) { return samePort(held, port); });
}

void HeldPorts::set(const QStringList& ports)
{
    // Order counts: the same ports reordered still emit changed().
    if (ports == ports_)
        return;
    ports_ = ports;
    emit changed();
}

}  // namespace pellidor
