#pragma once
// The link to the probe: find its port, open it, write and read. Which ports exist and how a
// port opens are seams (PortLister, LinkOpener): the system's serial ports by default.

#include "link/link.h"
#include "link/port_lister.h"

#include <QByteArray>
#include <QString>

#include <memory>

class UART_send {
public:
    // Lists and opens the system's serial ports.
    UART_send();
    explicit UART_send(std::shared_ptr<const pellidor::PortLister> lister,
                       std::shared_ptr<const pellidor::LinkOpener> opener = nullptr);

    void setPortLister(std::shared_ptr<const pellidor::PortLister> lister);
    void setLinkOpener(std::shared_ptr<const pellidor::LinkOpener> opener);

    // The first listed port whose description contains the probe's text (case-sensitive), or
    // empty text when none does.
    QString find_NUVR_COM() const;

    // Opens the port at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control. The port
    // closes when the returned link is destroyed. Throws pellidor::Error when it cannot open.
    std::unique_ptr<pellidor::Link> config_uart(const QString& port) const;

    // Writes all bytes, in order. Throws pellidor::Error when the write fails.
    static void send_data(pellidor::Link& link, const QByteArray& bytes);

    // Reads at most n bytes: returns as soon as n arrived, else after 0.5 s with what arrived,
    // as lowercase hex text ("510a"). Bytes beyond n stay for the next read.
    static QString read_data(pellidor::Link& link, int n);
    // The same, as the bytes that arrived: how the protocol's replies are decoded.
    static QByteArray read_bytes(pellidor::Link& link, int n);

    static constexpr int kReadBudgetMs = 500;

private:
    std::shared_ptr<const pellidor::PortLister> lister_;
    std::shared_ptr<const pellidor::LinkOpener> opener_;
};
