/*
 * Parses hexadecimal text into addresses and bytes. Digits go through one lookup table, and
 * scanBytes walks the text for the byte functions, which differ in what they do with a byte and in
 * whether white space must separate the bytes. Malformed text gives an empty optional, while blank
 * text is a success with zero bytes, except for address, which needs a digit.
 */
#include "download/hex_text.h"

#include "download/text_lines.h"

#include <array>

namespace pellidor::hex {

namespace {

constexpr auto kDigitValues = [] {
    std::array<signed char, 128> values{};
    values.fill(-1);
    for (int i = 0; i < 10; ++i)
        values['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) {
        values['a' + i] = static_cast<signed char>(10 + i);
        values['A' + i] = static_cast<signed char>(10 + i);
    }
    return values;
}();

int value(QChar c)
{
    const char16_t u = c.unicode();
    return u < 128 ? kDigitValues[u] : -1;
}

// Both characters must have passed value() as digits, or a -1 would be mixed into the byte.
char byteAt(QStringView text, qsizetype i)
{
    return static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
}

// Walks the two-digit bytes of text, handing each to onByte; false when text holds anything else.
// With `separated`, white space or the end of the text must follow each byte.
template <class OnByte>
bool scanBytes(QStringView text, bool separated, OnByte onByte)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (isSpace(text[i])) {
            ++i;
            continue;
        }
        // "001f" passes only when unseparated; "0 1" and a lone last digit fail in both modes.
        // Earlier bytes have already gone to onByte by then, so callers drop what they collected.
        if (i + 1 >= size || value(text[i]) < 0 || value(text[i + 1]) < 0
            || (separated && i + 2 < size && !isSpace(text[i + 2])))
            return false;
        onByte(byteAt(text, i));
        i += 2;
    }
    return true;
}

}  // namespace

std::optional<quint32> address(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 result = 0;
    for (const QChar c : digits) {
        const int v = value(c);
        if (v < 0)
            return std::nullopt;
        // Eight digits fill 32 bits exactly, so the length check above rules out overflow.
        result = result * 16 + static_cast<quint32>(v);
    }
    return result;
}

std::optional<QByteArray> spacedBytes(QStringView text)
{
    // A byte takes at least two characters, so this is room enough for the unchecked writes
    // through out.
    QByteArray bytes(text.size() / 2 + 1, Qt::Uninitialized);
    char* out = bytes.data();
    if (!scanBytes(text, true, [&out](char byte) { *out++ = byte; }))
        return std::nullopt;
    bytes.truncate(out - bytes.constData());
    return bytes;
}

std::optional<qsizetype> spacedByteCount(QStringView text)
{
    qsizetype count = 0;
    if (!scanBytes(text, true, [&count](char) { ++count; }))
        return std::nullopt;
    return count;
}

std::optional<QByteArray> digitPairs(QStringView text)
{
    QByteArray bytes;
    if (!scanBytes(text, false, [&bytes](char byte) { bytes.append(byte); }))
        return std::nullopt;
    return bytes;
}

}  // namespace pellidor::hex
