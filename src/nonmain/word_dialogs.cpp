/*
 * Holds the table of word dialogs and carries out their "OK". The table is built once, on first
 * use, and both drawing and applying work from its rows: openingTexts supplies what the inputs
 * show, and applyWordDialog checks the choices and hands the texts to the function for the row's
 * rule. That function writes sub-fields and words into the record and returns log lines with a
 * flag to refresh the value entry. Rejected input does not stop it: the record gets a fallback
 * instead, and an error line names the input or word.
 */
#include "nonmain/word_dialogs.h"

#include "common/error.h"

#include <algorithm>

// The table names only the members a row needs; the others keep their defaults.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif

namespace pellidor {

namespace {

using C = NonMainConfig;

using Id = WordDialogId;

// The text is what the drop-down shows and the record stores; the code is the four hex digits it
// puts into the word. Lookups compare the text exactly, so a changed text no longer matches values
// already stored.
const std::vector<Choice> kDisabledEnabled = {{"disabled", "5566"}, {"enabled", "AABB"}};
// Used when a word is read back: a code outside the list, such as 1234, shows as "disabled" with
// this meaning in its note.
const OtherCodes kOtherDisables{.choice = "disabled", .meaning = "any other value disables"};
// DEBUGACCESS has a list of its own with "enabled_Password"; texts are compared with case, so the
// two lists cannot be swapped.
const std::vector<Choice> kCommandAccess = {{"enabled", "AABB"}, {"enabled_password", "CCDD"}, {"disabled", "5566"}};

// With neither name nor caption, the dialog shows just the help text with the entry below it.
DialogInput typedWord(int indent, const QString& help)
{
    return {.help = {{indent, help}}};
}

// A caption makes the dialog put label and entry side by side. The captions must follow the order
// in which wordsNamed returns the words, because applyWordGroup pairs texts and words by index.
std::vector<DialogInput> captioned(const QStringList& captions)
{
    std::vector<DialogInput> inputs;
    for (const QString& caption : captions)
        inputs.push_back({.caption = caption});
    return inputs;
}

// Four words of 32 bits, 128 bits in all. This must stay above kBslPasswordCaptions, whose
// initialiser reads it.
const QStringList kPasswordCaptions = {"0~31 bits:", "32~63 bits:", "64~95 bits:", "96~127 bits:"};
const QStringList kBslPasswordCaptions = kPasswordCaptions
    + QStringList{"128~159 bits:", "160~191 bits:", "192~223 bits:", "224~255 bits:"};

// Sets no fallback, which makes applyWordGroup fill a rejected group with the default password
// handed to it.
WordDialogRow passwordGroup(Id id, const QString& registerName, QSize size)
{
    return {.id = id,
            .registerName = registerName,
            .title = registerName + " Configure",
            .size = size,
            .okMargins = {80, 10},
            .rule = WordRule::wordGroup,
            .messageName = registerName,
            .inputs = captioned(kPasswordCaptions),
            .secret = true};
}

// registerName finds the word in the record, while title and messageName are only shown, so they
// may differ from it. fallback is the word stored when the typed text is rejected.
WordDialogRow singleWord(Id id, const QString& registerName, const QString& title, QSize size, QPoint okMargins,
                         const QString& messageName, DialogInput input, bool zeroFill, const QString& fallback)
{
    return {.id = id,
            .registerName = registerName,
            .title = title,
            .size = size,
            .okMargins = okMargins,
            .rule = WordRule::singleWord,
            .messageName = messageName,
            .inputs = {std::move(input)},
            .zeroFill = zeroFill,
            .fallback = fallback};
}

// The order of the two inputs is the layout of the word: the first one's code stands in bits
// 31-16, the second one's in bits 15-0. Each therefore needs codes of four digits.
WordDialogRow twoChoice(Id id, const QString& registerName, QSize size, QPoint okMargins, DialogInput upper,
                        DialogInput lower)
{
    return {.id = id,
            .registerName = registerName,
            .title = registerName,
            .size = size,
            .okMargins = okMargins,
            .rule = WordRule::codes,
            .messageName = registerName,
            .inputs = {std::move(upper), std::move(lower)}};
}

// otherCodes matters only where decodeChoice reads the input back. The port and level of
// BSLCONFIG0 pass an empty one, since decodeBslconfig0 takes them from single bits.
DialogInput choice(const QString& name, std::vector<HelpLine> help, std::vector<Choice> choices, RecordText subField,
                   OtherCodes otherCodes)
{
    return {.name = name,
            .help = std::move(help),
            .choices = std::move(choices),
            .subField = subField,
            .otherCodes = std::move(otherCodes)};
}

// A decimal byte of a pin configuration word, help line indented by nine blanks.
DialogInput pinByte(const QString& name, const QString& help, RecordText subField, RecordText opensWith,
                    const QString& fallback)
{
    // At least one of subField and opensWith must be given, because openingTexts reads the record
    // through one of them. Without a subField the typed text is not kept in the record and the
    // fallback is never used.
    return {.name = name,
            .help = {{9, help}},
            .subField = subField,
            .opensWith = opensWith,
            .max = 255,
            .fallback = fallback};
}

// Rows must stand in the order of WordDialogId, since wordDialog uses the id as an index. A new
// dialog needs its id and its row at the same place.
std::vector<WordDialogRow> buildTable()
{
    const QString ffff = QStringLiteral("0xFFFFFFFF");
    std::vector<WordDialogRow> rows;

    // ---- Boot configuration structure ----------------------------------------------------------
    rows.push_back(singleWord(Id::BCRCONFIGID, "BCRCONFIGID", "BCRCONFIGID", {250, 130}, {100, 20}, "BCRCONFIGID",
                              typedWord(9, "Configuration ID of BCR Structure: "), false, "0x00000001"));
    {
        // Built apart from the row because choice() has no parameter for the help text's
        // alignment.
        DialogInput debugAccess = choice(
            "DEBUGACCESS",
            {{9, "The debug access policy for accessing the AHB-AP, QV-AP, and PWR-AP debug access ports. "},
             {13, "disabled (0x5566: or other value not 0xCCDD or 0xAABB), "},
             {13, "enabled (0xAABB)"},
             {13, "enabled with password: (0xCCDD)"}},
            {{"disabled", "5566"}, {"enabled", "AABB"}, {"enabled_Password", "CCDD"}}, &C::DEBUGACCESS,
            {.choice = "disabled", .meaning = "any value but 0xAABB or 0xCCDD disables"});
        // Besides the alignment this moves the drop-down below its help text; in a row of this
        // rule it would otherwise stand beside it.
        debugAccess.helpLeftAligned = true;
        // 0xAABBCCDD, for example, reads as SWDP_MODE "enabled" and DEBUGACCESS
        // "enabled_Password".
        rows.push_back(twoChoice(Id::BOOTCFG0, "BOOTCFG0", {900, 250}, {400, 20},
            choice("SWDP_MODE",
                   {{9, "The SW-DP is enabled and device access is set by the additional policies in "
                        "NONMAIN:(0xAABB:Enable; 0x5566(or other):Disable)"}},
                   kDisabledEnabled, &C::SWDP_MODE, {.choice = "disabled", .meaning = "0x5566 or any other value disables"}),
            std::move(debugAccess)));
    }
    // BSL_PIN_INVOKE holds the upper half: 0xAABB5566 means pin invoke enabled and ZEMO_FA_MODE
    // disabled.
    rows.push_back(twoChoice(Id::BOOTCFG1, "BOOTCFG1", {900, 200}, {300, 20},
        choice("BSL_PIN_INVOKE",
               {{9, "Boot strap loader (BSL) pin invoke method enable/disable policy:(0xAABB:Enable; Other "
                    "value(Default:0x5566):Disable)"}},
               kDisabledEnabled, &C::BSL_PIN_INVOKE, kOtherDisables),
        choice("ZEMO_FA_MODE",
               {{9, "Sets the ZEMO failure analysis enable/disable policy:(0xAABB:Enable; Other "
                    "value(Default:0x5566):Disable)"}},
               kDisabledEnabled, &C::ZEMO_FA_MODE, kOtherDisables)));
    rows.push_back(passwordGroup(Id::PWDDEBUGLOCK, "PWDDEBUGLOCK", {350, 150}));
    // BSLMODE is the upper half and FASTBOOTMODE the lower, so 0x5566AABB reads as BSLMODE
    // "disabled" and FASTBOOTMODE "enabled".
    rows.push_back(twoChoice(Id::BOOTCFG2, "BOOTCFG2", {900, 200}, {400, 20},
        choice("BSLMODE",
               {{9, "BSLMODE configures the boot strap loader enable/disable policy:(0xAABB:Enabled; Other "
                    "value(default:0x5566):Disabled)"}},
               kDisabledEnabled, &C::BSLMODE, kOtherDisables),
        choice("FASTBOOTMODE",
               {{9, "FASTBOOTMODE configures the fast boot mode enable/disable policy:(0xAABB:Enabled; Other "
                    "value(default:0x5566):Disabled)"}},
               kDisabledEnabled, &C::FASTBOOTMODE, kOtherDisables)));
    // Both policies share one list of three choices; 0xCCDD5566 reads as factory reset
    // "enabled_password" and mass erase "disabled".
    rows.push_back(twoChoice(Id::BOOTCFG3, "BOOTCFG3", {430, 200}, {200, 20},
                             choice("FACTORYRESETCMDACCESS", {{3, "The factory reset command policy: "}},
                                    kCommandAccess, &C::FACTORYRESETCMDACCESS, kOtherDisables),
                             choice("MASSERASECMDACCESS", {{9, "The mass erase command policy: "}}, kCommandAccess,
                                    &C::MASSERASECMDACCESS, kOtherDisables)));
    rows.push_back(passwordGroup(Id::PWDMASSERASE, "PWDMASSERASE", {300, 150}));
    rows.push_back(passwordGroup(Id::PWDFACTORYRESET, "PWDFACTORYRESET", {300, 150}));
    // Second help line of both write protection rows. Having two lines, their help texts are
    // centred.
    const QString protectedSectors =
        "When sectors are protected, they may not be erased or programmed by application code or the BSL.";
    // A rejected text does not leave the former protection word in place: all ones replace it.
    rows.push_back(singleWord(Id::FLASHSWP0, "FLASHSWP0", "FLASHSWP0", {700, 200}, {300, 20}, "FLASHSWP0",
                              {.help = {{9, "Flash memory static write protection policy for the lower 32 sectors "
                                            "of the flash memory (1 bit per sector)."},
                                        {0, protectedSectors}}},
                              false, ffff));
    // At one bit per 8 sectors, one hex digit of this word covers 32 sectors, against 4 in
    // FLASHSWP0.
    rows.push_back(singleWord(Id::FLASHSWP1, "FLASHSWP1", "FLASHSWP1", {700, 200}, {300, 20}, "FLASHSWP1",
                              {.help = {{9, "Flash memory static write protection policy for the remaining sectors "
                                            "of flash memory(1 bit per 8 sectors)."},
                                        {0, protectedSectors}}},
                              false, ffff));
    // The codes of NONMAINLOCK differ in bit 0 alone, and the mask makes that bit decide for
    // unlisted codes too: 0000 reads as "locked", 0001 as "unlocked".
    rows.push_back(twoChoice(Id::BOOTCFG4, "BOOTCFG4", {700, 200}, {200, 20},
        choice("APPCRCMODE",
               {{9, "APPCRCMODE enables or disables the boot time CRC check of a segement of"},
                {9, "MAIN flash memory.(0xAABB:Enabled; Other value(default:0x5566):Disabled)"}},
               kDisabledEnabled, &C::APPCRCMODE, kOtherDisables),
        choice("NONMAINLOCK",
               {{9, "NONMAINLOCK specifies whether the NONMAIN configuration memory"},
                {5, "may be modified by application code or the BSL.:(0:locked; 1:unlocked)"}},
               {{"locked", "FFFE"}, {"unlocked", "FFFF"}}, &C::NONMAINLOCK,
               {.mask = 1, .meaning = "bit 0 decides: 0 locks, 1 leaves unlocked"})));
    // The three application CRC rows are the only single words that ask checkWord for zero
    // filling.
    rows.push_back(singleWord(Id::APPCRCSTART, "APPCRCSTART", "APPCRCSTART", {500, 100}, {200, 10}, "APPCRCSTAR",
                              typedWord(0, "Start address of the application CRC check (must be an address in a "
                                           "MAIN flash region)."),
                              true, ffff));
    rows.push_back(singleWord(Id::APPCRCLEN, "APPCRCLEN", "APPCRCLEN", {500, 100}, {200, 10}, "APPCRCLEN",
                              typedWord(0, "Length of the application CRC check."), true, ffff));
    rows.push_back(singleWord(Id::APPCRC, "APPCRC", "APPCRC", {500, 100}, {200, 10}, "APPCRC",
                              typedWord(0, "Result of the application CRC check."), true, ffff));

    // ---- Bootloader configuration structure ----------------------------------------------------
    rows.push_back(singleWord(Id::BSLCONFIGID, "BSLCONFIGID", "BSLCONFIGID", {500, 100}, {200, 10}, "BSLCONFIGID",
                              typedWord(0, "BSL configuration ID."), false, "0x00000001"));
    // The inputs run from the top byte down: UARTTX_MUX_SEL is bits 31-24, UARTRX_PAD_NUM bits
    // 7-0. They have no sub-fields, so the dialog opens with the record's D_ values each time,
    // whatever was typed before; the typed bytes live on in the word alone.
    rows.push_back({.id = Id::BSLPINCFG0,
                    .registerName = "BSLPINCFG0",
                    .title = "BSLPINCFG0",
                    .size = {500, 260},
                    .okMargins = {200, 20},
                    .rule = WordRule::byteFields,
                    .messageName = "BSLPINCFG0",
                    .inputs = {
                        pinByte("UARTTX_MUX_SEL", "UART TX IOMUX PINCM mux selection", nullptr, &C::D_UARTTX_MUX_SEL, {}),
                        pinByte("UARTTX_PAD_NUM", "UART TX IOMUX PINCM registe", nullptr, &C::D_UARTTX_PAD_NUM, {}),
                        pinByte("UARTRX_MUX_SEL", "UART RX IOMUX PINCM mux selection", nullptr, &C::D_UARTRX_MUX_SEL, {}),
                        pinByte("UARTRX_PAD_NUM", "UART RX IOMUX PINCM registe", nullptr, &C::D_UARTRX_PAD_NUM, {}),
                    }});
    // Unlike in BSLPINCFG0, these bytes are kept as sub-fields and the dialog opens with them. The
    // fallbacks have two digits, the same form in which decodeByteFields writes small numbers.
    rows.push_back({.id = Id::BSLPINCFG1,
                    .registerName = "BSLPINCFG1",
                    .title = "BSLPINCFG1",
                    .size = {500, 260},
                    .okMargins = {200, 20},
                    .rule = WordRule::byteFields,
                    .messageName = "BSLPINCFG1",
                    .inputs = {
                        pinByte("I2CSCL_MUX_SEL", "I2C SCL IOMUX PINCM mux selection", &C::I2CSCL_MUX_SEL, nullptr, "03"),
                        pinByte("I2CSCL_PAD_NUM", "2C SCL IOMUX PINCM register", &C::I2CSCL_PAD_NUM, nullptr, "02"),
                        pinByte("I2CSDA_MUX_SEL", "I2C SDA IOMUX PINCM mux selection", &C::I2CSDA_MUX_SEL, nullptr, "03"),
                        pinByte("I2CSDA_PAD_NUM", "I2C SDA IOMUX PINCM register", &C::I2CSDA_PAD_NUM, nullptr, "01"),
                    }});
    // decodeBslconfig0 reads these inputs by index, so their order is fixed. Port and level have
    // no codes because they share a byte with a number: "PB" adds 32 to the pin and "high" adds
    // 128 to the pad, which is why the numbers end at 31 and 127. "disabled" stands for FFFF here,
    // so a word with 5566 in its upper half reads as "disabled" with a note.
    rows.push_back(
        {.id = Id::BSLCONFIG0,
         .registerName = "BSLCONFIG0",
         .title = "BSLCONFIG0",
         .size = {800, 300},
         .okMargins = {300, 20},
         .rule = WordRule::bslconfig0,
         .messageName = "BSLCONFIG0",
         .inputs = {
             choice("READOUTEN",
                    {{9, "Sets the memory read-out policy for the BSL interface:(0xAABB:Enabled; Other "
                         "value(default:0x5566):Disabled)"}},
                    {{"disabled", "FFFF"}, {"enabled", "AABB"}}, &C::READOUTEN, kOtherDisables),
             choice("BSLIVK_GPIOPORT",
                    {{9, "The BSL_invoke GPIO port index corresponding to the pad used for BSL_invoke."}},
                    {{"PA", {}}, {"PB", {}}}, &C::BSLIVK_GPIOPORT, {}),
             {.name = "BSLIVK_GPIOPIN",
              .help = {{9, "The BSL_invoke GPIO pin index corresponding to the pad used for BSL_invoke."}},
              .subField = &C::BSLIVK_GPIOPIN,
              .max = 31,
              .fallbackPreset = &C::D_BSLIVK_GPIOPIN},
             choice("BSLIVK_LVL", {{9, "The BSL_invoke input logic level which shall invoke the BSL."}},
                    {{"high", {}}, {"low", {}}}, &C::BSLIVK_LVL, {}),
             {.name = "BSLIVK_PAD_NUM",
              .help = {{9, "The IOMUX PINCM register corresponding to the pad to be used for BSL_invoke."}},
              .subField = &C::BSLIVK_PAD_NUM,
              .max = 127,  // and below the family's D_iomux_max
              .fallbackPreset = &C::D_BSLIVK_PAD_NUM},
         }});
    // Eight words, 256 bits. Like the other passwords it names no fallback and gets the default
    // password when rejected.
    rows.push_back({.id = Id::BSLPW,
                    .registerName = "BSLPW",
                    .title = "BSLPW Configure",
                    .size = {300, 250},
                    .okMargins = {80, 10},
                    .rule = WordRule::wordGroup,
                    .messageName = "BSLPW",
                    .inputs = captioned(kBslPasswordCaptions),
                    .secret = true});
    // The digits place each input: 0-1 are bits 31-24, 2-3 bits 23-16 and 4-7 bits 15-0.
    // 0x40BB1000 therefore reads as 64, "exist" and "UART". The places must not overlap, and
    // SRAMEXISTS must stay the only typed number, as applyNumberAndCodes handles just one.
    rows.push_back(
        {.id = Id::BSLPLUGINCFG,
         .registerName = "BSLPLUGINCFG",
         .title = "BSLPLUGINCFG",
         .size = {850, 220},
         .okMargins = {400, 20},
         .rule = WordRule::numberAndCodes,
         .messageName = "BSLPLUGINCFG",
         .inputs = {
             {.name = "SRAMEXISTS",
              .help = {{0, "SRAM consumed by Flash plugin, from 0x00 to 255."}},
              .subField = &C::SRAMEXISTS,
              .digits = {0, 2},
              .max = 255,
              .fallback = "255"},
             {.name = "PLUGINEXISTS",
              .help = {{0, "The field tells if Flash Plugin exists are not. 0xBB - Flash Plugin exists; 0xFF (all "
                           "other values) - Only ROM plugins will be used."}},
              .choices = {{"exist", "BB"}, {"not exist", "FF"}},
              .subField = &C::PLUGINEXISTS,
              .otherCodes = {.choice = "not exist", .meaning = "all other values: only ROM plugins are used"},
              .digits = {2, 2}},
             {.name = "PLUGINTYPE",
              .help = {{0, "The type code for the BSL plug-in.(0x1000: UART.0x2000: I2C.0xFFFF: none)"}},
              .choices = {{"UART", "1000"}, {"I2C", "2000"}, {"none", "FFFF"}},
              .subField = &C::PLUGINTYPE,
              .otherCodes = {.choice = "none", .meaning = "only 0x1000 and 0x2000 name a type"},
              .digits = {4, 4}},
         }});
    // A group that is no password: its own fallback keeps the default password out of the hook
    // words when the input is rejected.
    rows.push_back({.id = Id::BSLPLUGINHOOK,
                    .registerName = "BSLPLUGINHOOK",
                    .title = "BSLPLUGINHOOK Configure",
                    .size = {300, 150},
                    .okMargins = {80, 10},
                    .rule = WordRule::wordGroup,
                    .messageName = "BSLPLUGINHOOK",
                    .inputs = captioned({"Plugin init:", "Plugin receive:", "Plugin transmit:", "Plugin de-init:"}),
                    .fallback = ffff});
    // Only the lower half has an input; the prefix fills the upper half, so "use" stands for
    // 0xFFFFAABB. Log lines name the word BSLALTCFG, while the record and the lookups know it as
    // PATCHHOOKID.
    rows.push_back({.id = Id::PATCHHOOKID,
                    .registerName = "PATCHHOOKID",
                    .title = "PATCHHOOKID",
                    .size = {700, 200},
                    .okMargins = {300, 20},
                    .rule = WordRule::codes,
                    .messageName = "BSLALTCFG",
                    .inputs = {choice("ID",
                                      {{0, "Alternate BSL configuration. ID field to invoke an alternate BSL."},
                                       {0, "0xAABB:Use the alternate BSL; Other value:Do not use the alternate BSL"}},
                                      {{"use", "AABB"}, {"not use", "FFFF"}}, &C::ID,
                                      {.choice = "not use", .meaning = "any other value: the alternate BSL is not used"})},
                    .codePrefix = "FFFF",
                    .valueEntryChars = 13});
    // The record's name for the word is SBLADDRESS; the user sees BSLALTADDR in the title and in
    // the log.
    rows.push_back(singleWord(Id::SBLADDRESS, "SBLADDRESS", "BSLALTADDR", {500, 100}, {200, 10}, "BSLALTADDR",
                              typedWord(0, "Entry address of the alternate BSL(must be an address in a MAIN flash "
                                           "region)."),
                              false, ffff));
    rows.push_back(singleWord(Id::BSLAPPVER, "BSLAPPVER", "BSLAPPVER", {500, 100}, {200, 10}, "BSLAPPVER",
                              typedWord(0, "Address of the application version word."), false, ffff));
    // The address is typed in decimal and takes the upper four digits, hence the limit of 65535.
    // The fallback 72 is 0x48, so 0x0048CCDD reads as 72 and "disable the BSL".
    rows.push_back(
        {.id = Id::BSLCONFIG1,
         .registerName = "BSLCONFIG1",
         .title = "BSLCONFIG1",
         .size = {600, 200},
         .okMargins = {200, 20},
         .rule = WordRule::numberAndCodes,
         .messageName = "BSLCONFIG1",
         .inputs = {
             {.name = "TARGETADDR",
              .help = {{0, "I2C target address to be used for the BSL I2C communication."}},
              .subField = &C::TARGETADDR,
              .digits = {0, 4},
              .max = 65535,
              .fallback = "72"},
             {.name = "ALERTACTION",
              .help = {{0, "Action to take upon a security alert condition."},
                       {0, "0xAABB:Trigger a factory reset; 0xCCDD:disable the BSL;"},
                       {0, "Other value:Ignore the security alert condition"}},
              .choices = {{"Trigger a factory reset", "AABB"}, {"disable the BSL", "CCDD"}, {"ignore", "FFFF"}},
              .subField = &C::ALERTACTION,
              .otherCodes = {.choice = "ignore", .meaning = "any other value ignores the alert"},
              .digits = {4, 4}},
         }});
    // Checked in debug builds only. In a release build a row out of place would make wordDialog
    // return the wrong dialog without any message.
    for (std::size_t i = 0; i < rows.size(); ++i)
        Q_ASSERT(rows[i].id == WordDialogId(i));
    Q_ASSERT(rows.size() == kWordDialogCount);
    return rows;
}

// ---- Applying one OK --------------------------------------------------------------------------

QString finished(const WordDialogRow& row)
{
    return row.messageName + " configuration finished.\n";
}

QString subFieldInvalid(const WordDialogRow& row, const DialogInput& input)
{
    return input.name + " input value invalid in " + row.messageName + ".\n";
}

QString wordRejected(const WordDialogRow& row, WordVerdict verdict)
{
    // Every verdict other than lengthWrong is reported as a wrong value, so a new verdict would
    // need its own wording here.
    const char* what = verdict == WordVerdict::lengthWrong ? "length" : "value";
    return QStringLiteral("Input %1 of %2 is invalid.\n").arg(QLatin1String(what), row.messageName);
}

// Stores each input's text as its sub-field value, where it has one.
void storeSubFields(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    // value() gives an empty text for an index past the end, so a list that is too short clears
    // the remaining sub-fields instead of failing.
    for (std::size_t i = 0; i < row.inputs.size(); ++i)
        if (row.inputs[i].subField)
            config.*row.inputs[i].subField = texts.value(int(i));
}

// A rejected sub-field value becomes its fallback text or preset.
void fallBack(const DialogInput& input, NonMainConfig& config)
{
    // Changes the sub-field only; the word is set by the caller. A preset goes before the fallback
    // text, and an input without a sub-field is left alone.
    if (input.subField)
        config.*input.subField = input.fallbackPreset ? config.*input.fallbackPreset : input.fallback;
}

// The reference points into the record, so assigning to it changes the configuration. It throws
// when the name stands for no word or for a group, which means that table and record disagree.
QString& singleWordOf(const WordDialogRow& row, NonMainConfig& config)
{
    const std::vector<QString*> words = wordsNamed(config, row.registerName);
    if (words.size() != 1)
        throw Error(QStringLiteral("no single word %1 in the configuration record").arg(row.registerName));
    return *words.front();
}

// Choices must be among those offered; the GUI offers nothing else, the command line checks first.
void requireOfferedChoices(const WordDialogRow& row, const QStringList& texts)
{
    // Runs before anything is stored, so an error here leaves the record unchanged. A missing text
    // counts as empty and is refused for a drop-down as well.
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        const DialogInput& input = row.inputs[i];
        if (!input.isEntry() && !input.offers(texts.value(int(i))))
            throw Error(QStringLiteral("%1 offers no choice \"%2\"").arg(input.name, texts.value(int(i))));
    }
}

// There is nothing to reject here, as the choices were checked beforehand; the outcome is one
// finished line and a refresh.
WordDialogOutcome applyCodes(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    storeSubFields(row, config, texts);
    // The order of the list is the order of digits in the word: for PATCHHOOKID with "use" it is
    // FFFF, then AABB.
    QStringList codes{row.codePrefix};
    for (std::size_t i = 0; i < row.inputs.size(); ++i)
        codes << row.inputs[i].choiceCode(texts.value(int(i)));
    singleWordOf(row, config) = composeFromCodes(codes);
    return {true, {{finished(row), tag::none}}};
}

WordDialogOutcome applySingleWord(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    const WordCheck check = checkWord(texts.value(0), row.zeroFill);
    const bool accepted = check.verdict == WordVerdict::accepted;
    // The former word is lost either way. A rejected BCRCONFIGID becomes 0x00000001, and the
    // refresh is asked for in both cases so that the value entry shows what was stored.
    singleWordOf(row, config) = accepted ? check.word : row.fallback;
    if (accepted)
        return {true, {{finished(row), tag::none}}};
    return {true, {{wordRejected(row, check.verdict), tag::errors}}};
}

// All or nothing: one bad word makes the whole group fall back, so that no mixture of typed and
// default words is stored. No refresh is asked for, because word groups have no value entry.
WordDialogOutcome applyWordGroup(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts,
                                 const QString& defaultPassword)
{
    const std::vector<QString*> words = wordsNamed(config, row.registerName);
    // Brings the list to exactly the group's size. Three texts for a group of four words get an
    // empty fourth one, which is then checked like the others, and surplus texts are dropped.
    QStringList typed = texts.mid(0, int(words.size()));
    while (typed.size() < int(words.size()))
        typed << QString();
    const WordVerdict verdict = checkWordGroup(typed);
    const QString fallback = row.fallback.isEmpty() ? defaultPassword : row.fallback;
    // The verdict must be known before the first word is written. Accepted words are stored as
    // typed, since the group check returns a verdict and no corrected texts, unlike checkWord.
    for (std::size_t i = 0; i < words.size(); ++i)
        *words[i] = verdict == WordVerdict::accepted ? typed[int(i)] : fallback;
    if (verdict == WordVerdict::accepted)
        return {false, {{finished(row), tag::none}}};
    return {false, {{wordRejected(row, verdict), tag::errors}}};
}

// Each byte is judged by itself. With two of four rejected, the log gets two error lines and no
// finished line, and no refresh is asked for.
WordDialogOutcome applyByteFields(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    storeSubFields(row, config, texts);
    QString& word = singleWordOf(row, config);
    // The present word goes into the composition, so it must be read before it is overwritten
    // below.
    const ByteFieldsResult result = composeByteFields(word, texts);
    word = result.word;
    WordDialogOutcome outcome;
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        if (result.accepted[i])
            continue;
        outcome.lines.push_back({subFieldInvalid(row, row.inputs[i]), tag::errors});
        // The typed text was stored above even though it is invalid; this replaces it, so that the
        // dialog does not open with it next time.
        fallBack(row.inputs[i], config);
    }
    outcome.refresh = outcome.lines.empty();
    if (outcome.refresh)
        outcome.lines.push_back({finished(row), tag::none});
    return outcome;
}

