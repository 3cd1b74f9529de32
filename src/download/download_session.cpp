#include "download/download_session.h"

#include "bootloader/bsl_pack.h"
#include "bootloader/reply_codes.h"
#include "bootloader/serial_protocol.h"
#include "common/error.h"
#include "common/quoted_text.h"
#include "download/last_error_sink.h"
#include "link/port_lister.h"
#include "txt_image/hex_text.h"

#include <QDateTime>
#include <QFileInfo>

namespace pellidor {

namespace {

QString withLineBreak(const QString& text)
{
    return text + QLatin1Char('\n');
}

// The password a password packet carries: its payload.
QByteArrayView passwordBytes(const BslPacket& packet)
{
    return QByteArrayView(packet).sliced(frame::kPayloadAt, packet.size() - frame::kPayloadAt - frame::kCrcBytes);
}

// The one line that reports the check before the download.
QString checkLine(const SlotTarget& target, const AppStatus* status)
{
    QString board;
    if (!status || !status->layout())
        board = QStringLiteral("the device reports no slots");
    else if (status->running != RunningApp::None)
        board = appName(status->running) + QStringLiteral(" runs");
    else
        board = QStringLiteral("no application runs");
    QString why;
    if (target.resumed)
        why = QStringLiteral(", where the last download did not finish");
    else if (target.word.layout)
        why = QStringLiteral(", in the layout given for this board");
    else if (target.word.resume)
        why = QStringLiteral(", as remembered for this port");
    return QStringLiteral("Status checked again: %1; the image goes into %2 at %3%4.")
        .arg(board, appName(target.slot), hex::addressText(target.start), why);
}

// One download's conversation; each step says whether the download goes on.
class Conversation {
public:
    Conversation(Link& link, const PreparedImage& image, const PreparedPassword& password,
                 const DownloadContext& context, LogSink& log, DownloadResult& result)
        : link_(link), image_(image), password_(password), context_(context), log_(log), result_(result)
    {
    }

    bool run();

private:
    bool checkStatusAgain();
    bool refuseImage(const QString& message);
    bool bootloaderSequence(const QString& code);
    // The entry of the download, on the disk before anything changes the device's state: false (and
    // a line) when it cannot be.
    bool noteStarted();
    void checkStop() const
    {
        if (context_.stop.stop_requested())
            throw Error(kInterruptedLine);
    }
    // Sends the bytes and reads the one-byte answer: to the probe, the wake-up or a packet.
    QString exchange(const QByteArray& bytes)
    {
        checkStop();
        UART_send::send_data(link_, bytes);
        return UART_send::read_data(link_, protocol::kAnswerBytes);
    }
    // The status byte of the core response that follows a packet's acknowledgement.
    QString coreStatus()
    {
        return UART_send::read_data(link_, protocol::kCoreResponseBytes).mid(2 * protocol::kCoreStatusAt, 2);
    }
    void say(const QString& text, const QString& tag = tag::normal) { log_.log(withLineBreak(text), tag); }

