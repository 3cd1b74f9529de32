// The pure rules behind the word dialogs.
#include "nonmain/word_rules.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// A word is ten characters, 0x or 0X and eight hex digits. Filling comes first, then the length
// check, then the form check, so a text wrong in both ways is reported for its length.
TEST(WordRules, SingleWordIsCheckedByLengthThenForm)
{
    struct Case {
        QString text;
        bool zeroFill;
        WordVerdict verdict;
        // The text after filling, returned even when the verdict is a rejection.
        QString word;
    };
    // Zeros go in after the first two characters until there are ten. "0x400" becomes "0x" +
    // "00000" + "400", but "1234" becomes "12" + "000000" + "34" and fails by form. An empty text
    // turns into ten zeros, which lack the x. Filling never shortens: the eleven characters of
    // "0x123456789" stay and fail by length.
    const std::vector<Case> cases = {
        {"0X0000abcd", false, WordVerdict::accepted, "0X0000abcd"},
        {"0x400", false, WordVerdict::lengthWrong, "0x400"},
        {"0x400", true, WordVerdict::accepted, "0x00000400"},
        {"0x", true, WordVerdict::accepted, "0x00000000"},
        {"1234", true, WordVerdict::formWrong, "1200000034"},
        {"", true, WordVerdict::formWrong, "0000000000"},
        {"0x123456789", true, WordVerdict::lengthWrong, "0x123456789"},
        {"1234567890", false, WordVerdict::formWrong, "1234567890"},
        {" 0x1234567", false, WordVerdict::formWrong, " 0x1234567"},
        {"0x1234567g", false, WordVerdict::formWrong, "0x1234567g"},
        {"0x1234567\u00e9", false, WordVerdict::formWrong, "0x1234567\u00e9"},
        // A character outside the basic plane counts once, as the user sees it.
        {QString::fromUtf8("0x1234567\xF0\x9F\x98\x80"), false, WordVerdict::formWrong,
         QString::fromUtf8("0x1234567\xF0\x9F\x98\x80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.zeroFill ? " filled" : ""));
        const WordCheck check = checkWord(c.text, c.zeroFill);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.word, c.word);
    }
}

// One verdict covers the whole group, so a single bad word rejects all of them.
TEST(WordRules, WordGroupIsAllOrNothing)
{
    struct Case {
        const char* what;
        QStringList texts;
        WordVerdict verdict;
    };
    // The length check adds up all texts: 9 + 11 + 10 + 10 = 40 passes for four words and leaves
    // the uneven pair to the form check, while 9 + 10 + 10 + 10 = 39 fails at once. Eight empty
    // texts make 0 instead of 80.
    const std::vector<Case> cases = {
        {"four words", {"0x00000001", "0X0000000a", "0xFFFFFFFF", "0x7A3D9C15"}, WordVerdict::accepted},
        {"nine plus eleven characters", {"0x0000001", "0x000000011", "0xFFFFFFFF", "0x7A3D9C15"}, WordVerdict::formWrong},
        {"one of nine", {"0x0000001", "0x00000001", "0xFFFFFFFF", "0x7A3D9C15"}, WordVerdict::lengthWrong},
        {"bad prefix", {"0x00000001", "1x00000001", "0xFFFFFFFF", "0x7A3D9C15"}, WordVerdict::formWrong},
        {"non-hex last digit", {"0x00000001", "0x00000001", "0xFFFFFFFF", "0x7A3D9C1G"}, WordVerdict::formWrong},
        {"eight empty", QStringList(8, QString()), WordVerdict::lengthWrong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkWordGroup(c.texts), c.verdict);
    }
}

// Surrounding blanks, one sign, leading zeros and single underscores between digits are accepted;
// hex, fractions and exponents give no value.
TEST(WordRules, DecimalReaderAcceptsOnlyDecimalNumbers)
{
    struct Case {
        QString text;
        std::optional<qint64> value;
    };
    // A number too large for qint64 is capped at the maximum instead of being refused, so that it
    // still counts as a number.
    const std::vector<Case> cases = {
        {"19", 19},       {" 19\t", 19},    {"+5", 5},      {"-3", -3},     {"007", 7},
        {"1_000", 1000},  {"-0", 0},        {"0_0", 0},     {"", {}},       {"   ", {}},
        {"0x10", {}},     {"1.5", {}},      {"1e3", {}},    {"abc", {}},    {"1__0", {}},
        {"_1", {}},       {"1_", {}},       {"- 1", {}},    {"1 2", {}},    {"+-1", {}},
        {"99999999999999999999999", std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(readDecimal(c.text), c.value);
    }
    EXPECT_EQ(readNumber("-1", 0, 255).verdict, NumberVerdict::outOfRange);
    EXPECT_EQ(readNumber("256", 0, 255).verdict, NumberVerdict::outOfRange);
    // Relies on that cap: the huge number is reported as out of range, not as no number, and the
    // dialogs treat the two differently.
    EXPECT_EQ(readNumber("99999999999999999999999", 0, 255).verdict, NumberVerdict::outOfRange);
    EXPECT_EQ(readNumber("0x10", 0, 255).verdict, NumberVerdict::notANumber);
}

TEST(WordRules, CodesAndDigitsMakeUpperCaseWords)
{
    EXPECT_EQ(composeFromCodes({"5566", "CCDD"}), "0x5566CCDD");
    // Digit positions count from 0 after the 0x, so {6, 2} names the last byte, here 93 replaced
    // by A8.
    EXPECT_EQ(writeDigits("0xFFFF1293", {6, 2}, "A8"), "0xFFFF12A8");
    // The second argument is the width, filled with zeros in front: 72 is 0x48 and becomes "0048".
    EXPECT_EQ(hexDigits(5, 2), "05");
    EXPECT_EQ(hexDigits(255, 2), "FF");
    EXPECT_EQ(hexDigits(72, 4), "0048");
}

// The first text belongs to the highest byte. Each byte is judged alone, and a refused one keeps
// the digits of the starting word.
TEST(WordRules, ByteFieldsWriteEveryAcceptedByte)
{
    struct Case {
        QStringList texts;
        QString word;
        std::array<bool, 4> accepted;
    };
    // "010" is read as decimal 10 and written as 0A, not as octal. In the last case -1, "0x10" and
    // the empty text leave 02, 18 and 02 standing, and just 22 = 0x16 is written.
    const std::vector<Case> cases = {
        {{"2", "21", "2", "22"}, "0x02150216", {true, true, true, true}},
        {{"0", "5", "255", "010"}, "0x0005FF0A", {true, true, true, true}},
        {{"2", "21", "2", "256"}, "0x02150217", {true, true, true, false}},
        {{"-1", "0x10", "", "22"}, "0x02180216", {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.join(',').toStdString());
        const ByteFieldsResult result = composeByteFields("0x02180217", c.texts);
        EXPECT_EQ(result.word, c.word);
        for (int byte = 0; byte < 4; ++byte)
            EXPECT_EQ(result.accepted[byte], c.accepted[byte]) << "byte " << byte;
    }
}

// The read-out code is written even when both numbers are refused, as the case with two negatives
// shows: 0xAABB1293.
TEST(WordRules, Bslconfig0WritesReadoutAlwaysAndEachAcceptedByte)
{
    struct Case {
        const char* what;
        // In order: read-out, port, pin, level, pad and the pad limit, which is exclusive.
        Bslconfig0Inputs inputs;
        QString word;
        bool pinAccepted;
        bool padAccepted;
    };
    // PB adds 0x20 to the pin byte, so pin 5 gives 0x25 and pin 31 gives 0x3F; pin 32 no longer
    // fits. High adds 0x80 to the pad byte, so pad 40 gives 0xA8. Since bit 7 holds the level,
    // pads stop at 127 even when the limit is 200.
    const std::vector<Case> cases = {
        {"start-up values", {"disabled", "PA", "18", "high", "19", 200}, "0xFFFF1293", true, true},
        {"NUVRAPxxxx preset", {"disabled", "PA", "18", "high", "40", 61}, "0xFFFF12A8", true, true},
        {"PB pin 5, low pad 3", {"enabled", "PB", "5", "low", "3", 29}, "0xAABB2503", true, true},
        {"PB pin 31", {"disabled", "PB", "31", "low", "3", 29}, "0xFFFF3F03", true, true},
        {"pin 32 keeps its byte", {"enabled", "PB", "32", "low", "3", 29}, "0xAABB1203", false, true},
        {"pad equal to the limit", {"disabled", "PA", "18", "high", "29", 29}, "0xFFFF1293", true, false},
        {"pad one below the limit", {"disabled", "PA", "18", "high", "28", 29}, "0xFFFF129C", true, true},
        {"pad 127 with a high limit", {"disabled", "PA", "18", "low", "127", 200}, "0xFFFF127F", true, true},
        {"pad 128 whatever the limit", {"disabled", "PA", "18", "low", "128", 200}, "0xFFFF1293", true, false},
        {"negatives", {"enabled", "PA", "-1", "low", "-1", 200}, "0xAABB1293", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bslconfig0Result result = composeBslconfig0("0xFFFF1293", c.inputs);
        EXPECT_EQ(result.word, c.word);
        EXPECT_EQ(result.pinAccepted, c.pinAccepted);
        EXPECT_EQ(result.padAccepted, c.padAccepted);
    }
}

// An out-of-range number keeps its own digits but lets the codes through, while a text that is no
// number leaves the whole word as it was.
TEST(WordRules, NumberAndCodesTellNotANumberFromOutOfRange)
{
    // The plug-in configuration: SRAM byte, exists code, type code.
    const QList<CodeDigits> codes = {{{2, 2}, "BB"}, {{4, 4}, "2000"}};
    struct Case {
        QString number;
        NumberVerdict verdict;
        QString word;
    };
    // From 0x12FFFFFF, 16 is written as 10 in front of BB2000; 300 and -1 keep the 12 but still
    // write BB2000.
    const std::vector<Case> cases = {
        {"16", NumberVerdict::accepted, "0x10BB2000"},
        {"300", NumberVerdict::outOfRange, "0x12BB2000"},
        {"-1", NumberVerdict::outOfRange, "0x12BB2000"},
        {"x", NumberVerdict::notANumber, "0x12FFFFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const NumberAndCodesResult result = composeNumberAndCodes("0x12FFFFFF", {0, 2}, 255, c.number, codes);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.word, c.word);
    }
    // The upper bound is inclusive here, unlike the pad limit: 65535 is accepted and fills four
    // digits with FFFF.
    EXPECT_EQ(composeNumberAndCodes("0x0048FFFF", {0, 4}, 65535, "65535", {{{4, 4}, "CCDD"}}).word, "0xFFFFCCDD");
}

}  // namespace
}  // namespace pellidor