// Finds an input by the record field it fills, not by its place in the row. It throws rather than
// return nothing, so callers can use the reference at once.
const DialogInput& inputFor(const WordDialogRow& row, RecordText subField)
{
    const auto found = std::find_if(row.inputs.begin(), row.inputs.end(),
                                    [&](const DialogInput& input) { return input.subField == subField; });
    if (found == row.inputs.end())
        throw Error(QStringLiteral("the %1 dialog has no such input").arg(row.registerName));
    return *found;
}

WordDialogOutcome applyBslconfig0(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    // Must come before the composition, which takes its values from the record's sub-fields and
    // not from texts.
    storeSubFields(row, config, texts);
    QString& word = singleWordOf(row, config);
    const Bslconfig0Result result = composeBslconfig0(
        word, {config.READOUTEN, config.BSLIVK_GPIOPORT, config.BSLIVK_GPIOPIN, config.BSLIVK_LVL,
               config.BSLIVK_PAD_NUM, config.D_iomux_max});
    word = result.word;
    WordDialogOutcome outcome;
    // Only the two typed numbers can be rejected, since the drop-downs were checked earlier. If
    // both are, the pin's error line comes first.
    const std::pair<bool, const DialogInput*> checked[] = {{result.pinAccepted, &inputFor(row, &C::BSLIVK_GPIOPIN)},
                                                           {result.padAccepted, &inputFor(row, &C::BSLIVK_PAD_NUM)}};
    for (const auto& [accepted, input] : checked) {
        if (accepted)
            continue;
        outcome.lines.push_back({subFieldInvalid(row, *input), tag::errors});
        // This happens after the word was composed, so the fallback changes the sub-field but not
        // the word set above.
        fallBack(*input, config);
    }
    // A single rejected number is enough to leave out both the finished line and the refresh.
    outcome.refresh = outcome.lines.empty();
    if (outcome.refresh)
        outcome.lines.push_back({finished(row), tag::none});
    return outcome;
}

