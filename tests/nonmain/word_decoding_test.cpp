// Dialog inputs read back from their words through the dialog table.
#include "nonmain/word_decoding.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// decodeWord gives one text and one note per input of the dialog. In BSLCONFIG0 0xAABB3F1C the pin
// byte 0x3F is 0x20 for PB plus pin 31, and the pad byte 0x1C is pad 28 with bit 7 clear, hence
// low; 0x9C is the same pad with bit 7 set, hence high. The pin byte 0x45 lies past 0x3F, so it
// still shows PB and 0x45 - 0x20 = 37, but with a note.
TEST(WordDecoding, EachInputShowsWhatItsWordHoldsOrTheNearestMeaning)
{
    // Texts and notes follow the order of the dialog's inputs. Both lists are empty for APPCRC and
    // BSLPW, where decodeWord yields nothing.
    const struct {
        WordDialogId dialog;
        QString word;
        QStringList texts;
        QStringList notes;  // per input, empty where the code matches
    } cases[] = {
        {WordDialogId::BOOTCFG0, "0x5566CCDD", {"disabled", "enabled_Password"}, {"", ""}},
        {WordDialogId::BOOTCFG0, "0xaabb1234", {"enabled", "disabled"},
         {"", "0x1234 matches no choice; any value but 0xAABB or 0xCCDD disables"}},
        {WordDialogId::BOOTCFG2, "0xAABBFFFF", {"enabled", "disabled"},
         {"", "0xFFFF matches no choice; any other value disables"}},
        {WordDialogId::BOOTCFG3, "0xCCDD0000", {"enabled_password", "disabled"},
         {"", "0x0000 matches no choice; any other value disables"}},
        {WordDialogId::BOOTCFG4, "0xAABBFFFE", {"enabled", "locked"}, {"", ""}},
        {WordDialogId::BOOTCFG4, "0x5566FFF0", {"disabled", "locked"},
         {"", "0xFFF0 matches no choice; bit 0 decides: 0 locks, 1 leaves unlocked"}},
        {WordDialogId::BOOTCFG4, "0x55660001", {"disabled", "unlocked"},
         {"", "0x0001 matches no choice; bit 0 decides: 0 locks, 1 leaves unlocked"}},
        {WordDialogId::BSLPINCFG1, "0x040A04FF", {"04", "10", "04", "255"}, {"", "", "", ""}},
        {WordDialogId::BSLCONFIG0, "0xAABB3F1C", {"enabled", "PB", "31", "low", "28"}, {"", "", "", "", ""}},
        {WordDialogId::BSLCONFIG0, "0x5566129C", {"disabled", "PA", "18", "high", "28"},
         {"0x5566 matches no choice; any other value disables", "", "", "", ""}},
        {WordDialogId::BSLCONFIG0, "0xFFFF45FF", {"disabled", "PB", "37", "high", "127"},
         {"", "", "the pin byte 0x45 is no pin 0 to 31 of PA or PB", "", ""}},
        {WordDialogId::BSLPLUGINCFG, "0x20BB2000", {"32", "exist", "I2C"}, {"", "", ""}},
        {WordDialogId::BSLPLUGINCFG, "0xFF001234", {"255", "not exist", "none"},
         {"", "0x00 matches no choice; all other values: only ROM plugins are used",
          "0x1234 matches no choice; only 0x1000 and 0x2000 name a type"}},
        {WordDialogId::PATCHHOOKID, "0xFFFFAABB", {"use"}, {""}},
        {WordDialogId::PATCHHOOKID, "0x1234CCDD", {"not use"},
         {"0xCCDD matches no choice; any other value: the alternate BSL is not used; bits 31-16 hold 0x1234, not "
          "0xFFFF"}},
        {WordDialogId::BSLCONFIG1, "0xFFFFCCDD", {"65535", "disable the BSL"}, {"", ""}},
        {WordDialogId::BSLCONFIG1, "0x00100000", {"16", "ignore"},
         {"", "0x0000 matches no choice; any other value ignores the alert"}},
        {WordDialogId::APPCRC, "0x12345678", {}, {}},
        {WordDialogId::BSLPW, "0x12345678", {}, {}},
    };
    for (const auto& c : cases) {
        const WordDialogRow& row = wordDialog(c.dialog);
        SCOPED_TRACE((row.registerName + " " + c.word).toStdString());
        QStringList texts, notes;
        for (const DecodedInput& decoded : decodeWord(row, c.word)) {
            texts << decoded.text;
            notes << decoded.note;
        }
        // Comparing whole lists also catches a missing, extra or swapped input.
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(notes, c.notes);
    }
}

