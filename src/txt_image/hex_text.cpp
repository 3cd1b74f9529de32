#include "txt_image/hex_text.h"

#include <array>

namespace pellidor::hex {

namespace {

// Every character's class: its digit value (0 to 15), kSpace, kBreak (CR, LF: white space, or
// the end of a line in a file's bytes) or kOther.
constexpr quint8 kSpace = 16;
constexpr quint8 kBreak = 17;
constexpr quint8 kOther = 18;

constexpr auto kClass = [] {
    std::array<quint8, 256> classes{};
    classes.fill(kOther);
    for (int i = 0; i < 10; ++i)
        classes['0' + i] = static_cast<quint8>(i);
    for (int i = 0; i < 6; ++i) {
        classes['a' + i] = static_cast<quint8>(10 + i);
        classes['A' + i] = static_cast<quint8>(10 + i);
    }
    for (const char c : {' ', '\t', '\v', '\f'})
        classes[static_cast<quint8>(c)] = kSpace;
    classes['\n'] = kBreak;
    classes['\r'] = kBreak;
    return classes;
}();

// Bytes of a file and characters of a TxtImage line both land here; a character above 0xFF is
// nothing these files hold.
inline quint8 classOf(char c)
{
    return kClass[static_cast<quint8>(c)];
}
inline quint8 classOf(char16_t c)
{
    return c < 256 ? kClass[c] : kOther;
}

template <class Char>
std::optional<quint32> readAddress(const Char* text, qsizetype size)
{
    if (size == 0 || size > 8)
        return std::nullopt;
    quint32 result = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 v = classOf(text[i]);
        if (v > 0xF)
            return std::nullopt;
        result = result * 16 + v;
    }
    return result;
}

// Walks the two-digit bytes of text; with `separated`, white space or the end of the text must
// follow each byte. With `toBreak`, a line break ends the text.
template <class Char>
Scan readBytes(const Char* text, qsizetype size, bool separated, bool toBreak, quint8* out, qsizetype room)
{
    Scan scan;
    qsizetype i = 0;
    while (i < size) {
        const quint8 high = classOf(text[i]);
        if (high > 0xF) {
            if (high == kOther) {
                scan.badAt = i;
                return scan;
            }
            if (high == kBreak && toBreak)
                break;
            ++i;
            continue;
        }
        const quint8 low = i + 1 < size ? classOf(text[i + 1]) : kOther;
        // What follows the pair; the end of the text counts as a line break.
        const quint8 after = i + 2 < size ? classOf(text[i + 2]) : kBreak;
        if (low > 0xF || (separated && (after <= 0xF || after == kOther))) {
            scan.badAt = i;
            return scan;
        }
        if (scan.count < room)
            out[scan.count] = static_cast<quint8>(high << 4 | low);
        ++scan.count;
        // A blank after the byte is passed over at once; a line break stays to end the text.
        i += after == kSpace && separated ? 3 : 2;
    }
    scan.end = i;
    return scan;
}

}  // namespace

std::optional<quint32> address(QByteArrayView digits)
{
    return readAddress(digits.data(), digits.size());
}

std::optional<quint32> address(QStringView digits)
{
    return readAddress(digits.utf16(), digits.size());
}

std::optional<quint32> prefixedAddress(QStringView text)
{
    if (!text.startsWith(u"0x", Qt::CaseInsensitive))
        return std::nullopt;
    return address(text.sliced(2));
}

QString addressText(quint64 address)
{
    return QStringLiteral("0x%1").arg(address, 0, 16);
}

Scan spacedBytesToBreak(QByteArrayView text, quint8* out, qsizetype room)
{
    return readBytes(text.data(), text.size(), true, true, out, room);
}

Scan digitPairs(QByteArrayView text, quint8* out, qsizetype room)
{
    return readBytes(text.data(), text.size(), false, false, out, room);
}

bool isDigit(char16_t c)
{
    return classOf(c) <= 0xF;
}

bool isSpace(char16_t c)
{
    return classOf(c) == kSpace || classOf(c) == kBreak;
}

QByteArrayView trimmedEnd(QByteArrayView text)
{
    while (!text.isEmpty() && isSpace(static_cast<quint8>(text.back())))
        text.chop(1);
    return text;
}

QStringView trimmedEnd(QStringView text)
{
    while (!text.isEmpty() && isSpace(text.back().unicode()))
        text.chop(1);
    return text;
}

}  // namespace pellidor::hex
