// The record's start-up values, its name-based access and the family presets.
#include "nonmain/device_family.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/word_text.h"

#include "common/error.h"

#include <gtest/gtest.h>
#include <set>

namespace pellidor {
namespace {

// Checks the record from several sides: its start-up words and sub-fields, the lookups by name,
// the table that lists the words in flash order, the family presets and the parsing of word texts.
// Words and sub-fields are separate members that can disagree, so the tests look at them
// separately. The lookups return pointers into the record they are given, which lets a test
// compare the stored text itself.
TEST(NonMainConfig, StartsWithTheStartUpWordsAndANoFamilyPresetSet)
{
    const NonMainConfig config(QStringLiteral("0x11223344"));
    const std::vector<std::pair<const char*, QString>> singles = {
        {"BCRCONFIGID", "0x00000001"}, {"BOOTCFG0", "0xAABBAABB"},   {"BOOTCFG1", "0xAABBAABB"},
        {"BOOTCFG2", "0xAABBFFFF"},    {"BOOTCFG3", "0xAABBAABB"},   {"FLASHSWP0", "0xFFFFFFFF"},
        {"FLASHSWP1", "0xFFFFFFFF"},   {"BOOTCFG4", "0xFFFFFFFF"},   {"APPCRCSTART", "0xFFFFFFFF"},
        {"APPCRCLEN", "0xFFFFFFFF"},   {"APPCRC", "0xFFFFFFFF"},     {"BSLCONFIGID", "0x00000001"},
        {"BSLPINCFG0", "0x02180217"},  {"BSLPINCFG1", "0x03020301"}, {"BSLCONFIG0", "0xFFFF1293"},
        {"BSLPLUGINCFG", "0xFFFFFFFF"}, {"PATCHHOOKID", "0xFFFFFFFF"}, {"SBLADDRESS", "0xFFFFFFFF"},
        {"BSLAPPVER", "0xFFFFFFFF"},   {"BSLCONFIG1", "0x0048FFFF"},
    };
    // The lookups below are made on a copy because the record under test is const.
    NonMainConfig copy = config;
    for (const auto& [name, word] : singles) {
        SCOPED_TRACE(name);
        const auto words = wordsNamed(copy, QLatin1String(name));
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(*words[0], word);
    }
    // These are the words that take the constructor's argument: three groups of 4 words (16 bytes)
    // and one of 8 words (32 bytes).
    const std::vector<std::pair<const char*, std::size_t>> passwordGroups = {
        {"PWDDEBUGLOCK", 4}, {"PWDMASSERASE", 4}, {"PWDFACTORYRESET", 4}, {"BSLPW", 8}};
    for (const auto& [name, size] : passwordGroups) {
        SCOPED_TRACE(name);
        const auto words = wordsNamed(copy, QLatin1String(name));
        ASSERT_EQ(words.size(), size);
        for (const QString* word : words)
            EXPECT_EQ(*word, "0x11223344");
    }
    // The hooks are a group too, but they start erased and do not take the default password word.
    for (const QString& hook : config.BSLPLUGINHOOK)
        EXPECT_EQ(hook, "0xFFFFFFFF");

    // The record names NUVRAJxxxx from the start, yet 200 and "40" are not that family's presets,
    // which are 29 and "19". They arrive only once applyFamily runs.
    EXPECT_EQ(config.device_family, "NUVRAJxxxx");
    EXPECT_EQ(config.version, "v1");
    EXPECT_EQ(config.D_iomux_max, 200);
    EXPECT_EQ(config.D_BSLIVK_PAD_NUM, "40");
    EXPECT_EQ(NonMainConfig().BSLPW[7], kShippedDefaultPassword);
}

// The values agree with the start-up words. BSLPINCFG1 0x03020301 holds mux 03 and pad 02 for
// I2CSCL, then mux 03 and pad 01 for I2CSDA, and the 0x0048 in BSLCONFIG1 is TARGETADDR 72.
TEST(NonMainConfig, SubFieldsStartAtTheirStartUpValues)
{
    NonMainConfig config;
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"SWDP_MODE", "enabled"},        {"DEBUGACCESS", "enabled"},         {"BSL_PIN_INVOKE", "enabled"},
        {"ZEMO_FA_MODE", "enabled"},     {"BSLMODE", "enabled"},             {"FASTBOOTMODE", "disabled"},
        {"FACTORYRESETCMDACCESS", "enabled"}, {"MASSERASECMDACCESS", "enabled"}, {"APPCRCMODE", "disabled"},
        {"NONMAINLOCK", "unlocked"},     {"I2CSCL_MUX_SEL", "03"},           {"I2CSCL_PAD_NUM", "02"},
        {"I2CSDA_MUX_SEL", "03"},        {"I2CSDA_PAD_NUM", "01"},           {"READOUTEN", "disabled"},
        {"BSLIVK_GPIOPORT", "PA"},       {"BSLIVK_GPIOPIN", "18"},           {"BSLIVK_LVL", "high"},
        {"BSLIVK_PAD_NUM", "19"},        {"SRAMEXISTS", "255"},              {"PLUGINEXISTS", "not exist"},
        {"PLUGINTYPE", "none"},          {"ID", "not use"},                  {"TARGETADDR", "72"},
        {"ALERTACTION", "ignore"},
    };
    for (const auto& [name, value] : cases) {
        SCOPED_TRACE(name);
        const QString* field = subFieldNamed(config, QLatin1String(name));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(*field, QLatin1String(value));
    }
    // Words and sub-fields have separate name spaces. A name from the other one gives a null
    // pointer here and an empty list from wordsNamed, so callers must check before they
    // dereference.
    EXPECT_EQ(subFieldNamed(config, QStringLiteral("BOOTCFG0")), nullptr);
    EXPECT_TRUE(wordsNamed(config, QStringLiteral("SWDP_MODE")).empty());
}

