// Dialog inputs set by name, as the command line's --set does.
#include "nonmain/word_settings.h"

#include "common/error.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(WordSettings, SetsOneInputAndKeepsTheOthersAsTheDialogOpens)
{
    struct Case {
        QStringList settings;  // applied in order
        QString register_;
        QString word;
        QString log;
    };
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
        EXPECT_EQ(*wordsNamed(config, c.register_).front(), c.word);
        EXPECT_EQ(log.text(), c.log);
    }
}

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

}  // namespace
}  // namespace pellidor