// Sorts the inputs into one typed number and a list of codes, each with its place in the word, and
// composes them together. The row must have exactly one entry: number is used without a null
// check, and a second entry would replace the first.
WordDialogOutcome applyNumberAndCodes(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts)
{
    storeSubFields(row, config, texts);
    const DialogInput* number = nullptr;
    QString numberText;
    QList<CodeDigits> codes;
    for (std::size_t i = 0; i < row.inputs.size(); ++i) {
        const DialogInput& input = row.inputs[i];
        if (input.isEntry()) {
            number = &input;
            numberText = texts.value(int(i));
        } else {
            codes.push_back({input.digits, input.choiceCode(texts.value(int(i)))});
        }
    }
    QString& word = singleWordOf(row, config);
    // The number's place and limit come from the table, such as digits 0-3 and 65535 for
    // TARGETADDR, so a new row of this rule needs no code here.
    const NumberAndCodesResult result = composeNumberAndCodes(word, number->digits, number->max, numberText, codes);
    word = result.word;
    WordDialogOutcome outcome;
    if (result.verdict != NumberVerdict::accepted) {
        outcome.lines.push_back({subFieldInvalid(row, *number), tag::errors});
        fallBack(*number, config);
    }
    // Text that is no number ends with the error line alone. A number rejected for another reason
    // goes on: its error line is followed by the finished line, and the entry is refreshed.
    if (result.verdict == NumberVerdict::notANumber)
        return outcome;
    outcome.refresh = true;
    outcome.lines.push_back({finished(row), tag::none});
    return outcome;
}

}  // namespace