TEST(NonMainConfig, WordTableFollowsFlashOrderAndReachesEveryWord)
{
    // 23 BCR words then 21 BSL words; every entry points at a distinct member of the record.
    NonMainConfig config;
    int bcr = 0, bsl = 0;
    std::set<const QString*> seen;
    bool bslStarted = false;
    for (const ConfigWord& word : configWords()) {
        if (word.structure == Structure::BSL)
            bslStarted = true;
        else
            EXPECT_FALSE(bslStarted) << word.registerName;
        (word.structure == Structure::BCR ? bcr : bsl)++;
        // The set refuses a pointer it already holds, so two entries that reach the same member
        // fail here even when the counts below are right.
        EXPECT_TRUE(seen.insert(&word.in(config)).second) << word.registerName << word.index;
    }
    // 23 words make 92 bytes and 21 words make 84; each structure's CRC follows its words and is
    // not in the table.
    EXPECT_EQ(bcr, 23);
    EXPECT_EQ(bsl, 21);
    // The position in the returned list is the index in the member array, so the PLUGIN_ constants
    // work on both.
    EXPECT_EQ(wordsNamed(config, QStringLiteral("BSLPLUGINHOOK"))[NonMainConfig::PLUGIN_TRANSMIT],
              &config.BSLPLUGINHOOK[NonMainConfig::PLUGIN_TRANSMIT]);
}

// The family replaces its presets and the words BSLCONFIG0, BSLPINCFG0 and BSLPINCFG1. The record
// is first filled with other values, so that a word left alone can be told from one that was
// rewritten.
TEST(DeviceFamily, AppliesEachFamilysPresetsAndWordsButNoSubField)
{
    struct Case {
        QString family;
        int iomuxMax;
        QString padNum, txPad, rxPad, bslconfig0, bslpincfg0;
    };
    const std::vector<Case> cases = {
        {"NUVRAJxxxx", 29, "19", "24", "23", "0xFFFF1293", "0x02180217"},
        {"NUVRAPxxxx", 61, "40", "21", "22", "0xFFFF12A8", "0x02150216"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family.toStdString());
        NonMainConfig config;
        config.BSLPINCFG1 = QStringLiteral("0x01010101");
        config.BSLCONFIG0 = QStringLiteral("0x00000000");
        config.BSLIVK_PAD_NUM = QStringLiteral("7");
        config.BOOTCFG0 = QStringLiteral("0x12345678");
        RecordingLogSink log;
        applyFamily(config, c.family, log);
        EXPECT_EQ(config.device_family, c.family);
        EXPECT_EQ(config.D_iomux_max, c.iomuxMax);
        EXPECT_EQ(config.D_BSLIVK_PAD_NUM, c.padNum);
        EXPECT_EQ(config.D_BSLIVK_GPIOPIN, "18");
        EXPECT_EQ(config.D_UARTTX_MUX_SEL, "02");
        EXPECT_EQ(config.D_UARTTX_PAD_NUM, c.txPad);
        EXPECT_EQ(config.D_UARTRX_MUX_SEL, "02");
        EXPECT_EQ(config.D_UARTRX_PAD_NUM, c.rxPad);
        // The words carry the same numbers as the presets. 0x93 is 0x80 plus 19 and 0xA8 is 0x80
        // plus 40, the two padNum values; in 0x02180217 the bytes 0x18 and 0x17 are pads 24 and
        // 23.
        EXPECT_EQ(config.BSLCONFIG0, c.bslconfig0);
        EXPECT_EQ(config.BSLPINCFG0, c.bslpincfg0);
        EXPECT_EQ(config.BSLPINCFG1, "0x03020301");
        // BSLCONFIG0 was rewritten, yet the sub-field keeps its 7: applying a family does not
        // bring sub-fields in line with the new words.
        EXPECT_EQ(config.BSLIVK_PAD_NUM, "7");
        EXPECT_EQ(config.BOOTCFG0, "0x12345678");
        EXPECT_EQ(log.lines(), (std::vector<LogLine>{{"Device family changed to " + c.family + ".\n", tag::none}}));
    }
    NonMainConfig config;
    RecordingLogSink log;
    // An unknown family throws before anything is logged, so the log does not announce a change
    // that was not made.
    EXPECT_THROW(applyFamily(config, QStringLiteral("NUVRAXxxxx"), log), Error);
    EXPECT_TRUE(log.lines().empty());
}

// A word text is 0x or 0X and exactly eight hexadecimal digits, with no blank before it.
// 0x12345678 becomes 78 56 34 12, the order in which the words stand in flash.
TEST(WordText, ReadsEightDigitsLeastSignificantByteFirst)
{
    struct Case {
        const char* text;
        QByteArray bytes;  // empty: not a word text
    };
    const std::vector<Case> cases = {
        {"0x12345678", QByteArray::fromHex("78563412")},
        {"0X0000abCD", QByteArray::fromHex("cdab0000")},
        {"0x1234567", {}},
        {"0x123456789", {}},
        {"1x12345678", {}},
        {"0x1234567G", {}},
        {" 0x12345678", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // isWordText and wordBytes must agree: what the first refuses, the second answers with an
        // Error and not with partial bytes.
        EXPECT_EQ(isWordText(QLatin1String(c.text)), !c.bytes.isEmpty());
        if (c.bytes.isEmpty())
            EXPECT_THROW(wordBytes(QLatin1String(c.text)), Error);
        else
            EXPECT_EQ(wordBytes(QLatin1String(c.text)), c.bytes);
    }
}

}  // namespace
}  // namespace pellidor
