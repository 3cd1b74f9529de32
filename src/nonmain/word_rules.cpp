/*
 * Checks typed configuration words and builds new ones by overwriting hex digits at fixed places
 * in a word's text. Typed numbers pass through readDecimal and readNumber, then hexDigits and
 * writeDigits put the accepted ones into the word. The compose functions work on a copy and return
 * it with verdicts, so the caller decides what to store or report. No state is kept between calls.
 */
#include "nonmain/word_rules.h"

#include <QRegularExpression>
#include <limits>

namespace pellidor {

namespace {

constexpr int kWordLength = 10;  // "0x" and eight digits
constexpr int kPrefixLength = 2;

// Characters as the user counts them: a character outside the basic plane is one, not two.
std::size_t characterCount(const QString& text)
{
    return text.toStdU32String().size();
}

}  // namespace

WordCheck checkWord(const QString& text, bool zeroFill)
{
    QString word = text;
    if (zeroFill) {
        std::u32string characters = text.toStdU32String();
        // Zeros go in right behind the prefix, so "0x12" becomes "0x00000012". The clamp keeps the
        // insert position inside texts shorter than two characters; those are filled at the end
        // and left to the form check.
        for (std::size_t at = kPrefixLength; characters.size() < kWordLength; ++at)
            characters.insert(std::min(at, characters.size()), 1, U'0');
        word = QString::fromStdU32String(characters);
    }
    if (characterCount(word) != kWordLength)
        return {WordVerdict::lengthWrong, word};
    if (!isWordText(word))
        return {WordVerdict::formWrong, word};
    return {WordVerdict::accepted, word};
}

WordVerdict checkWordGroup(const QStringList& texts)
{
    std::size_t total = 0;
    for (const QString& text : texts)
        total += characterCount(text);
    // Only the sum is compared, so lengths 9 and 11 pass here and are left to the form check
    // below. An empty list is accepted.
    if (total != std::size_t(kWordLength * texts.size()))
        return WordVerdict::lengthWrong;
    for (const QString& text : texts) {
        if (!isWordText(text))
            return WordVerdict::formWrong;
    }
    return WordVerdict::accepted;
}

QString composeFromCodes(const QStringList& codes)
{
    return QStringLiteral("0x") + codes.join(QString());
}

QString writeDigits(const QString& word, Digits digits, const QString& hex)
{
    QString result = word;
    // The word must already have its prefix and eight digits. Digits {4, 2} are characters 6 and
    // 7, so "32" turns "0xFFFFFFFF" into "0xFFFF32FF"; a hex text of another width would change
    // the word's length.
    result.replace(kPrefixLength + digits.first, digits.width, hex);
    return result;
}

QString hexDigits(qint64 value, int width)
{
    // The width is only a minimum: 256 at width 2 gives "100". Callers must check the range first.
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper();
}

std::optional<qint64> readDecimal(const QString& text)
{
    const QString number = text.trimmed();
    static const QRegularExpression form(QStringLiteral("\\A([+-]?)([0-9]+(?:_[0-9]+)*)\\z"));
    const QRegularExpressionMatch match = form.match(number);
    if (!match.hasMatch())
        return std::nullopt;
    const bool negative = match.captured(1) == QLatin1String("-");
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (const QChar digit : match.captured(2)) {
        if (digit == QLatin1Char('_'))
            continue;
        const int d = digit.digitValue();
        // The test runs before the multiplication, so the product cannot overflow. Once at the
        // limit, the value stays there for all further digits, and its negation still fits.
        value = value > (limit - d) / 10 ? limit : value * 10 + d;
    }
    return negative ? -value : value;
}

NumberReading readNumber(const QString& text, qint64 min, qint64 max)
{
    const std::optional<qint64> value = readDecimal(text);
    if (!value)
        return {NumberVerdict::notANumber};
    if (*value < min || *value > max)
        return {NumberVerdict::outOfRange, *value};
    return {NumberVerdict::accepted, *value};
}

ByteFieldsResult composeByteFields(const QString& word, const QStringList& texts)
{
    ByteFieldsResult result{word, {false, false, false, false}};
    for (int byte = 0; byte < 4; ++byte) {
        // A missing text reads as empty and so is rejected. With "0xFFFFFFFF", the texts "1",
        // "300", "x", "72" give "0x01FFFF48".
        const NumberReading reading = readNumber(texts.value(byte), 0, 255);
        result.accepted[byte] = reading.verdict == NumberVerdict::accepted;
        if (result.accepted[byte])
            result.word = writeDigits(result.word, {2 * byte, 2}, hexDigits(reading.value, 2));
    }
    return result;
}

Bslconfig0Result composeBslconfig0(const QString& word, const Bslconfig0Inputs& inputs)
{
    constexpr Digits readoutDigits{0, 4};
    constexpr Digits pinDigits{4, 2};
    constexpr Digits padDigits{6, 2};
    Bslconfig0Result result{word, false, false};
    const bool readoutEnabled = inputs.readouten == QLatin1String("enabled");
    result.word = writeDigits(result.word, readoutDigits, readoutEnabled ? QStringLiteral("AABB") : QStringLiteral("FFFF"));

    const NumberReading pin = readNumber(inputs.pin, 0, 31);
    result.pinAccepted = pin.verdict == NumberVerdict::accepted;
    if (result.pinAccepted) {
        const int portOffset = inputs.port == QLatin1String("PB") ? 32 : 0;
        // Pin 18 on "PB" becomes 50, written as "32".
        result.word = writeDigits(result.word, pinDigits, hexDigits(pin.value + portOffset, 2));
    }

    // The cap of 127 keeps bit 7 free for the level: pad 5 with "high" is 133, written as "85". An
    // iomuxMax of 0 rejects every pad.
    const NumberReading pad = readNumber(inputs.pad, 0, std::min<qint64>(inputs.iomuxMax - 1, 127));
    result.padAccepted = pad.verdict == NumberVerdict::accepted;
    if (result.padAccepted) {
        const int levelBit = inputs.level == QLatin1String("high") ? 128 : 0;
        result.word = writeDigits(result.word, padDigits, hexDigits(pad.value + levelBit, 2));
    }
    return result;
}

// numberMax must fit into numberDigits.width hex digits, or an accepted number would lengthen the
// word.
NumberAndCodesResult composeNumberAndCodes(const QString& word, Digits numberDigits, qint64 numberMax,
                                           const QString& numberText, const QList<CodeDigits>& codes)
{
    const NumberReading number = readNumber(numberText, 0, numberMax);
    if (number.verdict == NumberVerdict::notANumber)
        return {number.verdict, word};
    QString result = word;
    if (number.verdict == NumberVerdict::accepted)
        result = writeDigits(result, numberDigits, hexDigits(number.value, numberDigits.width));
    // Codes are written after the number, so they would win where digits overlap.
    for (const CodeDigits& code : codes)
        result = writeDigits(result, code.digits, code.code);
    return {number.verdict, result};
}

}  // namespace pellidor
