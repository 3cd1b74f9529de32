/*
 * Prepares an image and a password as ready packets in the shared DownloadState and then sends
 * them to the device. choosefile needs a status reply in app_flag and uses it up when the image is
 * accepted, while choosefile1 can be called at any time. download() requires both choices, finds
 * and opens the port, brings the device into its bootloader and lets bootloaderSequence send the
 * packets. The two choices log their exceptions themselves; those raised during download() reach
 * its caller.
 */
#include "download/download_workflow.h"

#include "common/error.h"
#include "download/reply_codes.h"

#include <QSerialPort>

namespace pellidor {

namespace {

const QString kTextFiles = QStringLiteral("textfile");
const QString kTxtPattern = QStringLiteral(".txt");
const QString kInitialFolder = QStringLiteral("c:");

// The length is given explicitly because these are raw bytes, not text. Replies are compared as
// lowercase hex: "51" comes from the bootloader, "22" from the application, and "bb" acknowledges
// the wake-up.
const QByteArray kProbe("\x11", 1);
const QByteArray kWakeUp("\xAA", 1);

// An address text ("0x" and hex digits, either case) as a number; throws when it is none.
quint64 addressValue(const QString& text, const QString& what)
{
    // The prefix is optional: "0x4000" and "4000" both give 16384, while "0x" alone leaves no
    // digits and is refused.
    QString digits = text;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const quint64 value = digits.toULongLong(&ok, 16);
    if (digits.isEmpty() || !ok)
        throw Error(QStringLiteral("%1 \"%2\" is not a hexadecimal address.").arg(what, text));
    return value;
}

QString line(const QString& text)
{
    return text + QLatin1Char('\n');
}

}  // namespace

QString DownloadWorkflow::choosefile(FileChooser& chooser)
{
    if (state_.app_flag.isEmpty()) {
        log_.log(line(QStringLiteral("Error: Please check the app status first.")), tag::error);
        return QString();
    }
    const QString path = chooser.openFile(QStringLiteral("Choose a firmware file"), kInitialFolder, kTextFiles, kTxtPattern);
    if (path.isEmpty()) {
        // Cancelling also drops an earlier image, so download() refuses until a new one is chosen.
        // The status is kept and another attempt can follow at once.
        log_.log(line(QStringLiteral("Error: Please choose a firmware file.")), tag::error);
        state_.firmwaredfile.clear();
        state_.firmware_pack.clear();
        return QStringLiteral("");
    }
    log_.log(line(QStringLiteral("Choose a firmware file at:") + path), tag::normal);
    try {
        // A start address that does not fit is logged inside chooseImage, which then returns
        // normally; other failures arrive here as exceptions.
        chooseImage(path);
    } catch (const std::exception& failure) {
        // Nothing counts as chosen after a failed choice; the status stays known.
        state_.firmwaredfile.clear();
        log_.log(line(QStringLiteral("Error: ") + QString::fromUtf8(failure.what())), tag::error);
    }
    // The path is returned after a failed choice too, so what is shown in the entry does not prove
    // that an image is chosen.
    return path;
}

// Validates the image against the last status reply and commits it only at the end. An empty
// firmwaredfile is the sign that no image is chosen, which is why it is cleared first and filled
// last.
void DownloadWorkflow::chooseImage(const QString& path)
{
    state_.firmwaredfile.clear();
    const TxtImage image = t_.files.get_firmware(path);
    const QString start = t_.files.get_app_start(image);
    state_.App_addr_start = start;
    if (start.isEmpty())
        throw Error(QStringLiteral("%1 does not begin with an address line (@...).").arg(path));

    // Only the idle slot may be written: its start address must be the image's.
    const QString running = state_.app_flag.mid(2, 2);
    // The second byte of the reply names the running application: with "01" the image must start
    // at the App2 address, with "02" at the App1 address. For another value idleSlot stays null
    // and no start address is compared.
    QString idleSlot;
    if (running == QLatin1String("01"))
        idleSlot = state_.app_add_flag2;
    else if (running == QLatin1String("02"))
        idleSlot = state_.app_add_flag;
    if (!idleSlot.isNull()) {
        // Compared as numbers, since the texts may differ in case or leading zeros: "0x4000" and
        // "0x00004000" are the same address.
        const quint64 slot = addressValue(idleSlot, QStringLiteral("The slot address from the status reply"));
        if (slot != addressValue(start, QStringLiteral("The image's start address"))) {
            // The status is kept here, so an image for the other slot can be chosen without asking
            // the device again.
            log_.log(line(QStringLiteral("Error: Start address not from ") + idleSlot + QLatin1Char('.')), tag::error);
            return;
        }
    }

    const QString end = t_.files.get_app_end(image);
    // With App2 running, an App1 image must end before App2 begins, or its erase would reach
    // into the running application.
    if (running == QLatin1String("02") && !end.isEmpty()) {
        // With App2 at 0x8000, for example, an App1 image ending at 0x9000 is refused.
        const QString& limit = state_.app_add_flag2;
        if (addressValue(end, QStringLiteral("The image's end address"))
            > addressValue(limit, QStringLiteral("The App2 address from the status reply")))
            throw Error(QStringLiteral("The firmware ends at %1, past the start of the running App2 at %2.").arg(end, limit));
    }

    // Both packet sets are built in locals first, so an exception from either leaves no partly
    // replaced choice behind.
    BslPacket erase = t_.packets.range_erase_pack(start, end);
    QList<BslPacket> program = t_.packets.firmware_pack(image);
    state_.firmwaredfile = image;
    state_.App_addr_end = end;
    state_.range_erase_pack = std::move(erase);
    state_.firmware_pack = std::move(program);
    // The status is used up: choosefile asks for a new one before the next choice, because the
    // running slot may have changed by then.
    state_.app_flag.clear();
}

QString DownloadWorkflow::choosefile1(FileChooser& chooser)
{
    const QString path = chooser.openFile(QStringLiteral("Choose a password file"), kInitialFolder, kTextFiles, kTxtPattern);
    // Cleared even when the chooser is cancelled, so an old password never outlives a new attempt.
    state_.passwordfile.clear();
    if (!path.isEmpty()) {
        log_.log(line(QStringLiteral("Choose a password file at:") + path), tag::normal);
        try {
            state_.passwordfile = t_.files.get_password(path);
        } catch (const std::exception& failure) {
            // The packet has to go as well, because download() tests password_pack and not
            // passwordfile.
            state_.password_pack.clear();
            log_.log(line(QStringLiteral("Error: ") + QString::fromUtf8(failure.what())), tag::error);
            return path;
        }
        if (!state_.passwordfile.isEmpty())
            state_.password_pack = t_.packets.password_pack(state_.passwordfile);
    } else {
        log_.log(line(QStringLiteral("Error: Please choose a password file.")), tag::error);
    }
    // Reached after a cancel as well as after a file that yields no password, so a cancel logs
    // both error lines.
    if (state_.passwordfile.isEmpty()) {
        state_.password_pack.clear();
        log_.log(line(QStringLiteral("Error: Password format is not correct!")), tag::error);
    }
    return path;
}

QString DownloadWorkflow::exchange(QSerialPort& port, const QByteArray& bytes, int replyBytes)
{
    t_.uart.send_data(port, bytes);
    return t_.uart.read_data(port, replyBytes);
}

bool DownloadWorkflow::download(const Progress& progress)
{
    // Nothing is opened or sent unless both choices succeeded; each failed choice empties one of
    // these two fields.
    if (state_.password_pack.isEmpty() || state_.firmwaredfile.isEmpty()) {
        log_.log(line(QStringLiteral("Error: please choose all files above!")), tag::error);
        return false;
    }
    const QString portName = t_.uart.find_NUVR_COM();
    if (portName.isEmpty()) {
        log_.log(line(QStringLiteral("Error: Can not find NUVR COM port!")), tag::error);
        return false;
    }
    log_.log(line(QStringLiteral("Find NUVR COM port:") + portName), tag::normal);
    auto port = t_.uart.config_uart(portName);
    log_.log(line(QStringLiteral("Configure UART: 9600 baudrate, 8 data bits (LSB first), no parity, and 1 stop bit.")),
             tag::normal);

    const QString first = exchange(*port, kProbe, 1);
    if (first == QLatin1String("51")) {
        log_.log(line(QStringLiteral("Bootloader is running.")), tag::normal);
        return bootloaderSequence(*port, QStringLiteral("01"), progress);
    }
    if (first == QLatin1String("22")) {
        log_.log(line(QStringLiteral("Bootloader is not run, please trigger the bootloader first.")), tag::normal);
        log_.log(line(QStringLiteral("Send commend to wakeup the bootloader(Send 0xAA).")), tag::normal);
        if (exchange(*port, kWakeUp, 1) != QLatin1String("bb")) {
            log_.log(line(QStringLiteral("Error: No response！03")), tag::error);
            return false;
        }
        log_.log(line(QStringLiteral("Send 0xAA successfully.")), tag::normal);
        // The device needs this half second to hand over to the bootloader before the second
        // probe.
        t_.clock.sleepMs(500);
        if (exchange(*port, kProbe, 1) != QLatin1String("51")) {
            // The application handed over, but no bootloader answers the probe.
            log_.log(line(QStringLiteral("Error: No response！05")), tag::error);
            return false;
        }
        log_.log(line(QStringLiteral("Bootloader is running.")), tag::normal);
        return bootloaderSequence(*port, QStringLiteral("02"), progress);
    }
    log_.log(line(QStringLiteral("Error: No response！04")), tag::error);
    return false;
}

// Every packet up to the last program packet has two replies: one acknowledgement byte, then nine
// bytes of core response. In hex text the fifth of those bytes is at characters 8 and 9, so
// "aabbccddee..." gives "ee". The code only completes the error line for an unacknowledged
// password.
bool DownloadWorkflow::bootloaderSequence(QSerialPort& port, const QString& code, const Progress& progress)
{
    // The core response's fifth byte is its status.
    auto status = [&] { return t_.uart.read_data(port, 9).mid(8, 2); };

    log_.log(line(QStringLiteral("Send the password...")), tag::normal);
    if (!check_pack(exchange(port, state_.password_pack, 1), log_)) {
        log_.log(line(QStringLiteral("Error: No response！") + code), tag::error);
        return false;
    }
    if (!check_reponse(status(), log_))
        return false;

    log_.log(line(QStringLiteral("Erase application area:") + state_.App_addr_start + QStringLiteral(" to ") + state_.App_addr_end),
             tag::normal);
    // The acknowledgement must still be read, or the status below would be taken from the wrong
    // position.
    check_pack(exchange(port, state_.range_erase_pack, 1), log_);  // only the status decides
    if (!check_reponse(status(), log_))
        return false;

    log_.log(line(QStringLiteral("Send the firmware...")), tag::normal);
    const int total = static_cast<int>(state_.firmware_pack.size());
    for (int i = 0; i < total; ++i) {
        // The first packet that fails ends the loop, and the image remains chosen, so download()
        // can be called again.
        if (!check_pack(exchange(port, state_.firmware_pack[i], 1), log_) || !check_reponse(status(), log_))
            return false;
        // The default argument is an empty function, and calling that would throw.
        if (progress)
            progress(i + 1, total);
    }

    log_.log(line(QStringLiteral("Send firmware successfully!")), tag::normal);
    log_.log(line(QStringLiteral("Boot reset the device to start application ...")), tag::normal);
    log_.log(line(QStringLiteral("-----------Download finished!----------")), tag::pass);
    exchange(port, state_.start_app_pack, 1);  // the reply is not examined
    // The next download needs a new image choice, and with it a new status; the password stays
    // ready.
    state_.firmwaredfile.clear();
    return true;
}

}  // namespace pellidor
