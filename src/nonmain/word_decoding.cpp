/*
 * Turns the text of a configuration word back into what each input of its dialog shows, by cutting
 * hex digits out of it at known places. decodeWord picks the decoder by the row's rule, and a
 * decoded input carries a note where its digits have no exact counterpart in the dialog.
 * deriveSubFields writes the decoded texts into the record and marks the row; subFieldNotes later
 * decodes a marked row again and turns its notes into log lines.
 */
#include "nonmain/word_decoding.h"

namespace pellidor {

namespace {

constexpr int kPrefixLength = 2;  // "0x"

// Positions count hex digits after the prefix: {4, 4} of "0x5566aabb" gives "AABB". The upper case
// lets decodeCodes compare the result with codePrefix directly.
QString digitsOf(const QString& word, Digits digits)
{
    return word.mid(kPrefixLength + digits.first, digits.width).toUpper();
}

// Digits that are not hex give 0, as the success flag is not asked for.
uint valueOf(const QString& word, Digits digits)
{
    return digitsOf(word, digits).toUInt(nullptr, 16);
}

// "bits 31-16" for the first four digits.
QString bitsOf(Digits digits)
{
    // {4, 2} gives high 15 and low 15 - 8 + 1 = 8, so "bits 15-8".
    const int high = 31 - 4 * digits.first;
    return QStringLiteral("bits %1-%2").arg(high).arg(high - 4 * digits.width + 1);
}

DecodedInput decodeChoice(const DialogInput& input, const QString& code)
{
    for (const Choice& choice : input.choices)
        if (choice.code.compare(code, Qt::CaseInsensitive) == 0)
            return {&input, choice.text, {}};
    // Without an exact match the masked bits decide, if there is a mask. Under NONMAINLOCK's mask
    // of 1 the code 1234 has bit 0 clear like FFFE and reads as "locked"; it still gets a note,
    // since OK would write FFFE.
    const OtherCodes& other = input.otherCodes;
    QString text = other.choice;
    if (other.mask != 0)
        for (const Choice& choice : input.choices)
            if (((choice.code.toUInt(nullptr, 16) ^ code.toUInt(nullptr, 16)) & other.mask) == 0)
                text = choice.text;
    return {&input, text, QStringLiteral("0x%1 matches no choice; %2").arg(code, other.meaning)};
}

DecodedInput decodeNumber(const DialogInput& input, uint value, int minimumDigits = 1)
{
    return {&input, QStringLiteral("%1").arg(value, minimumDigits, 10, QLatin1Char('0')), {}};
}

void addNote(DecodedInput& decoded, const QString& note)
{
    decoded.note = decoded.note.isEmpty() ? note : decoded.note + QStringLiteral("; ") + note;
}

std::vector<DecodedInput> decodeCodes(const WordDialogRow& row, const QString& word)
{
    std::vector<DecodedInput> decoded;
    int first = int(row.codePrefix.size());
    for (const DialogInput& input : row.inputs) {
        // The codes lie back to back behind the prefix. The first choice gives the width for all,
        // so the choices of one input must have codes of equal length.
        const Digits digits{first, int(input.choices.front().code.size())};
        decoded.push_back(decodeChoice(input, digitsOf(word, digits)));
        first += digits.width;
    }
    // The prefix has no input of its own, so a differing one is noted on the first input.
    const Digits prefix{0, int(row.codePrefix.size())};
    if (prefix.width > 0 && digitsOf(word, prefix) != row.codePrefix)
        addNote(decoded.front(), QStringLiteral("%1 hold 0x%2, not 0x%3")
                                     .arg(bitsOf(prefix), digitsOf(word, prefix), row.codePrefix));
    return decoded;
}

// Byte sub-fields are shown with two digits at least, as the record's start-up values are.
std::vector<DecodedInput> decodeByteFields(const WordDialogRow& row, const QString& word)
{
    std::vector<DecodedInput> decoded;
    for (std::size_t i = 0; i < row.inputs.size(); ++i)
        decoded.push_back(decodeNumber(row.inputs[i], valueOf(word, {2 * int(i), 2}), 2));
    return decoded;
}

// Read-out code in bits 31-16; invoke pin byte (pin, plus 32 on "PB") in 15-8; invoke pad byte
// (pad, plus 128 for "high") in 7-0. The inputs stand in that order: READOUTEN, port, pin, level, pad.
std::vector<DecodedInput> decodeBslconfig0(const WordDialogRow& row, const QString& word)
{
    const uint pinByte = valueOf(word, {4, 2});
    const uint padByte = valueOf(word, {6, 2});
    // Pin byte 0x2D is 45, which reads as "PB" and pin 13; pad byte 0x92 is 146, which reads as
    // "high" and pad 18.
    const bool portB = pinByte >= 32;
    std::vector<DecodedInput> decoded = {
        decodeChoice(row.inputs[0], digitsOf(word, {0, 4})),
        {&row.inputs[1], portB ? QStringLiteral("PB") : QStringLiteral("PA"), {}},
        decodeNumber(row.inputs[2], portB ? pinByte - 32 : pinByte),
        {&row.inputs[3], padByte & 0x80 ? QStringLiteral("high") : QStringLiteral("low"), {}},
        decodeNumber(row.inputs[4], padByte & 0x7F),
    };
    if (pinByte > 63)
        decoded[2].note = QStringLiteral("the pin byte 0x%1 is no pin 0 to 31 of PA or PB").arg(digitsOf(word, {4, 2}));
    return decoded;
}

std::vector<DecodedInput> decodeNumberAndCodes(const WordDialogRow& row, const QString& word)
{
    std::vector<DecodedInput> decoded;
    for (const DialogInput& input : row.inputs)
        decoded.push_back(input.isEntry() ? decodeNumber(input, valueOf(word, input.digits))
                                          : decodeChoice(input, digitsOf(word, input.digits)));
    return decoded;
}

}  // namespace

std::vector<DecodedInput> decodeWord(const WordDialogRow& row, const QString& word)
{
    switch (row.rule) {
    case WordRule::codes:
        return decodeCodes(row, word);
    case WordRule::byteFields:
        return decodeByteFields(row, word);
    case WordRule::bslconfig0:
        return decodeBslconfig0(row, word);
    case WordRule::numberAndCodes:
        return decodeNumberAndCodes(row, word);
    case WordRule::singleWord:
    case WordRule::wordGroup:
        break;
    }
    return {};
}

std::vector<DecodedInput> decodeRecordWord(const WordDialogRow& row, const NonMainConfig& config)
{
    // wordsNamed takes a changeable record, but the word is only read here. For a word group this
    // is its first word, which decodeWord then ignores.
    return decodeWord(row, *wordsNamed(const_cast<NonMainConfig&>(config), row.registerName).front());
}

void deriveSubFields(NonMainConfig& config)
{
    for (const WordDialogRow& row : wordDialogs()) {
        // A row is marked only if a sub-field was really set; BSLPINCFG0, whose inputs have none,
        // stays unmarked.
        bool kept = false;
        for (const DecodedInput& decoded : decodeRecordWord(row, config)) {
            if (!decoded.input->subField)
                continue;
            config.*decoded.input->subField = decoded.text;
            kept = true;
        }
        if (kept)
            config.subFieldsFromFile.insert(row.registerName);
    }
}

std::vector<QString> subFieldNotes(const WordDialogRow& row, const NonMainConfig& config)
{
    std::vector<QString> notes;
    if (!config.subFieldsFromFile.contains(row.registerName))
        return notes;
    // The notes come from the word as it stands now, not as it was when the row was marked.
    for (const DecodedInput& decoded : decodeRecordWord(row, config))
        if (!decoded.note.isEmpty())
            notes.push_back(QStringLiteral("%1: %2 shows \"%3\": %4.\n")
                                .arg(row.registerName, decoded.input->name, decoded.text, decoded.note));
    return notes;
}

}  // namespace pellidor
