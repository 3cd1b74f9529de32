#pragma once
// Hexadecimal text as the image and password files write it, read from bytes (the files) or from
// the text lines of a TxtImage, with one table for both; and the "0x" address texts of a download.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace pellidor::hex {

// Hexadecimal digits of either case, at least one and nothing else, whose value fits in 32 bits (so
// leading zeros may make them more than 8): an address of the device.
std::optional<quint32> address(QByteArrayView digits);
std::optional<quint32> address(QStringView digits);
// An address text as the download passes them on ("0x12000"): "0x" of either case, then the
// digits of an address as address() reads them. Nothing for any other text, "0x" alone included.
std::optional<quint32> prefixedAddress(QStringView text);
// An address as log lines and messages write it: "0x" and lowercase digits without leading zeros.
QString addressText(quint64 address);

// The outcome of reading a run of bytes: how many were found; where the text holds something else
// (the offset of the first character that does not fit, -1 when all of it read); and where
// reading ended when it did read (the text's size, or the line break that ended it).
struct Scan {
    qsizetype count = 0;
    qsizetype badAt = -1;
    qsizetype end = 0;
    bool ok() const { return badAt < 0; }
};

// Two-digit bytes, each digit of either case, separated by white space: "00 1f A0", in the data
// line at the start of a file's bytes: reading ends at the first CR or LF. Nothing else may stand
// between the bytes. The first `room` bytes are stored at out (which may be null when room is 0);
// all are counted.
Scan spacedBytesToBreak(QByteArrayView text, quint8* out, qsizetype room);

// A full data line as application images write it, read on a fast path: 16 bytes of two digits
// each (either case), one blank between them, a blank after the 16th or not, then a CR or LF. Its
// length without the line break (47 or 48), or 0 when the text, which must hold at least 49
// characters, begins with anything else; then spacedBytesToBreak reads it. Where this finds a line,
// spacedBytesToBreak finds the same bytes and the same end. With out, the 16 bytes are stored there.
qsizetype fullLine(const char* text, quint8* out);

// Bytes as two upper-case digits and a blank each ("0A 1F "): 3 × count characters at out.
void spacedUpperBytes(const quint8* bytes, qsizetype count, char* out);

// Hexadecimal digit pairs with white space allowed before, between and after the pairs:
// "001fA0", " 00 1f A0 ". A pair split by white space or a lone digit is refused.
Scan digitPairs(QByteArrayView text, quint8* out, qsizetype room);

// Hexadecimal digit pairs and nothing else, "001fA0", the way records write their bytes, read on a
// fast path: whether every character of the text is a digit, in pairs; then their bytes are stored
// at out, which has room for them, and their sum modulo 256 (what records' checksums are made
// from) at sum. Where this reads a text, digitPairs reads the same bytes.
bool pairsOnly(QByteArrayView text, quint8* out, quint8& sum);

// Whether the character is a hexadecimal digit; white space in these files (blank, tab, line
// break, vertical tab, form feed; ASCII only).
bool isDigit(char16_t c);
bool isSpace(char16_t c);

// text without its trailing white space: a line of a file's bytes, or of a TxtImage.
QByteArrayView trimmedEnd(QByteArrayView text);
QStringView trimmedEnd(QStringView text);

}  // namespace pellidor::hex
