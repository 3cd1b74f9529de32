/*
 * Ties port search, opening and byte traffic together behind a replaceable lister and opener; the
 * sending and reading calls keep no state and work on the link passed in.
 */
#include "link/uart_send.h"

#include "link/serial_link.h"

UART_send::UART_send() : UART_send(std::make_shared<pellidor::SystemPortLister>()) {}

// Only a null opener gets a default here; the lister is dereferenced by the port search, so it
// must not be null.
UART_send::UART_send(std::shared_ptr<const pellidor::PortLister> lister,
                     std::shared_ptr<const pellidor::LinkOpener> opener)
    : lister_(std::move(lister)), opener_(opener ? std::move(opener) : std::make_shared<pellidor::SerialLinkOpener>())
{
}

void UART_send::setPortLister(std::shared_ptr<const pellidor::PortLister> lister)
{
    lister_ = std::move(lister);
}

void UART_send::setLinkOpener(std::shared_ptr<const pellidor::LinkOpener> opener)
{
    // No default is put in for null here, and opening a port dereferences this pointer.
    opener_ = std::move(opener);
}

QString UART_send::find_NUVR_COM() const
{
    const QStringList probes = pellidor::probePorts(*lister_);
    return probes.isEmpty() ? QString() : probes.first();
}

std::unique_ptr<pellidor::Link> UART_send::config_uart(const QString& portName) const
{
    return opener_->open(portName);
}

void UART_send::send_data(pellidor::Link& link, const QByteArray& bytes)
{
    link.write(bytes);
}

QString UART_send::read_data(pellidor::Link& link, int n)
{
    // Two hex digits per byte, so text shorter than 2 * n means the time ran out first.
    return QString::fromLatin1(read_bytes(link, n).toHex());
}

QByteArray UART_send::read_bytes(pellidor::Link& link, int n)
{
    return link.read(n, kReadBudgetMs);
}
