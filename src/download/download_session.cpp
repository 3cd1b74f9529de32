#include "download/download_session.h"

#include "common/error.h"
#include "download/last_error_sink.h"
#include "download/port_lister.h"
#include "download/reply_codes.h"
#include "download/serial_protocol.h"

namespace pellidor {

namespace {

QString withLineBreak(const QString& text)
{
    return text + QLatin1Char('\n');
}

// One download's conversation; each step says whether the download goes on.
class Conversation {
public:
    Conversation(Link& link, const PreparedImage& image, const PreparedPassword& password, const BslPacket& startAppPack,
                 Clock& clock, LogSink& log, const DownloadProgress& progress, std::stop_token stop)
        : link_(link), image_(image), password_(password), startAppPack_(startAppPack), clock_(clock), log_(log),
          progress_(progress), stop_(std::move(stop))
    {
    }

    bool run();

private:
    bool bootloaderSequence(const QString& code);
    // Sends the bytes and reads the one-byte answer: to the probe, the wake-up or a packet.
    QString exchange(const QByteArray& bytes);
    // The status byte of the core response that follows a packet's acknowledgement.
    QString coreStatus()
    {
        return UART_send::read_data(link_, protocol::kCoreResponseBytes).mid(2 * protocol::kCoreStatusAt, 2);
    }
    void say(const QString& text, const QString& tag = tag::normal) { log_.log(withLineBreak(text), tag); }

    Link& link_;
    const PreparedImage& image_;
    const PreparedPassword& password_;
    const BslPacket& startAppPack_;
    Clock& clock_;
    LogSink& log_;
    const DownloadProgress& progress_;
    std::stop_token stop_;
};

QString Conversation::exchange(const QByteArray& bytes)
{
    if (stop_.stop_requested())
        throw Error(QStringLiteral(
            "Interrupted; the device may be left in its bootloader, and the next download will resume from there."));
    UART_send::send_data(link_, bytes);
    return UART_send::read_data(link_, protocol::kAnswerBytes);
}

bool Conversation::run()
{
    const QString first = exchange(protocol::kProbe.bytes());
    if (first == protocol::kBootloaderAnswer.text()) {
        say(QStringLiteral("Bootloader is running."));
        return bootloaderSequence(QStringLiteral("01"));
    }
    if (first == protocol::kApplicationAnswer.text()) {
        say(QStringLiteral("Bootloader is not run, please trigger the bootloader first."));
        say(QStringLiteral("Send commend to wakeup the bootloader(Send 0xAA)."));
        if (exchange(protocol::kWakeUp.bytes()) != protocol::kWakeUpAnswer.text()) {
            say(QStringLiteral("Error: No response！03"), tag::error);
            return false;
        }
        say(QStringLiteral("Send 0xAA successfully."));
        clock_.sleepMs(protocol::kWakeUpPauseMs);
        if (exchange(protocol::kProbe.bytes()) != protocol::kBootloaderAnswer.text()) {
            // The application handed over, but no bootloader answers the probe.
            say(QStringLiteral("Error: No response！05"), tag::error);
            return false;
        }
        say(QStringLiteral("Bootloader is running."));
        return bootloaderSequence(QStringLiteral("02"));
    }
    say(QStringLiteral("Error: No response！04"), tag::error);
    return false;
}

bool Conversation::bootloaderSequence(const QString& code)
{
    say(QStringLiteral("Send the password..."));
    if (!check_pack(exchange(password_.password_pack), log_)) {
        say(QStringLiteral("Error: No response！") + code, tag::error);
        return false;
    }
    if (!check_reponse(coreStatus(), log_))
        return false;

    say(QStringLiteral("Erase application area:") + image_.App_addr_start + QStringLiteral(" to ") + image_.App_addr_end);
    check_pack(exchange(image_.range_erase_pack), log_);  // only the status decides
    if (!check_reponse(coreStatus(), log_))
        return false;

    say(QStringLiteral("Send the firmware..."));
    const int total = static_cast<int>(image_.firmware_pack.size());
    for (int i = 0; i < total; ++i) {
        if (!check_pack(exchange(image_.firmware_pack[i]), log_) || !check_reponse(coreStatus(), log_))
            return false;
        if (progress_)
            progress_(i + 1, total);
    }

    say(QStringLiteral("Send firmware successfully!"));
    say(QStringLiteral("Boot reset the device to start application ..."));
    say(QStringLiteral("-----------Download finished!----------"), tag::pass);
    exchange(startAppPack_);  // the reply is not examined
    return true;
}

}  // namespace

std::unique_ptr<Link> openProbeLink(const UART_send& uart, LogSink& log)
{
    const QString portName = uart.find_NUVR_COM();
    if (portName.isEmpty())
        throw Error(kNoProbePortMessage);
    log.log(withLineBreak(QStringLiteral("Find NUVR COM port:") + portName), tag::normal);
    auto link = uart.config_uart(portName);
    log.log(withLineBreak(QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.")),
            tag::normal);
    return link;
}

DownloadResult runDownload(Link& link, const PreparedImage& image, const PreparedPassword& password,
                           const BslPacket& startAppPack, Clock& clock, LogSink& log, const DownloadProgress& progress,
                           std::stop_token stop)
{
    LastErrorSink sink(log);
    DownloadResult result;
    reportFailures(sink, tag::error, [&] {
        result.finished = Conversation(link, image, password, startAppPack, clock, sink, progress, std::move(stop)).run();
    });
    result.lastError = sink.lastError;
    return result;
}

}  // namespace pellidor
