// One OK of each kind of word dialog against the record: the word, the remembered sub-field
// values, the fallbacks, whether the value entry is refreshed, and the log lines.
#include "common/error.h"
#include "nonmain/device_family.h"
#include "nonmain/word_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace pellidor {
namespace {

// Goes both to the record's constructor and to applyWordDialog, so a rejected password group can
// be seen to return to the value passed in, not to a built-in one.
const QString kPassword = QStringLiteral("0x11112222");  // a default password word other than the shipped one

// A word (group words joined by commas) or a sub-field value, by name.
QString valueOf(NonMainConfig& config, const QString& name)
{
    // Sub-field names are tried first; a null result means the name has to be a register. A test
    // case can therefore mix both kinds in one expected list.
    if (QString* subField = subFieldNamed(config, name))
        return *subField;
    // A single-word register gives its plain word, because join adds a comma just between
    // elements.
    QStringList words;
    for (const QString* word : wordsNamed(config, name))
        words << *word;
    return words.join(',');
}

// The newline is part of the logged text, so the helper adds it and the tables stay readable.
LogLine error(const char* text)
{
    return {QString::fromLatin1(text) + "\n", tag::errors};
}

// Completion lines differ from errors in their tag, which the comparison in run checks as well.
LogLine done(const char* text)
{
    return {QString::fromLatin1(text) + "\n", tag::none};
}

// One press of OK. Names left out of expected are not checked, so a case lists each word or
// sub-field whose change, or lack of change, matters to it.
struct Case {
    const char* what;
    QString dialog;
    QStringList texts;  // empty: as the dialog opens
    std::vector<std::pair<QString, QString>> expected;  // name -> value after OK
    bool refresh;
    std::vector<LogLine> lines;
    // Runs on the fresh record before the dialog opens. It often plants a value unlike the
    // fallback, so that a reset can be told from a word left alone.
    std::function<void(NonMainConfig&)> before = {};
};

// Each case gets its own record, so no case depends on what an earlier one stored. The return type
// has to stay void because ASSERT_NE leaves the function with a plain return.
void run(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NonMainConfig config(kPassword);
        if (c.before)
            c.before(config);
        const WordDialogRow* row = findWordDialog(c.dialog);
        // A misspelt dialog name ends the whole run here, before the pointer is dereferenced; the
        // cases after it are not tried.
        ASSERT_NE(row, nullptr);
        // Read after the before hook, so a family applied there already shapes the opening texts.
        const QStringList texts = c.texts.isEmpty() ? openingTexts(*row, config) : c.texts;
        const WordDialogOutcome outcome = applyWordDialog(*row, config, texts, kPassword);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(valueOf(config, name), value) << name.toStdString();
        EXPECT_EQ(outcome.refresh, c.refresh);
        // Lines are compared in order with their tags, so an unexpected extra message fails the
        // case too.
        EXPECT_EQ(outcome.lines, c.lines);
    }
}

