/*
 * Pairs each word of an image with its register name and the dialog row of that register, and
 * decodes its sub-fields through that row. summarizeWords() keeps the real value of password words
 * and only marks them secret; the masking happens when summaryLine() makes the text.
 */
#include "nonmain/nonmain_summary.h"

#include "nonmain/nonmain_reader.h"
#include "nonmain/word_decoding.h"


namespace pellidor {

namespace {

// NAME=value, the value quoted when it holds a blank; a code that matches no choice adds why.
QString subFieldText(const DecodedInput& decoded)
{
    QString text = decoded.input->name + u'=' + writtenValue(decoded.text);
    if (!decoded.note.isEmpty())
        text += QStringLiteral(" (%1)").arg(decoded.note);
    return text;
}

}  // namespace

QStringList decodedSubFields(const WordDialogRow& row, const QString& word)
{
    QStringList subFields;
    for (const DecodedInput& decoded : decodeWord(row, word))
        subFields << subFieldText(decoded);
    return subFields;
}

std::vector<WordSummary> summarizeWords(const NonMainStructures& structures)
{
    const std::vector<QString> values = wordTexts(structures);
    std::vector<WordSummary> words;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ConfigWord& word = configWords()[i];
        // The row is used for every word, so a register added to configWords() needs a dialog row
        // too.
        const WordDialogRow* row = findWordDialog(QLatin1String(word.registerName));
        QString name = QLatin1String(word.registerName);
        // Single words have index -1 and keep the bare name; the fourth BSLPW word becomes
        // "BSLPW[3]".
        if (word.index >= 0)
            name += QStringLiteral("[%1]").arg(word.index);
        words.push_back({name, values[i], decodedSubFields(*row, values[i]).join(u' '), row->secret});
    }
    return words;
}

QString summaryLine(const WordSummary& word, bool showSecrets)
{
    const QString line = word.name + QStringLiteral(" = ")
                         + (word.secret && !showSecrets ? QStringLiteral("<masked>") : word.value);
    return word.subFields.isEmpty() ? line : line + QStringLiteral("  ") + word.subFields;
}

}  // namespace pellidor