// Quotes only values with a blank: "ignore" stays bare, while "disable the BSL" gets quotation
// marks and remains one value.
QString writtenValue(const QString& value)
{
    return value.contains(u' ') ? u'"' + value + u'"' : value;
}

// The comparison is exact, with case. An input without choices offers nothing, so callers test
// isEntry() first.
bool DialogInput::offers(const QString& text) const
{
    return std::any_of(choices.begin(), choices.end(), [&](const Choice& choice) { return choice.text == text; });
}

// An empty result has two meanings: the text is not offered, or the choice has no code, like "PA"
// and "high" in BSLCONFIG0. Callers that need to tell them apart must ask offers() first.
QString DialogInput::choiceCode(const QString& text) const
{
    for (const Choice& choice : choices)
        if (choice.text == text)
            return choice.code;
    return QString();
}

const std::vector<WordDialogRow>& wordDialogs()
{
    // Built on the first call and never changed, so references and pointers to rows stay valid for
    // the whole run; WordDialog keeps one. Do not call this from the initialiser of a global in
    // another source file, as the shared choice lists above may not be constructed yet.
    static const std::vector<WordDialogRow> rows = buildTable();
    return rows;
}

const WordDialogRow& wordDialog(WordDialogId id)
{
    // No search and no range check: this relies on the row order that buildTable asserts.
    return wordDialogs()[std::size_t(id)];
}

