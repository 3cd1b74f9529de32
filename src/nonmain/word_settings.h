#pragma once
// Word dialog inputs set by name, as the command line does: each setting opens a dialog as the
// editor would, puts the value into one input, presses OK and logs the dialog's lines.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"

#include <QString>
#include <vector>

namespace pellidor {

// A setting is "NAME=VALUE". NAME is a sub-field name (SWDP_MODE, BSLIVK_PAD_NUM, UARTTX_MUX_SEL,
// ...), a single word's register name (BCRCONFIGID, SBLADDRESS, ...) or a word group's
// (PWDDEBUGLOCK, BSLPW, BSLPLUGINHOOK, ...), whose words VALUE holds separated by commas.

// The usage problem of a setting (no "=", an unknown name, a choice its drop-down does not offer,
// a group with the wrong number of words), or an empty text for a setting that can be applied.
QString wordSettingProblem(const QString& assignment);

// Applies a setting: the other inputs of its dialog keep what the dialog shows on opening from
// `config`, then OK is applied and its lines are logged. Returns false when the dialog rejected a
// value (its message is among the lines, and the record holds the dialog's fallback). Throws Error
// for a setting with a problem.
bool applyWordSetting(NonMainConfig& config, const QString& assignment, LogSink& log,
                      const QString& defaultPassword = kShippedDefaultPassword);

// Every name a setting accepts, with what its value may be, in the dialogs' order.
struct SettingDescription {
    QString name;
    QString allowed;  // the choices, the range of a number, or the form of a word
};
std::vector<SettingDescription> wordSettingList();

}  // namespace pellidor
