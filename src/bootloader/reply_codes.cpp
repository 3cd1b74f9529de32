#include "bootloader/reply_codes.h"

#include <QLatin1StringView>

namespace pellidor {

namespace {

struct Code {
    const char* text;  // the reply byte as lowercase hex
    const char* message;
};

// Acknowledgement codes: "00" accepts, every other code refuses.
constexpr Code kAckCodes[] = {
    {"00", "Send package successfully!"},
    {"51", "Error: Header incorrect!"},
    {"52", "Error: Checksum incorrect!"},
    {"53", "Error: Packet size zero!"},
    {"54", "Error: Packet size too big!"},
    {"55", "Error: Unknown error!"},
    {"56", "Error: Unknown baud rate!"},
};
constexpr const char* kUnknownAck = "Error: Unknow ack error!";

// Status codes of the core response: "00" is success, every other code a failure.
constexpr Code kStatusCodes[] = {
    {"00", "Operation success!"},
    {"01", "Error: flash program failed!"},
    {"02", "Error: Mass Erase failed!"},
    {"04", "Error: BSL locked!!"},
    {"05", "Error: BSL password error!"},
    {"06", "Error: Multiple BSL password error!"},
    {"07", "Error: Unknown Command!"},
    {"08", "Error: Invalid memory range!"},
    {"0b", "Error: Factory reset disabled!"},
    {"0c", "Error: Factory reset password error!"},
    {"0d", "Error: Read out disabled!"},
    {"0e", "Error: flash erase failed!"},
    {"0f", "Error: Factory reset failed!"},
    {"10", "Error: invalid address length!"},
    {"11", "Error: standalone verification invalid length!"},
};
constexpr const char* kUnknownStatus = "Error: Unknow error!";

// The comparison is exact, so a status of "0B" would not match the entry "0b". N comes from the
// array itself, so a table can gain a row without a count to update.
template <std::size_t N>
const Code* find(const Code (&table)[N], const QString& text)
{
    for (const Code& code : table)
        if (text == QLatin1StringView(code.text))
            return &code;
    return nullptr;
}

// The unknown code as its line shows it: the reply's text, or "<masked>" for a byte of the secret.
QString shownCode(const QString& text, QByteArrayView sent)
{
    // fromHex skips characters that are not hex digits, hence the size check: empty text or
    // several bytes are shown as they came. With an empty `sent` no byte matches and the code
    // stays readable.
    const QByteArray byte = QByteArray::fromHex(text.toLatin1());
    if (byte.size() == 1 && sent.contains(byte.front()))
        return QStringLiteral("<masked>");
    return text;
}

template <std::size_t N>
bool decode(const Code (&table)[N], const char* unknown, const QString& text, LogSink& log, QByteArrayView sent)
{
    if (const Code* code = find(table, text)) {
        // The verdict comes from the text, not from the row found: status "04" is in its table,
        // yet it is logged with the error tag and returns false.
        const bool good = text == QLatin1StringView("00");
        log.log(QString::fromLatin1(code->message) + QLatin1Char('\n'), good ? tag::normal : tag::error);
        return good;
    }
    log.log(QString::fromLatin1(unknown) + shownCode(text, sent) + QLatin1Char('\n'), tag::error);
    return false;
}

}  // namespace

bool check_pack(const QString& ack, LogSink& log, QByteArrayView sent)
{
    return decode(kAckCodes, kUnknownAck, ack, log, sent);
}

bool check_reponse(const QString& status, LogSink& log, QByteArrayView sent)
{
    return decode(kStatusCodes, kUnknownStatus, status, log, sent);
}

bool knownAck(const QString& ack)
{
    return find(kAckCodes, ack) != nullptr;
}

bool knownStatus(const QString& status)
{
    return find(kStatusCodes, status) != nullptr;
}

QString ackMeaning(const QString& ack)
{
    const Code* code = find(kAckCodes, ack);
    const QString message = QString::fromLatin1(code ? code->message : kUnknownAck);
    // The fallback text carries the prefix too, so an unlisted "77" gives "Unknow ack error!",
    // while the message for "00" has none and is returned whole.
    const QString error = QStringLiteral("Error: ");
    return message.startsWith(error) ? message.mid(error.size()) : message;
}

}  // namespace pellidor
