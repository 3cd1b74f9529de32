#pragma once
// Reads a non-main image back: the two address blocks that the writer produces, the boot
// configuration structure at 0x41C00000 (23 words and its CRC) and the bootloader configuration
// structure at 0x41C00100 (21 words and its CRC), then the "q" end line. Each structure's CRC is
// checked on its own. The record can then be set from the file's words.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/nonmain_writer.h"

#include <QString>
#include <array>

namespace pellidor {

struct StructureCheck {
    StructurePlace place;
    quint32 stored;    // the CRC the file holds
    quint32 computed;  // the CRC of the structure's words
    bool holds() const { return stored == computed; }
};

struct NonMainImage {
    NonMainStructures structures;  // each with its stored CRC
    std::array<StructureCheck, 2> checks;  // BCR, then BSL
    bool intact() const { return checks[0].holds() && checks[1].holds(); }
};

// Throws Error naming the file and what is missing or misplaced for a file that cannot be read or
// is not of the writer's shape. A CRC that does not hold is no error here: see the checks.
NonMainImage readNonMainImage(const QString& path);

// "BCR structure at 0x41C00000: CRC stored 0x9A49A316, computed 0x9A49A316: ok" (or "MISMATCH").
QString crcVerdict(const StructureCheck& check);

// The 44 words of the structures as word texts ("0x" and eight upper-case digits), in the order
// of configWords().
std::vector<QString> wordTexts(const NonMainStructures& structures);

// Sets every word of the record from the image and derives the sub-field values from them; the
// device family and its presets stay. Logs one verdict line per structure and one line saying
// that the family stays. An image whose CRCs do not both hold is not loaded: the verdicts are
// logged (a mismatch with the tag "errors"), the record stays as it was and Error is thrown.
void loadNonMainImage(NonMainConfig& config, const NonMainImage& image, const QString& path, LogSink& log);

}  // namespace pellidor
