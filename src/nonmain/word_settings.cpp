#include "nonmain/word_settings.h"

#include "nonmain/word_dialogs.h"

namespace pellidor {

namespace {

// The dialog and the inputs that a setting's name picks; index -1 means all inputs of a group.
struct Target {
    const WordDialogRow* row = nullptr;
    int input = 0;
};

Target findTarget(const QString& name)
{
    for (const WordDialogRow& row : wordDialogs()) {
        if (row.registerName == name && row.rule == WordRule::singleWord)
            return {&row, 0};
        if (row.registerName == name && row.rule == WordRule::wordGroup)
            return {&row, -1};
        for (std::size_t i = 0; i < row.inputs.size(); ++i)
            if (!row.inputs[i].name.isEmpty() && row.inputs[i].name == name)
                return {&row, int(i)};
    }
    return {};
}

}  // namespace

QString applyWordSetting(NonMainConfig& config, const QString& assignment, LogSink& log, const QString& defaultPassword)
{
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    if (equals < 0)
        return QStringLiteral("--set %1: expected NAME=VALUE").arg(assignment);
    const QString name = assignment.left(equals);
    const QString value = assignment.mid(equals + 1);
    const Target target = findTarget(name);
    if (!target.row)
        return QStringLiteral("--set %1: no dialog input is named %1").arg(name);

    QStringList texts = openingTexts(*target.row, config);
    if (target.input < 0) {
        const QStringList words = value.split(QLatin1Char(','));
        if (words.size() != texts.size())
            return QStringLiteral("--set %1: %2 words separated by commas expected, got %3")
                .arg(name)
                .arg(texts.size())
                .arg(words.size());
        texts = words;
    } else {
        const DialogInput& input = target.row->inputs[std::size_t(target.input)];
        if (!input.isEntry() && !input.offers(value)) {
            QStringList offered;
            for (const Choice& choice : input.choices)
                offered << QLatin1Char('"') + choice.text + QLatin1Char('"');
            return QStringLiteral("--set %1: \"%2\" is not offered; choose one of %3")
                .arg(name, value, offered.join(QStringLiteral(", ")));
        }
        texts[target.input] = value;
    }

    const WordDialogOutcome outcome = applyWordDialog(*target.row, config, texts, defaultPassword);
    for (const LogLine& line : outcome.lines)
        log.log(line.text, line.tag);
    return QString();
}

}  // namespace pellidor
