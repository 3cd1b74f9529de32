/*
 * Accepts only a complete word text and turns it into bytes by decoding the digit pairs and
 * reversing them.
 */
#include "nonmain/word_text.h"

#include "common/error.h"

#include <QRegularExpression>
#include <algorithm>

namespace pellidor {

bool isWordText(const QString& text)
{
    // The \A and \z anchors refuse surrounding text, even a final line break, which "$" would
    // allow.
    static const QRegularExpression form(QStringLiteral("\\A0[xX][0-9A-Fa-f]{8}\\z"));
    return form.match(text).hasMatch();
}

QByteArray wordBytes(const QString& word)
{
    if (!isWordText(word))
        throw Error(QStringLiteral("%1 is not a word of 0x and eight hexadecimal digits").arg(word));
    QByteArray bytes = QByteArray::fromHex(word.mid(2).toLatin1());
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace pellidor
