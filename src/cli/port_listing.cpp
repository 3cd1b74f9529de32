/*
 * Builds the port list as text, one line per port, and marks the probe's port and the chosen one.
 * The probe search runs on the list passed in, not on the system again, so marks and lines agree.
 */
#include "cli/port_listing.h"

#include "common/quoted_text.h"
#include "link/uart_send.h"

namespace pellidor::cli {

QString describePorts(const QList<SerialPortEntry>& ports, const PortChoice& choice)
{
    const QString used = QStringLiteral("\t[used, %1]").arg(portReason(choice.source));
    QString text = ports.isEmpty() ? QStringLiteral("No serial ports found.\n") : QString();
    const QString probe = UART_send(std::make_shared<FixedPortLister>(ports)).find_NUVR_COM();
    bool probeMarked = false;
    bool choiceListed = false;
    for (const auto& port : ports) {
        text += shownName(port.name) + QLatin1Char('\t') + port.description;
        // Two entries of the same name get one mark, on the first.
        if (!probeMarked && port.name == probe) {
            text += QStringLiteral("\t[probe]");
            probeMarked = true;
        }
        if (!choice.port.isEmpty() && samePort(port.name, choice.port)) {
            text += used;
            choiceListed = true;
        }
        text += QLatin1Char('\n');
    }
    // With an empty list, this line follows the "No serial ports found." note.
    if (!choice.port.isEmpty() && !choiceListed)
        text += shownName(choice.port) + QStringLiteral("\t(not listed by the system)") + used + QLatin1Char('\n');
    return text;
}

}  // namespace pellidor::cli
