#pragma once
// The serial link to the probe: find its port, open it, write and read.

#include "download/port_lister.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

class UART_send {
public:
    // Lists the system's ports.
    UART_send();
    explicit UART_send(std::shared_ptr<const pellidor::PortLister> lister);

    void setPortLister(std::shared_ptr<const pellidor::PortLister> lister);
    // Called about every 20 ms while read_data waits, so a window can repaint meanwhile.
    void setIdleHook(std::function<void()> hook) { idleHook_ = std::move(hook); }

    // The first listed port whose description contains the probe's text (case-sensitive), or
    // empty text when none does.
    QString find_NUVR_COM() const;

    // Opens the port at 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control. The port
    // closes when the returned object is destroyed. Throws pellidor::Error when it cannot open.
    std::unique_ptr<QSerialPort> config_uart(const QString& port) const;

    // Writes all bytes, in order, blocking until the system has taken them. Throws
    // pellidor::Error when the write fails.
    void send_data(QSerialPort& port, const QByteArray& bytes) const;

    // Reads at most n bytes: returns as soon as n arrived, else after 0.5 s with what arrived,
    // as lowercase hex text. Bytes beyond n stay for the next read.
    QString read_data(QSerialPort& port, int n) const;

    static constexpr int kReadBudgetMs = 500;

private:
    std::shared_ptr<const pellidor::PortLister> lister_;
    std::function<void()> idleHook_;
};
