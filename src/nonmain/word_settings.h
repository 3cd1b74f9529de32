#pragma once
// Word dialog inputs set by name, as the command line does: each setting opens a dialog as the
// editor would, puts the value into one input, presses OK and logs the dialog's lines.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"

#include <QString>

namespace pellidor {

// Applies "NAME=VALUE". NAME is a sub-field name (SWDP_MODE, BSLIVK_PAD_NUM, UARTTX_MUX_SEL, ...), a
// single word's register name (BCRCONFIGID, SBLADDRESS, ...) or a word group's (PWDDEBUGLOCK, BSLPW,
// BSLPLUGINHOOK, ...), whose words VALUE holds separated by commas. The other inputs of the dialog
// keep what it shows on opening. Returns the usage problem (no "=", an unknown name, a choice its
// drop-down does not offer, a group with the wrong number of words) and changes nothing then;
// returns an empty text once the setting was applied.
QString applyWordSetting(NonMainConfig& config, const QString& assignment, LogSink& log,
                         const QString& defaultPassword = kShippedDefaultPassword);

}  // namespace pellidor