    Link& link_;
    const PreparedImage& image_;
    const PreparedPassword& password_;
    const DownloadContext& context_;
    LogSink& log_;
    DownloadResult& result_;
    bool statusGiven_ = false;  // the check before the download got a status with both slot starts
};

// Returns false in every case so that callers can write "return refuseImage(...)". The flag
// separates a refusal, where the image must be chosen again, from a failure of the conversation.
bool Conversation::refuseImage(const QString& message)
{
    result_.imageRefused = true;
    say(QStringLiteral("Error: ") + message, tag::error);
    return false;
}

bool Conversation::checkStatusAgain()
{
    checkStop();
    UART_send::send_data(link_, protocol::kStatusQuery.bytes());
    const StatusReport report = readStatusReply(UART_send::read_bytes(link_, protocol::kStatusReplyBytes));
    result_.status = report.status;
    // A device that waits in its bootloader gives no answer, or 0x51 alone (it refuses the byte as a
    // packet header); any other answer that is no status reply is nothing to act on.
    if (!report.status && !report.reply.isEmpty())
        return refuseImage(QStringLiteral("The answer to the status query before the download, %1, is no status "
                                          "reply; nothing will be written.")
                               .arg(QString::fromLatin1(report.reply.toHex())));
    const SlotTarget& chosen = image_.target;
    // The board decides again; where it reports no layout, the word the image was chosen with.
    const BoardKnowledge known{report.status, context_.memory.recall(), chosen.word};
    SlotTarget target;
    // An image chosen on the user's word goes on it; one chosen on a layout the board reported needs
    // the user again when the board reports none now. An answer the user withholds refuses this
    // download, not the image.
    bool withheld = false;
    const AskForWord ask = [&](const BoardRecord& remembered) {
        withheld = true;
        const UserWord word = context_.ask(remembered);
        withheld = false;
        return word;
    };
    try {
        target = targetFor(image_.span, known, chosen.word.given() || !context_.ask ? AskForWord() : ask);
    } catch (const Error& refusal) {
        if (withheld) {
            say(QStringLiteral("Error: ") + refusal.message(), tag::error);
            return false;
        }
        const AppStatus* status = report.status ? &*report.status : nullptr;
        const std::optional<SlotLayout> layout = status ? status->layout() : std::nullopt;
        if (layout && layout->possible() && status->running != RunningApp::None &&
            layout->start(status->running) == image_.span.start)
            return refuseImage(QStringLiteral("%1 now runs on this board; the chosen image is for %1.")
                                   .arg(appName(status->running)));
        return refuseImage(refusal.message());
    }
    if (target.slot != chosen.slot)
        return refuseImage(QStringLiteral("The board now takes the image's start %1 for %2's, not %3's; nothing will be "
                                          "written.")
                               .arg(hex::addressText(image_.span.start), appName(target.slot), appName(chosen.slot)));
    if (report.status)
        rememberStatus(context_.memory, *report.status);
    statusGiven_ = report.status && report.status->layout();
    say(checkLine(target, report.status ? &*report.status : nullptr));
    return true;
}

bool Conversation::run()
{
    if (!checkStatusAgain())
        return false;
    // The probe changes nothing on the device; what follows it does (the wake-up, or the password to
    // a bootloader that runs already), so the record notes the download first.
    const QString first = exchange(protocol::kProbe.bytes());
    if (first == protocol::kBootloaderAnswer.text()) {
        say(QStringLiteral("Bootloader is running."));
        return noteStarted() && bootloaderSequence(QStringLiteral("01"));
    }
    if (first == protocol::kApplicationAnswer.text()) {
        // The update application runs, yet it did not say which slot: nothing to act on.
        if (!statusGiven_)
            return refuseImage(QStringLiteral("The update application answers, but it gave no status with both slot "
                                              "starts; nothing will be written."));
        if (!noteStarted())
            return false;
        say(QStringLiteral("Bootloader is not run, please trigger the bootloader first."));
        say(QStringLiteral("Send commend to wakeup the bootloader(Send 0xAA)."));
        if (exchange(protocol::kWakeUp.bytes()) != protocol::kWakeUpAnswer.text()) {
            say(QStringLiteral("Error: No response！03"), tag::error);
            return false;
        }
        say(QStringLiteral("Send 0xAA successfully."));
        context_.clock.sleepMs(protocol::kWakeUpPauseMs);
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

bool Conversation::noteStarted()
{
    checkStop();
    BoardRecord record = context_.memory.recall();
    record.unfinished = UnfinishedDownload{image_.target.slot,
                                           QFileInfo(image_.path).absoluteFilePath(),
                                           image_.span.start,
                                           image_.span.end,
                                           image_.target.layout,
                                           QDateTime::currentDateTimeUtc()};
    try {
        context_.memory.store(record);
    } catch (const Error& failure) {
        // Only the status query and the probe went out, and neither changes the device's state.
        say(QStringLiteral("Error: %1; nothing was written to the device.").arg(failure.message()), tag::error);
        return false;
    }
    return true;
}

bool Conversation::bootloaderSequence(const QString& code)
{
    say(QStringLiteral("Send the password..."));
    // A byte of the password that comes back in the replies is not shown.
    const QByteArrayView secret = passwordBytes(password_.password_pack);
    if (!check_pack(exchange(password_.password_pack), log_, secret)) {
        say(QStringLiteral("Error: No response！") + code, tag::error);
        return false;
    }
    if (!check_reponse(coreStatus(), log_, secret))
        return false;

    say(QStringLiteral("Erase application area:") + image_.App_addr_start() + QStringLiteral(" to ") + image_.App_addr_end());
    const int total = static_cast<int>(image_.firmware_pack.size());
    if (context_.progress)
        context_.progress(0, total);  // the slot's writing begins with its erase
    check_pack(exchange(image_.range_erase_pack), log_);  // only the status decides
    if (!check_reponse(coreStatus(), log_))
        return false;

    say(QStringLiteral("Send the firmware..."));
    for (int i = 0; i < total; ++i) {
        if (!check_pack(exchange(image_.firmware_pack[i]), log_) || !check_reponse(coreStatus(), log_))
            return false;
        if (context_.progress)
            context_.progress(i + 1, total);
    }

    say(QStringLiteral("Send firmware successfully!"));
    say(QStringLiteral("Boot reset the device to start application ..."));
    say(QStringLiteral("-----------Download finished!----------"), tag::pass);
    // The reply does not change the finishing lines, but only an acknowledgement 0x00 says that the
    // device took the start packet; until then the download stays remembered.
    const QString ack = exchange(BSL_Pack().start_app_pack());
    result_.startAcknowledged = ack == QStringLiteral("00");
    result_.finished = true;
    if (result_.startAcknowledged)
        rememberStarted(context_.memory, image_.target.layout, std::nullopt);
    else if (ack.isEmpty())
        say(QStringLiteral("Warning: The device did not acknowledge the start packet; the new application may not be "
                           "running."),
            tag::error);
    else
        say(QStringLiteral("Warning: The device refused the start packet (0x%1: %2); the new application may not be "
                           "running.")
                .arg(ack, ackMeaning(ack)),
            tag::error);
    return true;
}

}  // namespace

ProbeLink openProbeLink(const UART_send& uart, LogSink& log, const QString& portReason)
{
    const QString portName = uart.find_NUVR_COM();
    if (portName.isEmpty())
        throw Error(kNoProbePortMessage);
    log.log(withLineBreak(QStringLiteral("Find NUVR COM port:") + shownName(portName)), tag::normal);
    // Passed on as it is, unlike the other lines, so the caller has to supply its line break.
    if (!portReason.isEmpty())
        log.log(portReason, tag::normal);
    // The port is opened before its settings are logged, so a failed opening throws without that
    // line. The returned ProbeLink owns the link and must outlive its use.
    ProbeLink opened{portName, uart.config_uart(portName)};
    log.log(withLineBreak(QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.")),
            tag::normal);
    return opened;
}

DownloadResult runDownload(Link& link, const PreparedImage& image, const PreparedPassword& password,
                           const DownloadContext& context)
{
    LastErrorSink sink(context.log);
    DownloadResult result;
    reportFailures(sink, tag::error,
                   [&] { Conversation(link, image, password, context, sink, result).run(); });
    result.lastError = sink.reason();
    return result;
}

}  // namespace pellidor
