/*
 * Finds the probe's serial port by its description, opens it with fixed settings and exchanges
 * bytes over it. Ports come from a replaceable lister; the opened port belongs to the caller, who
 * passes it back in for each write and read. Writes block until the port's buffer is empty,
 * whereas reads give up after a fixed budget and return what came.
 */
#include "download/uart_send.h"

#include "common/error.h"

#include <QDeadlineTimer>
#include <QSerialPort>

#include <algorithm>

namespace {

constexpr int kIdleHookMs = 20;

}  // namespace

UART_send::UART_send() : UART_send(std::make_shared<pellidor::SystemPortLister>()) {}

UART_send::UART_send(std::shared_ptr<const pellidor::PortLister> lister) : lister_(std::move(lister)) {}

void UART_send::setPortLister(std::shared_ptr<const pellidor::PortLister> lister)
{
    lister_ = std::move(lister);
}

QString UART_send::find_NUVR_COM() const
{
    for (const auto& port : lister_->ports())
        if (port.description.contains(pellidor::kProbePortDescription, Qt::CaseSensitive))
            return port.name;
    return {};
}

std::unique_ptr<QSerialPort> UART_send::config_uart(const QString& portName) const
{
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(portName);
    port->setBaudRate(QSerialPort::Baud9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    // Covers RTS/CTS and XON/XOFF; DSR/DTR handshaking is never enabled by QSerialPort.
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite))
        throw pellidor::Error(QStringLiteral("cannot open serial port %1: %2").arg(portName, port->errorString()));
    return port;
}

void UART_send::send_data(QSerialPort& port, const QByteArray& bytes) const
{
    if (port.write(bytes) != bytes.size())
        throw pellidor::Error(QStringLiteral("cannot write to serial port %1: %2").arg(port.portName(), port.errorString()));
    // The write above only queues the bytes in the port's buffer; waiting here pushes them out
    // without an event loop.
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(-1))
            throw pellidor::Error(QStringLiteral("cannot write to serial port %1: %2").arg(port.portName(), port.errorString()));
    }
}

QString UART_send::read_data(QSerialPort& port, int n) const
{
    // One deadline covers the whole read, so bytes that trickle in do not extend it.
    const QDeadlineTimer deadline(kReadBudgetMs);
    while (port.bytesAvailable() < n) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        // Waits at most 20 ms at a time so the hook keeps being called; with 7 ms left it waits 7.
        port.waitForReadyRead(static_cast<int>(std::min<qint64>(left, kIdleHookMs)));
        if (idleHook_)
            idleHook_();
    }
    const QByteArray bytes = port.read(std::min<qint64>(n, port.bytesAvailable()));
    return QString::fromLatin1(bytes.toHex());
}