// Choices fill half a word each, the first input in front: "disabled" gives 5566 and
// "enabled_Password" gives CCDD, hence 0x5566CCDD. Free entries are stored exactly as typed when
// valid, including a capital X or lower-case digits, and otherwise go to the register's fallback.
// That fallback is not the previous value: BCRCONFIGID goes from 0x00000002 to 0x00000001.
TEST(WordDialogs, BootConfigurationWords)
{
    // Each of the boot password groups holds four words, and a rejected group returns to the
    // default in all four.
    const QString pw4 = QStringList(4, kPassword).join(',');
    // The length is checked before the form. "0x400" passes for APPCRCLEN, which is zero-filled,
    // and fails by length for FLASHSWP0, which is not. "1234" in APPCRC is filled to ten
    // characters, so it fails by form instead. A password group is measured by its total: 9 + 11 +
    // 10 + 10 = 40 passes the length check and fails by form, while 10 + 10 + 9 + 10 = 39 fails by
    // length. Single words ask for a refresh even after an error; the groups do not, even on
    // success.
    run({
        {"two choices with the capital-P password choice", "BOOTCFG0", {"disabled", "enabled_Password"},
         {{"BOOTCFG0", "0x5566CCDD"}, {"SWDP_MODE", "disabled"}, {"DEBUGACCESS", "enabled_Password"}},
         true, {done("BOOTCFG0 configuration finished.")}},
        {"command access with password", "BOOTCFG3", {"enabled_password", "enabled_password"},
         {{"BOOTCFG3", "0xCCDDCCDD"}}, true, {done("BOOTCFG3 configuration finished.")}},
        {"start-up BOOTCFG2 rewritten", "BOOTCFG2", {}, {{"BOOTCFG2", "0xAABB5566"}}, true,
         {done("BOOTCFG2 configuration finished.")}},
        {"start-up BOOTCFG4 rewritten", "BOOTCFG4", {}, {{"BOOTCFG4", "0x5566FFFF"}}, true,
         {done("BOOTCFG4 configuration finished.")}},
        {"CRC check enabled and locked", "BOOTCFG4", {"enabled", "locked"}, {{"BOOTCFG4", "0xAABBFFFE"}}, true,
         {done("BOOTCFG4 configuration finished.")}},
        {"zero-filled length", "APPCRCLEN", {"0x400"}, {{"APPCRCLEN", "0x00000400"}}, true,
         {done("APPCRCLEN configuration finished.")}},
        {"no zero filling", "FLASHSWP0", {"0x400"}, {{"FLASHSWP0", "0xFFFFFFFF"}}, true,
         {error("Input length of FLASHSWP0 is invalid.")}, [](NonMainConfig& c) { c.FLASHSWP0 = "0x0000FFFF"; }},
        {"eleven characters, truncated message name", "APPCRCSTART", {"0x123456789"},
         {{"APPCRCSTART", "0xFFFFFFFF"}}, true, {error("Input length of APPCRCSTAR is invalid.")},
         [](NonMainConfig& c) { c.APPCRCSTART = "0x00000000"; }},
        {"filled without prefix", "APPCRC", {"1234"}, {{"APPCRC", "0xFFFFFFFF"}}, true,
         {error("Input value of APPCRC is invalid.")}},
        {"stored as typed", "BCRCONFIGID", {"0X0000abcd"}, {{"BCRCONFIGID", "0X0000abcd"}}, true,
         {done("BCRCONFIGID configuration finished.")}},
        {"blank in front", "BCRCONFIGID", {" 0x1234567"}, {{"BCRCONFIGID", "0x00000001"}}, true,
         {error("Input value of BCRCONFIGID is invalid.")}, [](NonMainConfig& c) { c.BCRCONFIGID = "0x00000002"; }},
        {"password group of 9 + 11 characters", "PWDDEBUGLOCK", {"0x0000001", "0x000000022", "0x00000003", "0x00000004"},
         {{"PWDDEBUGLOCK", pw4}, {"PWDMASSERASE", pw4}}, false, {error("Input value of PWDDEBUGLOCK is invalid.")},
         [](NonMainConfig& c) { c.PWDDEBUGLOCK.fill("0x12345678"); }},
        {"password group too short", "PWDFACTORYRESET", {"0x00000001", "0x00000002", "0x0000003", "0x00000004"},
         {{"PWDFACTORYRESET", pw4}}, false, {error("Input length of PWDFACTORYRESET is invalid.")}},
        {"password group stored", "PWDMASSERASE", {"0x00000001", "0X0000000a", "0x00000003", "0x00000004"},
         {{"PWDMASSERASE", "0x00000001,0X0000000a,0x00000003,0x00000004"}, {"PWDDEBUGLOCK", pw4}}, false,
         {done("PWDMASSERASE configuration finished.")}},
    });
}

