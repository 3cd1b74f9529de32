#pragma once
// The rules with which the word dialogs compose and check configuration words. Pure functions
// over texts: a word text is "0x" and eight hex digits, digit 0 being the most significant.

#include "nonmain/word_text.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pellidor {

// ---- Whole words typed by the user ------------------------------------------------------------

enum class WordVerdict { accepted, lengthWrong, formWrong };

struct WordCheck {
    WordVerdict verdict;
    QString word;  // the text to store when accepted (zero-filled where asked)
};

// One typed word, taken whole: optionally zero-filled (a "0" inserted at character 2, then 3, ...
// while shorter than ten characters, at the end where the text is shorter), then checked for
// length ten and then for form.
WordCheck checkWord(const QString& text, bool zeroFill);

// A group of typed words, all-or-nothing: their lengths must add up to ten per word, then every
// one must be a word text.
WordVerdict checkWordGroup(const QStringList& texts);

// ---- Words composed from choices and numbers ---------------------------------------------------

// "0x" followed by the given hex digit codes, in order ("AABB", "5566" -> "0xAABB5566").
QString composeFromCodes(const QStringList& codes);

// Digits of a word: `first` counts from the most significant digit (0) after the prefix.
struct Digits {
    int first;
    int width;
};

// The word with only the given digits replaced by `hex` (which has digits.width characters).
QString writeDigits(const QString& word, Digits digits, const QString& hex);

// `value` as upper-case hex, zero-filled to `width` digits (5 -> "05", 72 -> "0048").
QString hexDigits(qint64 value, int width);

// A decimal sub-field as typed: blanks around it, one sign, leading zeros and single underscores
// between two digits are accepted; empty text, hex notation, fractions and letters are not a
// number (nullopt). Numbers too large for 64 bits saturate, so they read and lie out of range.
std::optional<qint64> readDecimal(const QString& text);

enum class NumberVerdict { accepted, outOfRange, notANumber };

struct NumberReading {
    NumberVerdict verdict;
    qint64 value = 0;  // meaningful when accepted
};

// readDecimal followed by the range check min <= value <= max.
NumberReading readNumber(const QString& text, qint64 min, qint64 max);

// ---- The bootloader words built from several sub-fields ----------------------------------------

// Four byte sub-fields (bits 31-24, 23-16, 15-8, 7-0), each 0 to 255: every accepted one is written
// into its byte of `word`, a rejected one leaves its byte as it was.
struct ByteFieldsResult {
    QString word;
    bool accepted[4];
};
ByteFieldsResult composeByteFields(const QString& word, const QStringList& texts);

// The BSL configuration word 0: read-out code in bits 31-16 (always written), invoke pin byte in
// 15-8 (pin 0 to 31, plus 32 on port "PB"), invoke pad byte in 7-0 (pad below iomuxMax and at most
// 127, plus 128 for level "high"). A rejected pin or pad leaves its byte as it was.
struct Bslconfig0Inputs {
    QString readouten;  // "enabled" or "disabled"
    QString port;       // "PA" or "PB"
    QString pin;
    QString level;      // "high" or "low"
    QString pad;
    qint64 iomuxMax;
};
struct Bslconfig0Result {
    QString word;
    bool pinAccepted;
    bool padAccepted;
};
Bslconfig0Result composeBslconfig0(const QString& word, const Bslconfig0Inputs& inputs);

// A word made of one decimal sub-field and fixed code digits (the plug-in configuration and the
// BSL configuration word 1). A number that does not read changes nothing; an out-of-range number
// leaves its own digits and still writes the codes.
struct CodeDigits {
    Digits digits;
    QString code;
};
struct NumberAndCodesResult {
    NumberVerdict verdict;
    QString word;
};
NumberAndCodesResult composeNumberAndCodes(const QString& word, Digits numberDigits, qint64 numberMax,
                                           const QString& numberText, const QList<CodeDigits>& codes);

}  // namespace pellidor
