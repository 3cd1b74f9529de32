#pragma once
// The inputs of a word dialog read back from its word, through the same table rows that compose
// the word: what each input shows so that OK composes the word again. A code that matches no
// choice reads as the nearest meaning that the input's help text gives, with a note saying so.

#include "nonmain/nonmain_config.h"
#include "nonmain/word_dialogs.h"

#include <QString>
#include <vector>

namespace pellidor {

struct DecodedInput {
    const DialogInput* input;
    QString text;  // a choice as its drop-down offers it, or a number in decimal
    QString note;  // empty when OK composes these digits again from text; else why text is only the nearest meaning
};

// The inputs of a dialog that composes its word from them, in the row's order; empty for single
// words and word groups, which show the words themselves. `word` is a word text.
std::vector<DecodedInput> decodeWord(const WordDialogRow& row, const QString& word);

// decodeWord of the record's word that the row composes.
std::vector<DecodedInput> decodeRecordWord(const WordDialogRow& row, const NonMainConfig& config);

// Every sub-field value that the record keeps, set from the word its dialog composes; the dialogs
// are marked in subFieldsFromFile. The words, the family and its presets stay as they are.
void deriveSubFields(NonMainConfig& config);

// The lines a dialog opened on such a record appends to the editor's log: one per input whose code
// matches no choice, naming the input, what it shows and why. Empty for a dialog not so marked.
std::vector<QString> subFieldNotes(const WordDialogRow& row, const NonMainConfig& config);

}  // namespace pellidor