// These dialogs may apply some inputs and refuse others. For the pin and pad dialogs a refused
// byte keeps its old digits in the word while its remembered sub-field goes back to a preset, and
// one refusal is enough to suppress the refresh. With "256" as its last byte, BSLPINCFG0 still
// takes 3 in front and ends as 0x03150217.
TEST(WordDialogs, BootloaderWordsAndTheirPartialApplication)
{
    // The hook words fall back to all ones, not to the password default that the BSLPW group uses.
    const QString hookFallback = QStringList(4, "0xFFFFFFFF").join(',');
    // BSLPLUGINCFG and BSLCONFIG1 tell two number errors apart. SRAM "300" is a number out of
    // range: byte 0x12 stays, the codes BB and 2000 are written, and an error and a completion
    // line follow. "0x10" is not a decimal number: the word stays whole, yet the choices are
    // remembered. In BSLCONFIG0 the pad must be below the family limit: NUVRAJxxxx refuses 29 and
    // takes 28, written as 0x80 + 28 = 0x9C. Applying NUVRAPxxxx puts pad byte 0xA8 in the word
    // but leaves 19 remembered, so an untouched OK writes 0x93.
    run({
        {"pin bytes all accepted", "BSLPINCFG0", {"2", "21", "2", "22"}, {{"BSLPINCFG0", "0x02150216"}}, true,
         {done("BSLPINCFG0 configuration finished.")}},
        {"one pin byte rejected: others written, no refresh", "BSLPINCFG0", {"3", "21", "2", "256"},
         {{"BSLPINCFG0", "0x03150217"}}, false, {error("UARTRX_PAD_NUM input value invalid in BSLPINCFG0.")}},
        {"I2C bytes: each rejection falls back on its own", "BSLPINCFG1", {"x", "5", "-1", "7"},
         {{"BSLPINCFG1", "0x03050307"},
          {"I2CSCL_MUX_SEL", "03"}, {"I2CSCL_PAD_NUM", "5"}, {"I2CSDA_MUX_SEL", "03"}, {"I2CSDA_PAD_NUM", "7"}},
         false,
         {error("I2CSCL_MUX_SEL input value invalid in BSLPINCFG1."),
          error("I2CSDA_MUX_SEL input value invalid in BSLPINCFG1.")},
         [](NonMainConfig& c) { c.I2CSCL_MUX_SEL = "09"; }},
        {"start-up BSLCONFIG0 confirmed", "BSLCONFIG0", {}, {{"BSLCONFIG0", "0xFFFF1293"}}, true,
         {done("BSLCONFIG0 configuration finished.")}},
        {"rejected pin: read-out and pad still written", "BSLCONFIG0", {"enabled", "PB", "32", "low", "3"},
         {{"BSLCONFIG0", "0xAABB1203"}, {"BSLIVK_GPIOPIN", "17"}, {"BSLIVK_PAD_NUM", "3"}, {"BSLIVK_GPIOPORT", "PB"}},
         false, {error("BSLIVK_GPIOPIN input value invalid in BSLCONFIG0.")},
         [](NonMainConfig& c) { c.D_BSLIVK_GPIOPIN = "17"; }},
        {"pad 128 rejected before any family", "BSLCONFIG0", {"disabled", "PA", "18", "high", "128"},
         {{"BSLCONFIG0", "0xFFFF1293"}, {"BSLIVK_PAD_NUM", "40"}}, false,
         {error("BSLIVK_PAD_NUM input value invalid in BSLCONFIG0.")}},
        {"NUVRAJxxxx: pad 29 rejected, preset 19 remembered", "BSLCONFIG0", {"disabled", "PA", "18", "high", "29"},
         {{"BSLCONFIG0", "0xFFFF1200"}, {"BSLIVK_PAD_NUM", "19"}}, false,
         {error("BSLIVK_PAD_NUM input value invalid in BSLCONFIG0.")},
         [](NonMainConfig& c) { RecordingLogSink sink; applyFamily(c, "NUVRAJxxxx", sink); c.BSLCONFIG0 = "0x00000000"; }},
        {"NUVRAJxxxx: pad 28 high", "BSLCONFIG0", {"disabled", "PA", "18", "high", "28"},
         {{"BSLCONFIG0", "0xFFFF129C"}}, true, {done("BSLCONFIG0 configuration finished.")},
         [](NonMainConfig& c) { RecordingLogSink sink; applyFamily(c, "NUVRAJxxxx", sink); }},
        {"NUVRAPxxxx: pad 61 rejected, both rejections logged", "BSLCONFIG0", {"disabled", "PA", "", "high", "61"},
         {{"BSLCONFIG0", "0xFFFF12A8"}, {"BSLIVK_PAD_NUM", "40"}, {"BSLIVK_GPIOPIN", "18"}}, false,
         {error("BSLIVK_GPIOPIN input value invalid in BSLCONFIG0."),
          error("BSLIVK_PAD_NUM input value invalid in BSLCONFIG0.")},
         [](NonMainConfig& c) { RecordingLogSink sink; applyFamily(c, "NUVRAPxxxx", sink); }},
        {"NUVRAPxxxx: the remembered pad 19 replaces the preset word", "BSLCONFIG0", {},
         {{"BSLCONFIG0", "0xFFFF1293"}}, true, {done("BSLCONFIG0 configuration finished.")},
         [](NonMainConfig& c) { RecordingLogSink sink; applyFamily(c, "NUVRAPxxxx", sink); }},
        {"SRAM out of range: codes written, both lines", "BSLPLUGINCFG", {"300", "exist", "I2C"},
         {{"BSLPLUGINCFG", "0x12BB2000"}, {"SRAMEXISTS", "255"}, {"PLUGINEXISTS", "exist"}}, true,
         {error("SRAMEXISTS input value invalid in BSLPLUGINCFG."), done("BSLPLUGINCFG configuration finished.")},
         [](NonMainConfig& c) { c.BSLPLUGINCFG = "0x12FFFFFF"; c.SRAMEXISTS = "18"; }},
        {"SRAM not a number: nothing applied to the word", "BSLPLUGINCFG", {"0x10", "exist", "UART"},
         {{"BSLPLUGINCFG", "0xFFFFFFFF"}, {"SRAMEXISTS", "255"}, {"PLUGINEXISTS", "exist"}, {"PLUGINTYPE", "UART"}},
         false, {error("SRAMEXISTS input value invalid in BSLPLUGINCFG.")}},
        {"plug-in configuration composed", "BSLPLUGINCFG", {" 16 ", "exist", "UART"}, {{"BSLPLUGINCFG", "0x10BB1000"}},
         true, {done("BSLPLUGINCFG configuration finished.")}},
        {"target address at its limit", "BSLCONFIG1", {"65535", "disable the BSL"}, {{"BSLCONFIG1", "0xFFFFCCDD"}},
         true, {done("BSLCONFIG1 configuration finished.")}},
        {"target address out of range", "BSLCONFIG1", {"65536", "Trigger a factory reset"},
         {{"BSLCONFIG1", "0x0048AABB"}, {"TARGETADDR", "72"}, {"ALERTACTION", "Trigger a factory reset"}}, true,
         {error("TARGETADDR input value invalid in BSLCONFIG1."), done("BSLCONFIG1 configuration finished.")}},
        {"target address not a number", "BSLCONFIG1", {"1.5", "disable the BSL"},
         {{"BSLCONFIG1", "0x0048FFFF"}, {"TARGETADDR", "72"}, {"ALERTACTION", "disable the BSL"}}, false,
         {error("TARGETADDR input value invalid in BSLCONFIG1.")}},
        {"alternate BSL used", "PATCHHOOKID", {"use"}, {{"PATCHHOOKID", "0xFFFFAABB"}, {"ID", "use"}}, true,
         {done("BSLALTCFG configuration finished.")}},
        {"alternate address too short", "SBLADDRESS", {"0x1234"}, {{"SBLADDRESS", "0xFFFFFFFF"}}, true,
         {error("Input length of BSLALTADDR is invalid.")}, [](NonMainConfig& c) { c.SBLADDRESS = "0x00001000"; }},
        {"lower-case word kept", "BSLAPPVER", {"0x0000abcd"}, {{"BSLAPPVER", "0x0000abcd"}}, true,
         {done("BSLAPPVER configuration finished.")}},
        {"ten digits without prefix", "BSLCONFIGID", {"1234567890"}, {{"BSLCONFIGID", "0x00000001"}}, true,
         {error("Input value of BSLCONFIGID is invalid.")}},
        {"bootloader password of 9 + 7 x 10 characters", "BSLPW",
         {"0x0000001", "0x00000002", "0x00000003", "0x00000004", "0x00000005", "0x00000006", "0x00000007", "0x00000008"},
         {{"BSLPW", QStringList(8, kPassword).join(',')}}, false, {error("Input length of BSLPW is invalid.")}},
        {"hooks stored", "BSLPLUGINHOOK", {"0x20000001", "0x20000002", "0x20000003", "0x20000004"},
         {{"BSLPLUGINHOOK", "0x20000001,0x20000002,0x20000003,0x20000004"}}, false,
         {done("BSLPLUGINHOOK configuration finished.")}},
        {"hooks fall back to all ones", "BSLPLUGINHOOK", {"0x20000001", "0x20000002", "0x2000000g", "0x20000004"},
         {{"BSLPLUGINHOOK", hookFallback}}, false, {error("Input value of BSLPLUGINHOOK is invalid.")},
         [](NonMainConfig& c) { c.BSLPLUGINHOOK.fill("0x00000000"); }},
    });
}

