#pragma once
// The settings that can never be undone once a device takes the configuration. NONMAINLOCK
// "locked" makes it permanent; the lock-out settings each close a way back into the device (debug,
// bootloader, factory reset), and with all three ways closed the configuration is permanent too.
// The judgement reads the words as the device will, through the dialogs' table.

#include "nonmain/nonmain_config.h"
#include "nonmain/word_dialogs.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pellidor {

struct LockOutJudgement {
    bool locked = false;          // NONMAINLOCK locked
    QStringList settings;         // the lock-out settings that are set, in flash order ("BSLMODE disabled")
    QStringList warnings;         // one "Warning: " line each (NONMAINLOCK first), ending in a line break
    std::vector<WordDialogId> warningDialogs;  // the dialog whose word each warning is about
    QStringList closingSettings;  // those of settings that close a way back
    bool everyWayClosed = false;  // debug, bootloader and factory reset all closed

    // Generating this configuration needs an explicit confirmation.
    bool irreversible() const { return locked || everyWayClosed; }
    // Why, in one sentence without its full stop; empty when not irreversible.
    QString consequence() const;
    // The warnings about the word of one dialog, in order.
    QStringList warningsFor(WordDialogId dialog) const;
};

LockOutJudgement judgeLockOut(const NonMainConfig& config);

}  // namespace pellidor
