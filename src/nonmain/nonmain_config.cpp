#include "nonmain/nonmain_config.h"

#include <utility>

namespace pellidor {

NonMainConfig::NonMainConfig(const QString& defaultPassword)
{
    // The password arrays have no initial value in the class, so without these fills they would
    // hold empty strings. BSLPLUGINHOOK needs none, as it starts as 0xFFFFFFFF.
    PWDDEBUGLOCK.fill(defaultPassword);
    PWDMASSERASE.fill(defaultPassword);
    PWDFACTORYRESET.fill(defaultPassword);
    BSLPW.fill(defaultPassword);
}

namespace {

template <auto Member>
QString& single(NonMainConfig& config)
{
    return config.*Member;
}

template <auto Group, std::size_t I>
QString& element(NonMainConfig& config)
{
    return (config.*Group)[I];
}

using C = NonMainConfig;
constexpr Structure BCR = Structure::BCR;
constexpr Structure BSL = Structure::BSL;

// The fold over the comma runs left to right, which puts index 0 first in the table and so lowest
// in flash.
template <auto Group, std::size_t... I>
void appendGroup(std::vector<ConfigWord>& words, const char* name, Structure structure, std::index_sequence<I...>)
{
    (words.push_back({name, int(I), structure, &element<Group, I>}), ...);
}

// N must equal the array's size: a smaller one would leave words out of the image and shift the
// later words of that structure to lower addresses.
template <auto Group, std::size_t N>
void appendGroup(std::vector<ConfigWord>& words, const char* name, Structure structure)
{
    appendGroup<Group>(words, name, structure, std::make_index_sequence<N>());
}

std::vector<ConfigWord> buildWordTable()
{
    std::vector<ConfigWord> w;
    w.push_back({"BCRCONFIGID", -1, BCR, &single<&C::BCRCONFIGID>});
    w.push_back({"BOOTCFG0", -1, BCR, &single<&C::BOOTCFG0>});
    w.push_back({"BOOTCFG1", -1, BCR, &single<&C::BOOTCFG1>});
    // Three words stand before this group, so it takes bytes 12 to 27 of BCR.
    appendGroup<&C::PWDDEBUGLOCK, 4>(w, "PWDDEBUGLOCK", BCR);
    w.push_back({"BOOTCFG2", -1, BCR, &single<&C::BOOTCFG2>});
    w.push_back({"BOOTCFG3", -1, BCR, &single<&C::BOOTCFG3>});
    appendGroup<&C::PWDMASSERASE, 4>(w, "PWDMASSERASE", BCR);
    appendGroup<&C::PWDFACTORYRESET, 4>(w, "PWDFACTORYRESET", BCR);
    w.push_back({"FLASHSWP0", -1, BCR, &single<&C::FLASHSWP0>});
    w.push_back({"FLASHSWP1", -1, BCR, &single<&C::FLASHSWP1>});
    w.push_back({"BOOTCFG4", -1, BCR, &single<&C::BOOTCFG4>});
    w.push_back({"APPCRCSTART", -1, BCR, &single<&C::APPCRCSTART>});
    w.push_back({"APPCRCLEN", -1, BCR, &single<&C::APPCRCLEN>});
    w.push_back({"APPCRC", -1, BCR, &single<&C::APPCRC>});

    w.push_back({"BSLCONFIGID", -1, BSL, &single<&C::BSLCONFIGID>});
    w.push_back({"BSLPINCFG0", -1, BSL, &single<&C::BSLPINCFG0>});
    w.push_back({"BSLPINCFG1", -1, BSL, &single<&C::BSLPINCFG1>});
    w.push_back({"BSLCONFIG0", -1, BSL, &single<&C::BSLCONFIG0>});
    // Four words come first, so BSLPW starts at byte 4 * 4 = 0x10, where
    // NonMainStructures::password() cuts it out; a word inserted above would break that.
    appendGroup<&C::BSLPW, 8>(w, "BSLPW", BSL);
    w.push_back({"BSLPLUGINCFG", -1, BSL, &single<&C::BSLPLUGINCFG>});
    appendGroup<&C::BSLPLUGINHOOK, 4>(w, "BSLPLUGINHOOK", BSL);
    w.push_back({"PATCHHOOKID", -1, BSL, &single<&C::PATCHHOOKID>});
    w.push_back({"SBLADDRESS", -1, BSL, &single<&C::SBLADDRESS>});
    w.push_back({"BSLAPPVER", -1, BSL, &single<&C::BSLAPPVER>});
    w.push_back({"BSLCONFIG1", -1, BSL, &single<&C::BSLCONFIG1>});
    return w;
}

struct SubField {
    const char* name;
    QString NonMainConfig::*member;
};

const SubField kSubFields[] = {
    {"SWDP_MODE", &C::SWDP_MODE},
    {"DEBUGACCESS", &C::DEBUGACCESS},
    {"BSL_PIN_INVOKE", &C::BSL_PIN_INVOKE},
    {"ZEMO_FA_MODE", &C::ZEMO_FA_MODE},
    {"BSLMODE", &C::BSLMODE},
    {"FASTBOOTMODE", &C::FASTBOOTMODE},
    {"FACTORYRESETCMDACCESS", &C::FACTORYRESETCMDACCESS},
    {"MASSERASECMDACCESS", &C::MASSERASECMDACCESS},
    {"APPCRCMODE", &C::APPCRCMODE},
    {"NONMAINLOCK", &C::NONMAINLOCK},
    {"I2CSCL_MUX_SEL", &C::I2CSCL_MUX_SEL},
    {"I2CSCL_PAD_NUM", &C::I2CSCL_PAD_NUM},
    {"I2CSDA_MUX_SEL", &C::I2CSDA_MUX_SEL},
    {"I2CSDA_PAD_NUM", &C::I2CSDA_PAD_NUM},
    {"READOUTEN", &C::READOUTEN},
    {"BSLIVK_GPIOPORT", &C::BSLIVK_GPIOPORT},
    {"BSLIVK_GPIOPIN", &C::BSLIVK_GPIOPIN},
    {"BSLIVK_LVL", &C::BSLIVK_LVL},
    {"BSLIVK_PAD_NUM", &C::BSLIVK_PAD_NUM},
    {"SRAMEXISTS", &C::SRAMEXISTS},
    {"PLUGINEXISTS", &C::PLUGINEXISTS},
    {"PLUGINTYPE", &C::PLUGINTYPE},
    {"ID", &C::ID},
    {"TARGETADDR", &C::TARGETADDR},
    {"ALERTACTION", &C::ALERTACTION},
};

}  // namespace

// The table is built on the first call and kept until the program ends, so references and indexes
// into it stay valid.
const std::vector<ConfigWord>& configWords()
{
    static const std::vector<ConfigWord> table = buildWordTable();
    return table;
}

std::vector<QString> wordValues(const NonMainConfig& config)
{
    std::vector<QString> values;
    for (const ConfigWord& word : configWords())
        values.push_back(word.of(config));
    return values;
}

// The pointers lead into config itself: writing through them changes the record, and they must not
// outlive it.
std::vector<QString*> wordsNamed(NonMainConfig& config, const QString& registerName)
{
    std::vector<QString*> words;
    for (const ConfigWord& word : configWords())
        if (registerName == QLatin1String(word.registerName))
            words.push_back(&word.in(config));
    return words;
}

QString* subFieldNamed(NonMainConfig& config, const QString& name)
{
    for (const SubField& field : kSubFields)
        if (name == QLatin1String(field.name))
            return &(config.*field.member);
    return nullptr;
}

}  // namespace pellidor