// The dialogs open with remembered values, which may differ from the current word: after
// NUVRAPxxxx is applied, BSLCONFIG0 still opens with pad 19 although the word holds pad 40.
TEST(WordDialogs, OpeningTextsComeFromTheRecord)
{
    NonMainConfig config(kPassword);
    RecordingLogSink sink;
    applyFamily(config, "NUVRAPxxxx", sink);
    // Changes the sub-field without touching the BSLPINCFG1 word, so the "7" expected below must
    // come from the remembered value.
    config.I2CSCL_PAD_NUM = "7";
    struct Expected {
        QString dialog;
        QStringList texts;
    };
    // Pin numbers keep their leading zero here, as in "02" and "03". BSLPW opens with eight copies
    // of the default given to the constructor.
    const std::vector<Expected> cases = {
        {"BSLPINCFG0", {"02", "21", "02", "22"}},  // always the family presets
        {"BSLPINCFG1", {"03", "7", "03", "01"}},
        {"BSLCONFIG0", {"disabled", "PA", "18", "high", "19"}},
        {"BOOTCFG0", {"enabled", "enabled"}},
        {"BSLPW", QStringList(8, kPassword)},
        {"APPCRCSTART", {"0xFFFFFFFF"}},
        {"PATCHHOOKID", {"not use"}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.dialog.toStdString());
        EXPECT_EQ(openingTexts(*findWordDialog(c.dialog), config), c.texts);
    }
}

