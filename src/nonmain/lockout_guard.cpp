/*
 * Finds the settings in a record that cannot be undone and words the warnings about them.
 * judgeLockOut tests a table of rules against the decoded words, collects settings and warnings in
 * table order and notes which ways back are closed. The methods of LockOutJudgement then work from
 * that result alone, without looking at the record again.
 */
#include "nonmain/lockout_guard.h"

#include "nonmain/word_decoding.h"

#include <optional>

namespace pellidor {

namespace {

enum class WayBack { debug, bootloader, factoryReset };
// The WayBack values index the closed array in judgeLockOut, so a new one needs this count and the
// final test there extended.
constexpr int kWaysBack = 3;

// An empty closes marks a rule that warns without counting as a closed way. The consequence has no
// full stop, because warningOf adds it.
struct LockOutRule {
    WordDialogId dialog;
    const char* input;
    const char* choice;
    std::optional<WayBack> closes;
    const char* consequence;
};

// In flash order. Either command of the factory reset pair disabled counts as that way closed.
const LockOutRule kLockOuts[] = {
    {WordDialogId::BOOTCFG0, "SWDP_MODE", "disabled", WayBack::debug,
     "the debug port will not answer; a debug probe can no longer reach the device"},
    {WordDialogId::BOOTCFG0, "DEBUGACCESS", "disabled", WayBack::debug,
     "the debug access ports stay closed; the device can no longer be debugged"},
    {WordDialogId::BOOTCFG2, "BSLMODE", "disabled", WayBack::bootloader,
     "the bootloader will not answer; updates over the probe's serial port will no longer be possible"},
    {WordDialogId::BOOTCFG3, "FACTORYRESETCMDACCESS", "disabled", WayBack::factoryReset,
     "the factory reset command will be refused; the configuration can no longer be reset"},
    {WordDialogId::BOOTCFG3, "MASSERASECMDACCESS", "disabled", WayBack::factoryReset,
     "the mass erase command will be refused; the flash can no longer be erased as a whole"},
    {WordDialogId::BSLCONFIG1, "ALERTACTION", "disable the BSL", std::nullopt,
     "a security alert will disable the bootloader; updates over the probe's serial port will then no longer be "
     "possible"},
};

// Kept out of the table because its warning comes first and it makes the configuration permanent
// on its own; it never appears among the settings.
const LockOutRule kLock = {WordDialogId::BOOTCFG4, "NONMAINLOCK", "locked", std::nullopt,
                           "neither the application nor the bootloader may change the configuration once the device "
                           "takes it"};

// What the rule's input reads from the record's word.
bool isSet(const LockOutRule& rule, const NonMainConfig& config)
{
    for (const DecodedInput& decoded : decodeRecordWord(wordDialog(rule.dialog), config))
        if (decoded.input->name == QLatin1String(rule.input))
            return decoded.text == QLatin1String(rule.choice);
    // An input name not found in the word counts as not set, so a misspelt name in a rule would
    // silently disable its warning.
    return false;
}

QString settingOf(const LockOutRule& rule)
{
    return QLatin1String(rule.input) + u' ' + writtenValue(QLatin1String(rule.choice));
}

QString warningOf(const LockOutRule& rule)
{
    return QStringLiteral("Warning: %1: %2.\n").arg(settingOf(rule), QLatin1String(rule.consequence));
}

}  // namespace

LockOutJudgement judgeLockOut(const NonMainConfig& config)
{
    LockOutJudgement judgement;
    judgement.locked = isSet(kLock, config);
    if (judgement.locked) {
        judgement.warnings << warningOf(kLock);
        // Each warning needs its dialog pushed along with it: warningsFor pairs the two lists by
        // index.
        judgement.warningDialogs.push_back(kLock.dialog);
    }
    bool closed[kWaysBack] = {};
    for (const LockOutRule& rule : kLockOuts) {
        if (!isSet(rule, config))
            continue;
        judgement.settings << settingOf(rule);
        judgement.warnings << warningOf(rule);
        judgement.warningDialogs.push_back(rule.dialog);
        if (!rule.closes)
            continue;
        // Two rules may close the same way. DEBUGACCESS, BSLMODE and MASSERASECMDACCESS disabled
        // are enough to close all three, while both debug settings together still close only one.
        closed[int(*rule.closes)] = true;
        judgement.closingSettings << settingOf(rule);
    }
    judgement.everyWayClosed = closed[0] && closed[1] && closed[2];
    return judgement;
}

QStringList LockOutJudgement::warningsFor(WordDialogId dialog) const
{
    QStringList found;
    for (qsizetype i = 0; i < warnings.size(); ++i)
        if (warningDialogs[std::size_t(i)] == dialog)
            found << warnings[i];
    return found;
}

QString LockOutJudgement::consequence() const
{
    // The lock is reported first since it suffices alone, even when every way back is closed too.
    if (locked)
        return QStringLiteral("NONMAINLOCK locked makes the configuration permanent: %1")
            .arg(QLatin1String(kLock.consequence));
    if (everyWayClosed) {
        QStringList named = closingSettings;
        // The last setting is taken off a copy before the rest are joined, giving "A, B and C".
        // Reversing the two steps would name it twice.
        const QString last = named.size() > 1 ? QStringLiteral(" and ") + named.takeLast() : QString();
        return QStringLiteral("%1%2 close every way back into the device (debug, bootloader and factory reset)")
            .arg(named.join(QStringLiteral(", ")), last);
    }
    return QString();
}

}  // namespace pellidor
