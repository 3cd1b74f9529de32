#pragma once
// The word dialogs of both non-main structures as data: one row per editor button, giving the
// window, the inputs with their texts and the record values they show and store, and the rule that
// OK applies. One generic dialog widget shows a row; applyWordDialog runs its OK against the record.

#include "common/log_sink.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/word_rules.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace pellidor {

// The 25 dialogs, one per editor button, in the editor's column order: the boot configuration
// row, then the bootloader row. Front ends bind their operations to these.
enum class WordDialogId {
    BCRCONFIGID, BOOTCFG0, BOOTCFG1, PWDDEBUGLOCK, BOOTCFG2, BOOTCFG3, PWDMASSERASE, PWDFACTORYRESET,
    FLASHSWP0, FLASHSWP1, BOOTCFG4, APPCRCSTART, APPCRCLEN, APPCRC,
    BSLCONFIGID, BSLPINCFG0, BSLPINCFG1, BSLCONFIG0, BSLPW, BSLPLUGINCFG, BSLPLUGINHOOK, PATCHHOOKID,
    SBLADDRESS, BSLAPPVER, BSLCONFIG1,
};
inline constexpr std::size_t kWordDialogCount = std::size_t(WordDialogId::BSLCONFIG1) + 1;

// How OK turns a dialog's inputs into its word.
enum class WordRule {
    codes,           // one code per choice, in order, after the row's fixed codePrefix; cannot fail
    singleWord,      // one typed word, checked whole (zero-filled where the row says)
    wordGroup,       // typed words, all replaced by the fallback when any is wrong
    byteFields,      // four decimal bytes; accepted bytes written even when another is rejected
    bslconfig0,      // read-out code, invoke pin and invoke pad
    numberAndCodes,  // one decimal sub-field and choice codes
};

struct HelpLine {
    int indent;  // blanks in front of the line
    QString text;
};

struct Choice {
    QString text;  // as the drop-down shows it and the record stores it
    QString code;  // hex digits it writes (empty where the rule knows its meaning)
};

// A sub-field value as a setting names it after its input's name ("ALERTACTION \"disable the BSL\"",
// "SWDP_MODE=enabled"): in double quotes when it holds a blank.
QString writtenValue(const QString& value);

// How a drop-down reads a code that matches none of its choices: the nearest meaning its help text
// gives ("any other value disables").
struct OtherCodes {
    QString choice;     // the choice such a code counts as ...
    quint32 mask = 0;   // ... or, when set, the choice whose code agrees with it on these bits
    QString meaning;    // the help text's words for it
};

using RecordText = QString NonMainConfig::*;

struct DialogInput {
    QString name;                // the line above the help text; for a row of its own, also its --set name
    QString caption;             // word groups: the caption left of the entry
    std::vector<HelpLine> help;  // lines of the help text
    bool helpLeftAligned = false;    // the help lines are left-aligned and the input stands below them
    std::vector<Choice> choices;     // the drop-down's choices in order; empty for an entry
    RecordText subField = nullptr;   // the sub-field value it shows and stores, if any
    RecordText opensWith = nullptr;  // a preset it shows on opening instead (and stores nowhere)
    OtherCodes otherCodes;           // drop-downs: how a code that matches no choice reads
    Digits digits{0, 0};             // numberAndCodes: where its number or code goes in the word
    qint64 max = 0;                  // entries of a number: largest accepted number (the smallest is 0)
    QString fallback;                // sub-field value after a rejection ...
    RecordText fallbackPreset = nullptr;  // ... or the preset that takes its place

    bool isEntry() const { return choices.empty(); }
    bool offers(const QString& text) const;
    QString choiceCode(const QString& text) const;  // the code of an offered choice
};

struct WordDialogRow {
    WordDialogId id;
    QString registerName;  // the editor's button, the record's word(s) and the value entry
    QString title;
    QSize size;
    QPoint okMargins;  // left margin and vertical margin of the OK band
    WordRule rule;
    QString messageName;  // the name in its log lines
    std::vector<DialogInput> inputs;
    QString codePrefix;     // codes: fixed leading code digits
    bool zeroFill = false;  // singleWord: short text is filled with zeros
    QString fallback;       // singleWord and wordGroup: the word(s) after a rejection; empty for the default password
    bool secret = false;    // the words are passwords: shown only on request
    int valueEntryChars = 12;  // the width of the editor's value entry under its button, in characters

    bool hasValueEntry() const { return rule != WordRule::wordGroup; }
};

// All 25 dialogs: the 14 of the boot configuration row, then the 11 of the bootloader row, in the
// editor's column order, which is the order of WordDialogId.
const std::vector<WordDialogRow>& wordDialogs();
const WordDialogRow& wordDialog(WordDialogId id);

// The row of an editor button (register name), or nullptr.
const WordDialogRow* findWordDialog(const QString& registerName);

// What each input shows when the dialog opens, from the record.
QStringList openingTexts(const WordDialogRow& row, const NonMainConfig& config);

// The outcome of one OK: whether the word's value entry is to be refreshed, and the lines to
// append to the editor's log, in order.
struct WordDialogOutcome {
    bool refresh = false;
    std::vector<LogLine> lines;
};

// Applies one OK with the inputs' texts (in the row's input order) to the record. A choice that the
// drop-down does not offer throws Error.
WordDialogOutcome applyWordDialog(const WordDialogRow& row, NonMainConfig& config, const QStringList& texts,
                                  const QString& defaultPassword = kShippedDefaultPassword);

}  // namespace pellidor