// Guards the dialog table against the record: each register needs a row, and each opening text
// must be one its input accepts, since applyWordDialog throws on a choice that is not offered.
TEST(WordDialogs, EveryRecordWordHasOneDialogAndEveryChoiceOpensOffered)
{
    NonMainConfig config;
    for (const ConfigWord& word : configWords()) {
        const WordDialogRow* row = findWordDialog(word.registerName);
        ASSERT_NE(row, nullptr) << word.registerName;
        const QStringList texts = openingTexts(*row, config);
        // Has to hold before the loop, which indexes texts by the row's input count. The cast
        // avoids comparing a signed with an unsigned size.
        ASSERT_EQ(texts.size(), qsizetype(row->inputs.size())) << word.registerName;
        // Entries take free text, so the check on offered texts applies to the choice inputs
        // alone.
        for (std::size_t i = 0; i < row->inputs.size(); ++i)
            EXPECT_TRUE(row->inputs[i].isEntry() || row->inputs[i].offers(texts[int(i)])) << word.registerName;
    }
    // Asserted, not just expected, because the next loop indexes up to kWordDialogCount.
    ASSERT_EQ(wordDialogs().size(), kWordDialogCount);
    for (std::size_t i = 0; i < kWordDialogCount; ++i)  // front ends bind their operations by this order
        EXPECT_EQ(wordDialogs()[i].id, WordDialogId(i));
    // Looks rows up by id, one from the boot registers and one from the bootloader registers, to
    // tie the enumerators to the right names.
    EXPECT_EQ(wordDialog(WordDialogId::PATCHHOOKID).registerName, "PATCHHOOKID");
    EXPECT_EQ(wordDialog(WordDialogId::BSLCONFIG1).registerName, "BSLCONFIG1");
    // Choices are matched by exact case: BOOTCFG0 offers "enabled_Password", and the small p
    // belongs to BOOTCFG3. A text that is not offered is a caller's mistake, so it throws instead
    // of logging an error line.
    EXPECT_THROW(applyWordDialog(*findWordDialog("BOOTCFG0"), config, {"enabled", "enabled_password"}), Error);
}

}  // namespace
}  // namespace pellidor
