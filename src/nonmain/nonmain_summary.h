#pragma once
// The words of a non-main image as an engineer reads them: each word with its value and the
// sub-fields its dialog would show, by the names and choices the dialogs use.

#include "nonmain/nonmain_writer.h"
#include "nonmain/word_dialogs.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace pellidor {

struct WordSummary {
    QString name;       // the register name; a word of a group adds its index: "BSLPW[3]"
    QString value;      // "0x" and eight upper-case digits
    QString subFields;  // "SWDP_MODE=enabled DEBUGACCESS=enabled"; empty for a word typed whole
    bool secret;        // a password word
};

// The sub-fields of a word its dialog composes, as its dialog would show them: "SWDP_MODE=enabled",
// a value with a blank in double quotes, and a code that matches no choice with why in brackets.
// Empty for a word typed whole.
QStringList decodedSubFields(const WordDialogRow& row, const QString& word);

// All 44 words in flash order: the boot configuration structure, then the bootloader's.
std::vector<WordSummary> summarizeWords(const NonMainStructures& structures);

// "BOOTCFG0 = 0xAABBAABB  SWDP_MODE=enabled DEBUGACCESS=enabled"; a password word shows
// "<masked>" unless showSecrets.
QString summaryLine(const WordSummary& word, bool showSecrets);

}  // namespace pellidor
