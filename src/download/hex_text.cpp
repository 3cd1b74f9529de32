#include "download/hex_text.h"

namespace pellidor::hex {

namespace {

int value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

char byteAt(QStringView text, qsizetype i)
{
    return static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
}

}  // namespace

bool isDigit(QChar c)
{
    return value(c) >= 0;
}

std::optional<quint32> address(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 8)
        return std::nullopt;
    quint32 result = 0;
    for (const QChar c : digits) {
        const int v = value(c);
        if (v < 0)
            return std::nullopt;
        result = result * 16 + static_cast<quint32>(v);
    }
    return result;
}

std::optional<QByteArray> spacedBytes(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size() / 3 + 1);
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        // A byte: two digits, then white space or the end of the text.
        if (i + 1 >= size || !isDigit(text[i]) || !isDigit(text[i + 1])
            || (i + 2 < size && !text[i + 2].isSpace()))
            return std::nullopt;
        bytes.append(byteAt(text, i));
        i += 2;
    }
    return bytes;
}

std::optional<QByteArray> digitPairs(QStringView text)
{
    QByteArray bytes;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (text[i].isSpace()) {
            ++i;
            continue;
        }
        if (i + 1 >= size || !isDigit(text[i]) || !isDigit(text[i + 1]))
            return std::nullopt;
        bytes.append(byteAt(text, i));
        i += 2;
    }
    return bytes;
}

}  // namespace pellidor::hex
