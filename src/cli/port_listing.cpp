#include "cli/port_listing.h"

#include "link/uart_send.h"

namespace pellidor::cli {

QString describePorts(const QList<SerialPortEntry>& ports)
{
    if (ports.isEmpty())
        return QStringLiteral("No serial ports found.\n");
    const QString probe = UART_send(std::make_shared<FixedPortLister>(ports)).find_NUVR_COM();
    QString text;
    bool marked = false;
    for (const auto& port : ports) {
        text += port.name + QLatin1Char('\t') + port.description;
        if (!marked && port.name == probe) {
            text += QStringLiteral("\t[probe]");
            marked = true;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace pellidor::cli
