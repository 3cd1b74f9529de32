#pragma once
// Word texts: a configuration word as the user sees it, "0x" or "0X" followed by exactly eight
// hexadecimal digits, most significant first.

#include <QByteArray>
#include <QString>

namespace pellidor {

bool isWordText(const QString& text);

// The word's four bytes, least significant first ("0x12345678" gives 78 56 34 12).
// Throws Error naming the text when it is no word text.
QByteArray wordBytes(const QString& word);

}  // namespace pellidor
