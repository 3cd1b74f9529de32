// The judgement of the settings that cannot be undone.
#include "nonmain/lockout_guard.h"
#include "nonmain/word_settings.h"

#include <functional>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

// Builds a start-up record for each case, changes it through applyWordSetting or by writing
// members directly, and compares what judgeLockOut concludes from it. The verdict comes from the
// composed words: writing only the NONMAINLOCK sub-field leaves the record unlocked, while a raw
// BOOTCFG4 with bit 0 clear locks it. The second test pins the exact warnings and the consequence
// text, before and after the lock is taken back.
TEST(LockOutGuard, JudgesTheWordsAsTheDeviceReadsThem)
{
    const struct {
        const char* what;
        QStringList settings;                                 // applied through the dialogs
        std::function<void(NonMainConfig&)> words = nullptr;  // or words set directly
        bool locked;
        QStringList lockOuts;
        // The rows fix three ways in: debug, bootloader and factory reset. Disabling SWDP_MODE or
        // DEBUGACCESS closes the first, BSLMODE the second, FACTORYRESETCMDACCESS or
        // MASSERASECMDACCESS the third. Debug access with a password still counts as open, and the
        // alert action alone does not close the bootloader.
        bool everyWayClosed;
    } cases[] = {
        {"start-up", {}, nullptr, false, {}, false},
        {"locked", {"NONMAINLOCK=locked"}, nullptr, true, {}, false},
        {"bootloader closed", {"BSLMODE=disabled"}, nullptr, false, {"BSLMODE disabled"}, false},
        {"alert action", {"ALERTACTION=disable the BSL"}, nullptr, false, {"ALERTACTION \"disable the BSL\""}, false},
        {"every way closed",
         {"SWDP_MODE=disabled", "BSLMODE=disabled", "FACTORYRESETCMDACCESS=disabled"},
         nullptr, false, {"SWDP_MODE disabled", "BSLMODE disabled", "FACTORYRESETCMDACCESS disabled"}, true},
        {"debug access and mass erase",
         {"DEBUGACCESS=disabled", "MASSERASECMDACCESS=disabled", "BSLMODE=disabled"},
         nullptr, false, {"DEBUGACCESS disabled", "BSLMODE disabled", "MASSERASECMDACCESS disabled"}, true},
        {"bootloader still open",
         {"SWDP_MODE=disabled", "DEBUGACCESS=disabled", "FACTORYRESETCMDACCESS=disabled",
          "ALERTACTION=disable the BSL"},
         nullptr, false,
         {"SWDP_MODE disabled", "DEBUGACCESS disabled", "FACTORYRESETCMDACCESS disabled",
          "ALERTACTION \"disable the BSL\""},
         false},
        {"debug with password stays open",
         {"DEBUGACCESS=enabled_Password", "BSLMODE=disabled", "FACTORYRESETCMDACCESS=disabled"},
         nullptr, false, {"BSLMODE disabled", "FACTORYRESETCMDACCESS disabled"}, false},
        {"codes no choice composes", {},
         [](NonMainConfig& c) {
             // The start-up word 0xFFFFFFFF has bit 0 set and therefore reads as unlocked.
             c.BOOTCFG4 = "0xAABB0000";  // bit 0 clear: locked
             c.BOOTCFG2 = "0x1234AABB";  // anything but 0xAABB disables
         },
         true, {"BSLMODE disabled"}, false},
        {"a sub-field that disagrees with its word", {},
         [](NonMainConfig& c) { c.NONMAINLOCK = "locked"; }, false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NonMainConfig config;
        RecordingLogSink log;
        for (const QString& setting : c.settings)
            applyWordSetting(config, setting, log);
        if (c.words)
            c.words(config);
        const LockOutJudgement judgement = judgeLockOut(config);
        EXPECT_EQ(judgement.locked, c.locked);
        // The list has a fixed order, not the order of the changes: the mass erase case applies
        // MASSERASECMDACCESS before BSLMODE but expects it last.
        EXPECT_EQ(judgement.settings, c.lockOuts);
        EXPECT_EQ(judgement.everyWayClosed, c.everyWayClosed);
        EXPECT_EQ(judgement.irreversible(), c.locked || c.everyWayClosed);
        // The lock adds a warning of its own but is not listed among the settings, hence the extra
        // one.
        EXPECT_EQ(judgement.warnings.size(), c.lockOuts.size() + (c.locked ? 1 : 0));
        EXPECT_EQ(judgement.consequence().isEmpty(), !judgement.irreversible());
    }
}

TEST(LockOutGuard, WarningsAndTheConsequenceNameTheSettings)
{
    NonMainConfig config;
    RecordingLogSink log;
    for (const char* setting : {"NONMAINLOCK=locked", "SWDP_MODE=disabled", "BSLMODE=disabled",
                                "MASSERASECMDACCESS=disabled"})
        applyWordSetting(config, setting, log);
    // Here the lock and three closed ways hold at once. The consequence speaks of the lock, so the
    // lock takes precedence over the closed ways.
    const LockOutJudgement judgement = judgeLockOut(config);
    EXPECT_EQ(judgement.warnings,
              (QStringList{"Warning: NONMAINLOCK locked: neither the application nor the bootloader may change the "
                           "configuration once the device takes it.\n",
                           "Warning: SWDP_MODE disabled: the debug port will not answer; a debug probe can no longer "
                           "reach the device.\n",
                           "Warning: BSLMODE disabled: the bootloader will not answer; updates over the probe's serial "
                           "port will no longer be possible.\n",
                           "Warning: MASSERASECMDACCESS disabled: the mass erase command will be refused; the flash "
                           "can no longer be erased as a whole.\n"}));
    EXPECT_TRUE(judgement.consequence().startsWith("NONMAINLOCK locked makes the configuration permanent"));

    // With the lock gone the closed ways are still there, and the consequence now lists them. The
    // earlier judgement describes the earlier words, so the record is judged again.
    applyWordSetting(config, "NONMAINLOCK=unlocked", log);
    EXPECT_EQ(judgeLockOut(config).consequence(),
              "SWDP_MODE disabled, BSLMODE disabled and MASSERASECMDACCESS disabled close every way back into the "
              "device (debug, bootloader and factory reset)");
}

}  // namespace
}  // namespace pellidor
