#pragma once
// The record of every word of both non-main structures, the sub-field values the word dialogs
// compose some words from, the device family with its presets, and the configuration version.
// Words are word texts ("0x" + eight hex digits); sub-fields are texts as their inputs show them.
// Members carry the register names shown on the editor's buttons.

#include <QSet>
#include <QString>
#include <array>
#include <vector>

namespace pellidor {

// The shipped value of the default password word setting.
inline const QString kShippedDefaultPassword = QStringLiteral("0x7A3D9C15");

struct NonMainConfig {
    // Every password word starts as defaultPassword.
    explicit NonMainConfig(const QString& defaultPassword = kShippedDefaultPassword);

    // ---- Boot configuration structure (BCR), in flash order, with its sub-fields --------------
    QString BCRCONFIGID = QStringLiteral("0x00000001");
    QString BOOTCFG0 = QStringLiteral("0xAABBAABB");
    QString SWDP_MODE = QStringLiteral("enabled");
    QString DEBUGACCESS = QStringLiteral("enabled");
    QString BOOTCFG1 = QStringLiteral("0xAABBAABB");
    QString BSL_PIN_INVOKE = QStringLiteral("enabled");
    QString ZEMO_FA_MODE = QStringLiteral("enabled");
    std::array<QString, 4> PWDDEBUGLOCK;  // bits 0-31 first
    QString BOOTCFG2 = QStringLiteral("0xAABBFFFF");
    QString BSLMODE = QStringLiteral("enabled");
    QString FASTBOOTMODE = QStringLiteral("disabled");
    QString BOOTCFG3 = QStringLiteral("0xAABBAABB");
    QString FACTORYRESETCMDACCESS = QStringLiteral("enabled");
    QString MASSERASECMDACCESS = QStringLiteral("enabled");
    std::array<QString, 4> PWDMASSERASE;     // bits 0-31 first
    std::array<QString, 4> PWDFACTORYRESET;  // bits 0-31 first
    QString FLASHSWP0 = QStringLiteral("0xFFFFFFFF");
    QString FLASHSWP1 = QStringLiteral("0xFFFFFFFF");
    QString BOOTCFG4 = QStringLiteral("0xFFFFFFFF");
    QString APPCRCMODE = QStringLiteral("disabled");
    QString NONMAINLOCK = QStringLiteral("unlocked");
    QString APPCRCSTART = QStringLiteral("0xFFFFFFFF");
    QString APPCRCLEN = QStringLiteral("0xFFFFFFFF");
    QString APPCRC = QStringLiteral("0xFFFFFFFF");

    // ---- Bootloader configuration structure (BSL), in flash order, with its sub-fields --------
    QString BSLCONFIGID = QStringLiteral("0x00000001");
    QString BSLPINCFG0 = QStringLiteral("0x02180217");  // its dialog always opens with the family presets
    QString BSLPINCFG1 = QStringLiteral("0x03020301");
    QString I2CSCL_MUX_SEL = QStringLiteral("03");
    QString I2CSCL_PAD_NUM = QStringLiteral("02");
    QString I2CSDA_MUX_SEL = QStringLiteral("03");
    QString I2CSDA_PAD_NUM = QStringLiteral("01");
    QString BSLCONFIG0 = QStringLiteral("0xFFFF1293");
    QString READOUTEN = QStringLiteral("disabled");
    QString BSLIVK_GPIOPORT = QStringLiteral("PA");
    QString BSLIVK_GPIOPIN = QStringLiteral("18");
    QString BSLIVK_LVL = QStringLiteral("high");
    QString BSLIVK_PAD_NUM = QStringLiteral("19");
    std::array<QString, 8> BSLPW;  // bits 0-31 first
    QString BSLPLUGINCFG = QStringLiteral("0xFFFFFFFF");
    QString SRAMEXISTS = QStringLiteral("255");
    QString PLUGINEXISTS = QStringLiteral("not exist");
    QString PLUGINTYPE = QStringLiteral("none");
    // The four BSLPLUGINHOOK words, indexed by PluginHook.
    enum PluginHook { PLUGIN_INIT, PLUGIN_RECEIVE, PLUGIN_TRANSMIT, PLUGIN_DEINIT };
    std::array<QString, 4> BSLPLUGINHOOK = {QStringLiteral("0xFFFFFFFF"), QStringLiteral("0xFFFFFFFF"),
                                            QStringLiteral("0xFFFFFFFF"), QStringLiteral("0xFFFFFFFF")};
    QString PATCHHOOKID = QStringLiteral("0xFFFFFFFF");
    QString ID = QStringLiteral("not use");
    QString SBLADDRESS = QStringLiteral("0xFFFFFFFF");
    QString BSLAPPVER = QStringLiteral("0xFFFFFFFF");
    QString BSLCONFIG1 = QStringLiteral("0x0048FFFF");
    QString TARGETADDR = QStringLiteral("72");
    QString ALERTACTION = QStringLiteral("ignore");

    // ---- Device family and configuration version ----------------------------------------------
    QString device_family = QStringLiteral("NUVRAJxxxx");
    QString version = QStringLiteral("v1");

    // The dialogs (by register name) whose sub-field values were read back from their words in a
    // file and not applied since; such a dialog says so when it opens if a code matched no choice.
    QSet<QString> subFieldsFromFile;

    // ---- Family presets. The start-up set is no family's own: 200 and "40" until a family is applied.
    int D_iomux_max = 200;
    QString D_BSLIVK_PAD_NUM = QStringLiteral("40");
    QString D_BSLIVK_GPIOPIN = QStringLiteral("18");
    QString D_UARTTX_MUX_SEL = QStringLiteral("02");
    QString D_UARTTX_PAD_NUM = QStringLiteral("24");
    QString D_UARTRX_MUX_SEL = QStringLiteral("02");
    QString D_UARTRX_PAD_NUM = QStringLiteral("23");
};

// ---- Name-based access ------------------------------------------------------------------------

enum class Structure { BCR, BSL };

// Where each structure lies in the non-main flash and its size in bytes, its closing CRC included.
struct StructurePlace {
    Structure structure;
    const char* name;
    quint32 address;
    int size;
};
inline constexpr StructurePlace kStructurePlaces[] = {
    {Structure::BCR, "BCR", 0x41C00000, 96},  // 23 words and the CRC
    {Structure::BSL, "BSL", 0x41C00100, 88},  // 21 words and the CRC
};

// One word of a structure, in flash order. Words of a group (the password groups, BSLPLUGINHOOK)
// share the group's register name and differ by index; a single word has index -1.
struct ConfigWord {
    const char* registerName;
    int index;
    Structure structure;
    QString& (*in)(NonMainConfig&);
    const QString& of(const NonMainConfig& config) const { return in(const_cast<NonMainConfig&>(config)); }
};

// All 44 words: the 23 of BCR, then the 21 of BSL, each in flash order.
const std::vector<ConfigWord>& configWords();

// The record's 44 word texts, in the order of configWords(): what a generation writes.
std::vector<QString> wordValues(const NonMainConfig& config);

// The words under a register name: one for a single word, four or eight for a group (in order);
// empty for an unknown name.
std::vector<QString*> wordsNamed(NonMainConfig& config, const QString& registerName);

// A sub-field value by its name (SWDP_MODE, BSLIVK_PAD_NUM, ...), or nullptr for an unknown name.
QString* subFieldNamed(NonMainConfig& config, const QString& name);

}  // namespace pellidor
