#pragma once
// The words of a non-main image as an engineer reads them: each word with its value and the
// sub-fields its dialog would show, by the names and choices the dialogs use.

#include "nonmain/nonmain_writer.h"

#include <QString>
#include <vector>

namespace pellidor {

struct WordSummary {
    QString name;       // the register name; a word of a group adds its index: "BSLPW[3]"
    QString value;      // "0x" and eight upper-case digits
    QString subFields;  // "SWDP_MODE=enabled DEBUGACCESS=enabled"; empty for a word typed whole
    bool secret;        // a password word
};

// All 44 words in flash order: the boot configuration structure, then the bootloader's.
std::vector<WordSummary> summarizeWords(const NonMainStructures& structures);

// "BOOTCFG0 = 0xAABBAABB  SWDP_MODE=enabled DEBUGACCESS=enabled"; a password word shows
// "<masked>" unless showSecrets.
QString summaryLine(const WordSummary& word, bool showSecrets);

}  // namespace pellidor
