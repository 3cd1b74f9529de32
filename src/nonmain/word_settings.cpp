/*
 * Turns a NAME=VALUE text into one edit of a word dialog and applies that edit to a configuration.
 * resolve splits the text, picks the dialog through findInput and makes the checks that need no
 * configuration. wordSettingProblem and applyWordSetting both go through resolve, so a check made
 * beforehand and the one made on applying agree. What passes there goes to applyWordDialog, whose
 * lines decide whether the value was accepted. wordSettingList walks the same dialog table to
 * describe names and values.
 */
#include "nonmain/word_settings.h"

#include "common/error.h"
#include "nonmain/device_family.h"
#include "nonmain/word_dialogs.h"

#include <tuple>

namespace pellidor {

namespace {

// A setting resolved to its dialog and inputs: input -1 means all words of a group.
struct Setting {
    // Borrowed from the wordDialogs() table, not owned; null when no dialog was found.
    const WordDialogRow* row = nullptr;
    int input = 0;
    QString value;
    // When this is not empty the other members mean nothing and row may be null, so test it first.
    QString problem;
};

Setting problem(const QString& text)
{
    Setting setting;
    setting.problem = text;
    return setting;
}

// The dialog and input that a name picks.
std::pair<const WordDialogRow*, int> findInput(const QString& name)
{
    // The first match in table order wins. Rows of other rules are reached through the names of
    // their inputs, not by their register name.
    for (const WordDialogRow& row : wordDialogs()) {
        if (row.registerName == name && row.rule == WordRule::singleWord)
            return {&row, 0};
        if (row.registerName == name && row.rule == WordRule::wordGroup)
            return {&row, -1};
        // Unnamed inputs are skipped, so the empty name in "=5" cannot pick one of them.
        for (std::size_t i = 0; i < row.inputs.size(); ++i)
            if (!row.inputs[i].name.isEmpty() && row.inputs[i].name == name)
                return {&row, int(i)};
    }
    return {nullptr, 0};
}

Setting resolve(const QString& assignment)
{
    // Only the first "=" separates: "A=b=c" gives the name "A" and the value "b=c". Spaces are
    // kept on both sides.
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals < 0)
        return problem(QStringLiteral("--set %1: expected NAME=VALUE").arg(assignment));
    const QString name = assignment.left(equals);
    Setting setting;
    std::tie(setting.row, setting.input) = findInput(name);
    setting.value = assignment.mid(equals + 1);
    if (!setting.row)
        return problem(QStringLiteral("--set %1: no dialog input is named %1").arg(name));

    if (setting.input < 0) {
        // split keeps empty parts, so "a,,b" counts as three words and an empty value as one.
        const qsizetype words = setting.value.split(QLatin1Char(',')).size();
        if (words != qsizetype(setting.row->inputs.size()))
            return problem(QStringLiteral("--set %1: %2 words separated by commas expected, got %3")
                               .arg(name)
                               .arg(setting.row->inputs.size())
                               .arg(words));
        return setting;
    }
    const DialogInput& input = setting.row->inputs[std::size_t(setting.input)];
    // Only a drop-down has a closed set to compare with; the text of an entry passes on unchecked
    // here.
    if (!input.isEntry() && !input.offers(setting.value)) {
        QStringList offered;
        for (const Choice& choice : input.choices)
            offered << QLatin1Char('"') + choice.text + QLatin1Char('"');
        // The three texts go in with one arg call, so a "%3" typed in the value is not replaced in
        // its turn.
        return problem(QStringLiteral("--set %1: \"%2\" is not offered; choose one of %3")
                           .arg(name, setting.value, offered.join(QStringLiteral(", "))));
    }
    return setting;
}

// A drop-down's choices, or a number's range in decimal.
QString allowedValues(const DialogInput& input)
{
    if (input.isEntry()) {
        QString range = QStringLiteral("%1 to %2").arg(0).arg(input.max);
        // The member pointer identifies this one field, whose upper limit also depends on the
        // family. No configuration is at hand, so the limit of each family is listed.
        if (input.subField == &NonMainConfig::BSLIVK_PAD_NUM) {
            QStringList limits;
            for (const FamilyPreset& family : familyPresets())
                limits << QStringLiteral("%1 for %2").arg(family.D_iomux_max).arg(family.family);
            range += QStringLiteral(", and below the family's D_iomux_max (%1)").arg(limits.join(QStringLiteral(", ")));
        }
        return range;
    }
    QStringList choices;
    for (const Choice& choice : input.choices)
        choices << writtenValue(choice.text);
    return choices.join(QStringLiteral(" | "));
}

}  // namespace

QString wordSettingProblem(const QString& assignment)
{
    return resolve(assignment).problem;
}

bool applyWordSetting(NonMainConfig& config, const QString& assignment, LogSink& log, const QString& defaultPassword)
{
    // Resolving again makes an unusable setting throw before the configuration is touched, and
    // ensures that row is not null below.
    const Setting setting = resolve(assignment);
    if (!setting.problem.isEmpty())
        throw Error(setting.problem);
    // Starting from the opening texts keeps the inputs that are not named. A group replaces the
    // whole list, its length already matched in resolve.
    QStringList texts = openingTexts(*setting.row, config);
    if (setting.input < 0)
        texts = setting.value.split(QLatin1Char(','));
    else
        texts[setting.input] = setting.value;
    const WordDialogOutcome outcome = applyWordDialog(*setting.row, config, texts, defaultPassword);
    // One error line is enough to make this false, but the remaining lines are still logged.
    bool accepted = true;
    for (const LogLine& line : outcome.lines) {
        log.log(line.text, line.tag);
        accepted = accepted && line.tag != tag::errors;
    }
    return accepted;
}

std::vector<SettingDescription> wordSettingList()
{
    const QString wordForm = QStringLiteral("0x and eight hex digits");
    std::vector<SettingDescription> list;
    for (const WordDialogRow& row : wordDialogs()) {
        if (row.rule == WordRule::singleWord) {
            list.push_back({row.registerName, row.zeroFill ? QStringLiteral("0x and up to eight hex digits (zero-filled)")
                                                           : wordForm});
            continue;
        }
        if (row.rule == WordRule::wordGroup) {
            list.push_back({row.registerName, QStringLiteral("%1 words of %2, separated by commas")
                                                  .arg(row.inputs.size())
                                                  .arg(wordForm)});
            continue;
        }
        for (const DialogInput& input : row.inputs)
            list.push_back({input.name, allowedValues(input)});
    }
    return list;
}

}  // namespace pellidor
