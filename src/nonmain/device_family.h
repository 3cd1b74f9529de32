#pragma once
// The two device families and the presets the family dialog applies at once.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"

#include <QString>
#include <vector>

namespace pellidor {

struct FamilyPreset {
    QString family;
    int D_iomux_max;
    QString D_BSLIVK_PAD_NUM;
    QString D_BSLIVK_GPIOPIN;
    QString D_UARTTX_MUX_SEL;
    QString D_UARTTX_PAD_NUM;
    QString D_UARTRX_MUX_SEL;
    QString D_UARTRX_PAD_NUM;
    QString BSLCONFIG0;
    QString BSLPINCFG0;
    QString BSLPINCFG1;
};

// In the order the family dialog offers them: "NUVRAPxxxx", "NUVRAJxxxx".
const std::vector<FamilyPreset>& familyPresets();

// The preset of a family, or nullptr for a name that is no family.
const FamilyPreset* findFamily(const QString& family);

// Stores the family and its seven presets and three words in the record (sub-fields stay as they
// are) and logs "Device family changed to <family>.". Throws Error for an unknown family.
void applyFamily(NonMainConfig& config, const QString& family, LogSink& log);

}  // namespace pellidor
