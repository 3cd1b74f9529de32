/*
 * Registers --port, turns its parsed value into a serial link, and lists ports with the probe's
 * marked. addPortOption() must run before the parser parses, as serialLink() looks the option up
 * by the same name.
 */
#include "cli/port_option.h"

namespace pellidor::cli {

namespace {
const QString kPort = QStringLiteral("port");
}

void addPortOption(QCommandLineParser& parser)
{
    parser.addOption({kPort, QStringLiteral("Serial port to use instead of finding the probe's."), QStringLiteral("PORT")});
}

UART_send serialLink(const QCommandLineParser& parser)
{
    // Tests presence, not content, so an empty value is passed on instead of starting a search.
    if (parser.isSet(kPort))
        return UART_send(FixedPortLister::probeAt(parser.value(kPort)));
    return UART_send();
}

QString describePorts(const QList<SerialPortEntry>& ports)
{
    if (ports.isEmpty())
        return QStringLiteral("No serial ports found.\n");
    const QString probe = UART_send(std::make_shared<FixedPortLister>(ports)).find_NUVR_COM();
    QString text;
    bool marked = false;
    for (const auto& port : ports) {
        text += port.name + QLatin1Char('\t') + port.description;
        // The flag keeps a repeated port name from being marked twice.
        if (!marked && port.name == probe) {
            text += QStringLiteral("\t[probe]");
            marked = true;
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace pellidor::cli