// Compares the register name exactly, not the title, so "SBLADDRESS" is found and "BSLALTADDR" is
// not. Returns null for an unknown name, which the caller must handle.
const WordDialogRow* findWordDialog(const QString& registerName)
{
    for (const WordDialogRow& row : wordDialogs())
        if (row.registerName == registerName)
            return &row;
    return nullptr;
}

QStringList openingTexts(const WordDialogRow& row, const NonMainConfig& config)
{
    if (row.rule == WordRule::singleWord || row.rule == WordRule::wordGroup) {
        QStringList texts;
        // The cast is needed because wordsNamed takes a changeable record; the words are only
        // copied out here.
        for (const QString* word : wordsNamed(const_cast<NonMainConfig&>(config), row.registerName))
            texts << *word;
        return texts;
    }
    QStringList texts;
    // These texts come from the sub-fields, not from the word. After words are set from elsewhere,
    // deriveSubFields has to run first, or the dialog opens with values that do not belong to its
    // word.
    for (const DialogInput& input : row.inputs)
        texts << config.*(input.opensWith ? input.opensWith : input.subField);
    return texts;
}

WordDialogOutcome applyWordDialog(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts,
                                  const QString& defaultPassword)
{
    // Has to stay ahead of the switch: the rule functions store texts at once and look up codes
    // without checking that the choice exists.
    requireOfferedChoices(row, texts);
    switch (row.rule) {
    case WordRule::codes:
        return applyCodes(row, config, texts);
    case WordRule::singleWord:
        return applySingleWord(row, config, texts);
    case WordRule::wordGroup:
        return applyWordGroup(row, config, texts, defaultPassword);
    case WordRule::byteFields:
        return applyByteFields(row, config, texts);
    case WordRule::bslconfig0:
        return applyBslconfig0(row, config, texts);
    case WordRule::numberAndCodes:
        return applyNumberAndCodes(row, config, texts);
    }
    // Reached only with a value outside the listed rules. The switch has no default branch, which
    // lets the compiler warn when a new rule is not handled.
    throw Error(QStringLiteral("unknown rule of the %1 dialog").arg(row.registerName));
}

}  // namespace pellidor
