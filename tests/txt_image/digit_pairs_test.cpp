// Digit pairs, as the records of Intel HEX and S-record images hold their bytes: the decoders read
// sixteen digits at a time where they can (pairs alone: the last sixteen overlapping), and must find
// what reading pair by pair finds, for every character in every place, at every length and whatever
// room the bytes have; pairs alone also give the sum of their bytes.
#include "txt_image/hex_text.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Pair by pair: white space between pairs is passed over; anything else that is not two digits is
// refused where it starts.
hex::Scan pairByPair(QByteArrayView text, quint8* out, qsizetype room)
{
    const auto value = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; };
    hex::Scan scan;
    qsizetype i = 0;
    while (i < text.size()) {
        if (blank(text[i])) {
            ++i;
            continue;
        }
        const int high = value(text[i]);
        const int low = i + 1 < text.size() ? value(text[i + 1]) : -1;
        if (high < 0 || low < 0) {
            scan.badAt = i;
            return scan;
        }
        if (scan.count < room)
            out[scan.count] = static_cast<quint8>(high << 4 | low);
        ++scan.count;
        i += 2;
    }
    scan.end = i;
    return scan;
}

void expectSame(QByteArrayView text, qsizetype room)
{
    quint8 fast[64] = {};
    quint8 plain[64] = {};
    const hex::Scan a = hex::digitPairs(text, room ? fast : nullptr, room);
    const hex::Scan b = pairByPair(text, plain, room);
    ASSERT_EQ(a.ok(), b.ok()) << text.toByteArray().toStdString() << " room " << room;
    ASSERT_EQ(a.count, b.count) << text.toByteArray().toStdString() << " room " << room;
    if (a.ok())
        ASSERT_EQ(a.end, b.end);
    else
        ASSERT_EQ(a.badAt, b.badAt) << text.toByteArray().toStdString() << " room " << room;
    const qsizetype stored = std::min(a.count, room);
    ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(fast), stored), QByteArray(reinterpret_cast<const char*>(plain), stored));

    // Pairs alone: read where the text is nothing but pairs, with the sum of their bytes.
    quint8 only[64] = {};
    quint8 sum = 0;
    const bool pairsAlone = b.ok() && b.count * 2 == text.size();
    ASSERT_EQ(hex::pairsOnly(text, only, sum), pairsAlone) << text.toByteArray().toStdString();
    if (pairsAlone) {
        quint8 plainSum = 0;
        quint8 all[64] = {};
        pairByPair(text, all, 64);
        for (qsizetype i = 0; i < b.count; ++i)
            plainSum = static_cast<quint8>(plainSum + all[i]);
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(only), b.count), QByteArray(reinterpret_cast<const char*>(all), b.count));
        ASSERT_EQ(sum, plainSum) << text.toByteArray().toStdString();
    }
}

TEST(DigitPairs, EveryCharacterInEveryPlaceReadsAsPairByPair)
{
    const QByteArray digits = "0123456789abcdefABCDEF9876543210fedcbaFE";  // 40 digits, 20 bytes
    for (const qsizetype room : {0, 7, 8, 9, 16, 20, 64})
        for (qsizetype at = 0; at < digits.size(); ++at)
            for (int c = 0; c < 256; ++c) {
                QByteArray text = digits;
                text[at] = static_cast<char>(c);
                expectSame(text, room);
            }
}

TEST(DigitPairs, EveryLengthReadsAsPairByPair)
{
    const QByteArray digits = "00FF7Fa5C3e90123456789ABCDEFabcdef001122334455";
    for (qsizetype length = 0; length <= digits.size(); ++length)
        for (const qsizetype room : {0, 8, 64})
            expectSame(digits.left(length), room);
}

}  // namespace
}  // namespace pellidor