// Decoded texts go back through applyWordDialog as if OK had been pressed, and the same word must
// come out. This holds just for words whose codes match a choice: 0xFFFF in the low half of
// BOOTCFG2 shows "disabled", which OK would write as 0x5566.
TEST(WordDecoding, OkComposesADecodedWordAgain)
{
    const struct {
        WordDialogId dialog;
        QString word;
    } cases[] = {
        {WordDialogId::BOOTCFG3, "0xCCDD5566"}, {WordDialogId::BOOTCFG4, "0xAABBFFFE"},
        {WordDialogId::BSLPINCFG1, "0x00FF7F80"}, {WordDialogId::BSLCONFIG0, "0xAABB3F1C"},
        {WordDialogId::BSLCONFIG0, "0xFFFF0080"}, {WordDialogId::BSLPLUGINCFG, "0x00BB1000"},
        {WordDialogId::PATCHHOOKID, "0xFFFFAABB"}, {WordDialogId::BSLCONFIG1, "0x0000AABB"},
    };
    for (const auto& c : cases) {
        const WordDialogRow& row = wordDialog(c.dialog);
        SCOPED_TRACE((row.registerName + " " + c.word).toStdString());
        QStringList texts;
        for (const DecodedInput& decoded : decodeWord(row, c.word))
            texts << decoded.text;
        NonMainConfig config;
        // The limit is exclusive, so 29 still admits the pad 28 of 0xAABB3F1C. The word then
        // starts at zero, so its nonzero digits can come from nowhere but the texts; a refused pad
        // would leave 0xAABB3F00.
        config.D_iomux_max = 29;  // a pad of 0 is below every family's limit
        *wordsNamed(config, row.registerName).front() = QStringLiteral("0x00000000");
        const WordDialogOutcome outcome = applyWordDialog(row, config, texts);
        // The closing line of a finished dialog carries tag::none, whereas a refused pin or pad
        // ends the list with tag::errors.
        EXPECT_EQ(outcome.lines.back().tag, tag::none);
        EXPECT_EQ(*wordsNamed(config, row.registerName).front(), c.word);
    }
}

// Follows the record from start-up values through deriveSubFields to the notes, which exist for a
// dialog just when one of its codes matched no choice.
TEST(WordDecoding, SubFieldsFromTheWordsAndTheNotesOfTheDialogsThatHoldThem)
{
    NonMainConfig config;
    config.BOOTCFG0 = QStringLiteral("0x5566CCDD");
    config.BSLCONFIG1 = QStringLiteral("0x00101234");
    config.NONMAINLOCK = QStringLiteral("locked");  // a sub-field that disagrees with its word
    const WordDialogRow& bootcfg2 = wordDialog(WordDialogId::BOOTCFG2);
    // The start-up record's sub-fields were not read from its words: no note at start-up.
    EXPECT_TRUE(subFieldNotes(bootcfg2, config).empty());

    // Rewrites the remembered values from the words and lets subFieldNotes report: the same
    // BOOTCFG2 row gave nothing before this call and gives a note after it.
    deriveSubFields(config);
    EXPECT_EQ(config.SWDP_MODE, "disabled");
    EXPECT_EQ(config.DEBUGACCESS, "enabled_Password");
    EXPECT_EQ(config.NONMAINLOCK, "unlocked");
    // 0x00101234 splits into 0x0010 = 16 for the address and 0x1234, which is no known code and so
    // falls back to "ignore".
    EXPECT_EQ(config.TARGETADDR, "16");
    EXPECT_EQ(config.ALERTACTION, "ignore");
    EXPECT_EQ(config.I2CSCL_MUX_SEL, "03");
    // The start-up pad byte 0x93 is bit 7 for high plus 0x13 = 19.
    EXPECT_EQ(config.BSLIVK_PAD_NUM, "19");
    EXPECT_EQ(config.BOOTCFG0, "0x5566CCDD");  // words stay
    // A note line joins register, sub-field, shown text and the decoding note. The first input of
    // BOOTCFG2 matched its code and therefore adds no line.
    EXPECT_EQ(subFieldNotes(bootcfg2, config),
              (std::vector<QString>{"BOOTCFG2: FASTBOOTMODE shows \"disabled\": 0xFFFF matches no choice; any other "
                                    "value disables.\n"}));
    EXPECT_EQ(subFieldNotes(wordDialog(WordDialogId::BSLCONFIG1), config),
              (std::vector<QString>{"BSLCONFIG1: ALERTACTION shows \"ignore\": 0x1234 matches no choice; any other "
                                    "value ignores the alert.\n"}));
    // Two reasons for silence: both halves of 0x5566CCDD match a choice, and APPCRC has no
    // sub-fields to report on.
    EXPECT_TRUE(subFieldNotes(wordDialog(WordDialogId::BOOTCFG0), config).empty());
    EXPECT_TRUE(subFieldNotes(wordDialog(WordDialogId::APPCRC), config).empty());
}

}  // namespace
}  // namespace pellidor
