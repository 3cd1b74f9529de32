/*
 * Keeps a fixed table of values per device family and copies the chosen row into the configuration
 * record. applyFamily finds the row before it changes anything, so an unknown name leaves the
 * record as it was and logs nothing.
 */
#include "nonmain/device_family.h"

#include "common/error.h"

namespace pellidor {

const std::vector<FamilyPreset>& familyPresets()
{
    // Values are matched to FamilyPreset's fields by position, and nearly all are strings, so two
    // swapped entries would still compile. The table is built on the first call and lives until
    // the program ends, which keeps findFamily's pointers valid.
    static const std::vector<FamilyPreset> presets = {
        {QStringLiteral("NUVRAPxxxx"), 61, QStringLiteral("40"), QStringLiteral("18"), QStringLiteral("02"),
         QStringLiteral("21"), QStringLiteral("02"), QStringLiteral("22"), QStringLiteral("0xFFFF12A8"),
         QStringLiteral("0x02150216"), QStringLiteral("0x03020301")},
        {QStringLiteral("NUVRAJxxxx"), 29, QStringLiteral("19"), QStringLiteral("18"), QStringLiteral("02"),
         QStringLiteral("24"), QStringLiteral("02"), QStringLiteral("23"), QStringLiteral("0xFFFF1293"),
         QStringLiteral("0x02180217"), QStringLiteral("0x03020301")},
    };
    return presets;
}

const FamilyPreset* findFamily(const QString& family)
{
    // The comparison is exact and case-sensitive.
    for (const FamilyPreset& preset : familyPresets())
        if (preset.family == family)
            return &preset;
    return nullptr;
}

void applyFamily(NonMainConfig& config, const QString& family, LogSink& log)
{
    const FamilyPreset* preset = findFamily(family);
    if (!preset)
        throw Error(QStringLiteral("unknown device family %1").arg(family));
    // Copied field by field: a field added to FamilyPreset also needs a line here to reach the
    // record.
    config.device_family = preset->family;
    config.D_iomux_max = preset->D_iomux_max;
    config.D_BSLIVK_PAD_NUM = preset->D_BSLIVK_PAD_NUM;
    config.D_BSLIVK_GPIOPIN = preset->D_BSLIVK_GPIOPIN;
    config.D_UARTTX_MUX_SEL = preset->D_UARTTX_MUX_SEL;
    config.D_UARTTX_PAD_NUM = preset->D_UARTTX_PAD_NUM;
    config.D_UARTRX_MUX_SEL = preset->D_UARTRX_MUX_SEL;
    config.D_UARTRX_PAD_NUM = preset->D_UARTRX_PAD_NUM;
    config.BSLCONFIG0 = preset->BSLCONFIG0;
    config.BSLPINCFG0 = preset->BSLPINCFG0;
    config.BSLPINCFG1 = preset->BSLPINCFG1;
    log.log(QStringLiteral("Device family changed to %1.\n").arg(preset->family));
}

}  // namespace pellidor
