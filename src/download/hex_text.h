#pragma once
// Hexadecimal text as the image and password files write it.

#include <QByteArray>
#include <QStringView>
#include <optional>

namespace pellidor::hex {

// 1 to 8 hexadecimal digits of either case, nothing else: an address of the device.
std::optional<quint32> address(QStringView digits);

// Two-digit bytes, each digit of either case, separated by white space:
// "00 1f A0". Nothing else may stand between the bytes.
std::optional<QByteArray> spacedBytes(QStringView text);
// How many bytes spacedBytes would give, without building them.
std::optional<qsizetype> spacedByteCount(QStringView text);

// Hexadecimal digit pairs with white space allowed before, between and after the pairs:
// "001fA0", " 00 1f A0 ". A pair split by white space or a lone digit is refused.
std::optional<QByteArray> digitPairs(QStringView text);

}  // namespace pellidor::hex
