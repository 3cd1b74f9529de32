// Dialog inputs set by name, as the command line's --set does.
#include "nonmain/word_settings.h"

#include "common/error.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Each case applies its settings in order to one fresh configuration, then checks a register word
// and the whole log. Setting one input must leave the other fields packed into the same word as
// they were.
TEST(WordSettings, SetsOneInputAndKeepsTheOthersAsTheDialogOpens)
{
    struct Case {
        QStringList settings;  // applied in order
        QString register_;
        QString word;
        QString log;
    };
    // BOOTCFG0 starts as 0xAABBAABB: DEBUGACCESS=enabled_Password turns only its low half into
    // CCDD, and with both inputs disabled each half becomes 5566. UARTRX_PAD_NUM=22 lands as 0x16
    // in the lowest byte. A second equals sign belongs to the value, so the last SBLADDRESS case
    // meets the dialog's length check instead of failing as an unknown name.
    const std::vector<Case> cases = {
        {{"DEBUGACCESS=enabled_Password"}, "BOOTCFG0", "0xAABBCCDD", "BOOTCFG0 configuration finished.\n"},
        {{"SWDP_MODE=disabled", "DEBUGACCESS=disabled"}, "BOOTCFG0", "0x55665566",
         "BOOTCFG0 configuration finished.\nBOOTCFG0 configuration finished.\n"},
        {{"APPCRCLEN=0x400"}, "APPCRCLEN", "0x00000400", "APPCRCLEN configuration finished.\n"},
        {{"UARTRX_PAD_NUM=22"}, "BSLPINCFG0", "0x02180216", "BSLPINCFG0 configuration finished.\n"},
        {{"BSLIVK_PAD_NUM=128"}, "BSLCONFIG0", "0xFFFF1293", "BSLIVK_PAD_NUM input value invalid in BSLCONFIG0.\n"},
        {{"ID=use"}, "PATCHHOOKID", "0xFFFFAABB", "BSLALTCFG configuration finished.\n"},
        {{"BSLPLUGINHOOK=0x1,0x2,0x3,0x4"}, "BSLPLUGINHOOK", "0xFFFFFFFF",
         "Input length of BSLPLUGINHOOK is invalid.\n"},
        {{"PWDMASSERASE=0x00000001,0x00000002,0x00000003,0x00000004"}, "PWDMASSERASE", "0x00000001",
         "PWDMASSERASE configuration finished.\n"},
        {{"SBLADDRESS=0x00001000=1"}, "SBLADDRESS", "0xFFFFFFFF", "Input length of BSLALTADDR is invalid.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(' ').toStdString());
        NonMainConfig config;
        RecordingLogSink log;
        for (const QString& setting : c.settings)
            applyWordSetting(config, setting, log);
        // Only the first word of a group is compared, so PWDMASSERASE is checked by 0x00000001
        // alone.
        EXPECT_EQ(*wordsNamed(config, c.register_).front(), c.word);
        EXPECT_EQ(log.text(), c.log);
    }
}

// A usage problem differs from a value the dialog refuses: wordSettingProblem describes it, and
// applyWordSetting throws without logging instead of logging the refusal and returning false.
TEST(WordSettings, UsageProblemsChangeNothing)
{
    const QStringList settings = {
        "BOOTCFG0",                         // no value
        "NOSUCH=1",                         // unknown name
        "APPCRCSTAR=0x00000000",            // the message name is no input
        "DEBUGACCESS=enabled_password",     // offered only in the other list
        "PLUGINTYPE=uart",                  // choices are exact
        "BSLPW=0x00000001,0x00000002",      // a group of eight words
    };
    for (const QString& setting : settings) {
        SCOPED_TRACE(setting.toStdString());
        NonMainConfig config;
        RecordingLogSink log;
        EXPECT_FALSE(wordSettingProblem(setting).isEmpty());
        EXPECT_THROW(applyWordSetting(config, setting, log), Error);
        EXPECT_TRUE(log.lines().empty());
        EXPECT_EQ(config.BOOTCFG0, "0xAABBAABB");
        EXPECT_EQ(config.PLUGINTYPE, "none");
        EXPECT_EQ(config.BSLPW[0], kShippedDefaultPassword);
    }
}

TEST(WordSettings, TellWhetherTheDialogAcceptedTheValue)
{
    // The seven commas of the BSLPW case make eight empty words, so the count fits the group and
    // the dialog itself refuses them, whereas two words are a usage problem.
    const struct {
        const char* setting;
        bool accepted;
    } cases[] = {
        {"BCRCONFIGID=0x00000002", true},   {"BCRCONFIGID=0x123", false},
        {"BSLPW=,,,,,,,", false},           {"SRAMEXISTS=300", false},  // rejected, though the rest applies
        {"TARGETADDR=0x10", false},         {"BSLIVK_GPIOPIN=32", false},
        {"ALERTACTION=ignore", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        NonMainConfig config;
        RecordingLogSink log;
        EXPECT_EQ(applyWordSetting(config, c.setting, log), c.accepted);
        EXPECT_FALSE(log.lines().empty());
    }
}

// Each listed choice is offered, each range holds at its edges, each word form is accepted.
TEST(WordSettings, TheListShowsWhatEachDialogAccepts)
{
    const auto accepts = [](const QString& setting) {
        NonMainConfig config;
        RecordingLogSink log;
        // The usage check comes first because applyWordSetting throws on such a setting; the short
        // circuit turns that into a plain false.
        return wordSettingProblem(setting).isEmpty() && applyWordSetting(config, setting, log);
    };
    QStringList names;
    for (const SettingDescription& s : wordSettingList()) {
        SCOPED_TRACE(s.name.toStdString());
        names << s.name;
        if (s.allowed.contains(" | ")) {
            for (QString choice : s.allowed.split(" | "))
                EXPECT_TRUE(accepts(s.name + "=" + choice.remove('"'))) << choice.toStdString();
        } else if (s.allowed.startsWith("0 to ")) {
            // mid(5) drops "0 to " and section() cuts at a comma, so a text starting "0 to 63,"
            // gives 63; then 0 and 63 must pass and 64 must fail.
            const int max = s.allowed.mid(5).section(',', 0, 0).toInt();
            EXPECT_TRUE(accepts(s.name + "=0"));
            EXPECT_TRUE(accepts(s.name + "=" + QString::number(max)));
            EXPECT_FALSE(accepts(s.name + "=" + QString::number(max + 1)));
        } else if (s.allowed.contains("words")) {
            // The leading number is the group size: "8 words" builds eight copies joined by
            // commas.
            const int count = s.allowed.section(' ', 0, 0).toInt();
            EXPECT_TRUE(accepts(s.name + "=" + QStringList(count, "0x0000ABCD").join(',')));
        } else {
            EXPECT_TRUE(accepts(s.name + "=0x0000ABCD"));
        }
    }
    // The loop checks only what is listed, so these names catch an input dropped from the list.
    EXPECT_TRUE(names.contains("BSLIVK_PAD_NUM"));
    EXPECT_TRUE(names.contains("PWDFACTORYRESET"));
    EXPECT_TRUE(names.contains("SBLADDRESS"));
    // removeDuplicates() returns how many entries it removed, so 0 means that each name is listed
    // once.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

}  // namespace
}  // namespace pellidor
