/*
 * Turns text from outside into a bounded form for messages. Both quoted() overloads go through one
 * template that leaves only printable ASCII as it is; shownName() and shownLine() share a loop
 * that escapes control characters alone and differ just in their limit. Either loop adds a
 * character's whole escape or none of it.
 */
#include "common/quoted_text.h"

#include <type_traits>

namespace pellidor {

namespace {

template <class Char>
QString quote(const Char* text, qsizetype size, qsizetype maxLength)
{
    static const char kDigits[] = "0123456789abcdef";
    QString out = QStringLiteral("\"");
    qsizetype shown = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(text[i]));
        char escaped[8];
        qsizetype length = 0;
        if (c == u'\\') {
            escaped[length++] = '\\';
            escaped[length++] = '\\';
        } else if (c >= 0x20 && c < 0x7F) {
            escaped[length++] = static_cast<char>(c);
        } else {
            escaped[length++] = '\\';
            escaped[length++] = c > 0xFF ? 'u' : 'x';
            // Highest digit first: 0x1B starts at shift 4 and gives "1", then "b"; 0x2026 starts
            // at shift 12 and gives four digits.
            for (int shift = c > 0xFF ? 12 : 4; shift >= 0; shift -= 4)
                escaped[length++] = kDigits[(c >> shift) & 0xF];
        }
        // The quotes and the "…" are not counted. With 58 characters shown and a limit of 60, a
        // four-character "\x1b" is left out whole.
        if (shown + length > maxLength) {
            out += QChar(0x2026);  // …
            break;
        }
        out += QLatin1StringView(escaped, length);
        shown += length;
    }
    return out + u'"';
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString escapedUpTo(QStringView text, qsizetype maxLength)
{
    QString out;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        QString shown(c);
        if (isControl(code))
            shown = code > 0xFF ? QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'))
                                : QStringLiteral("\\x%1").arg(code, 2, 16, QLatin1Char('0'));
        if (out.size() + shown.size() > maxLength)
            return out + QChar(0x2026);
        out += shown;
    }
    return out;
}

}  // namespace

QString shownName(QStringView text)
{
    return escapedUpTo(text, kNameLength);
}

QString shownLine(QStringView text)
{
    return escapedUpTo(text, kLineLength);
}

QString quoted(QByteArrayView text, qsizetype maxLength)
{
    return quote(text.data(), text.size(), maxLength);
}

QString quoted(QStringView text, qsizetype maxLength)
{
    return quote(text.utf16(), text.size(), maxLength);
}

}  // namespace pellidor
