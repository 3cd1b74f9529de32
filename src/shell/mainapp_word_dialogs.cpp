// The main window's word dialog handlers. Each editor button calls its dialog's opening operation
// and each dialog's "OK" its apply operation, through the operations bound to the dialog table in
// word_dialog_operations.h; the named operations forward to the generic handlers below.
#include "shell/mainapp.h"

#include "common/error.h"
#include "nonmain/word_decoding.h"
#include "shell/word_dialog_operations.h"

#include <QMainWindow>

namespace pellidor {

void MainApp::onWordButton(const QString& registerName)
{
    reportFailures(nonMainLog(), tag::errors, [&] {
        const WordDialogRow* row = findWordDialog(registerName);
        if (!row)
            throw Error(QStringLiteral("no word dialog for %1").arg(registerName));
        (this->*operationsOf(row->id).open)();
    });
}

void MainApp::openWordDialog(WordDialogId id)
{
    const WordDialogRow& row = wordDialog(id);
    auto* dialog = new WordDialog(row, openingTexts(row, config_), window_);
    dialog->setOkHandler([this, id] {
        reportFailures(nonMainLog(), tag::errors, [&] { (this->*operationsOf(id).apply)(); });
    });
    word_dialogs[row.registerName] = dialog;
    dialog->show();
    // A record read from a file may hold codes that no choice composes: say what the dialog shows.
    for (const QString& note : subFieldNotes(row, config_))
        nonMainLog().log(note);
}

void MainApp::applyWordDialog(WordDialogId id)
{
    const WordDialogRow& row = wordDialog(id);
    const QPointer<WordDialog> dialog = word_dialogs.value(row.registerName);
    if (!dialog)
        return;
    reportFailures(nonMainLog(), tag::errors, [&] {
        const WordDialogOutcome outcome =
            pellidor::applyWordDialog(row, config_, dialog->texts(), defaultPassword_.word);
        if (outcome.refresh && editor_)
            editor_->refreshEntry(row.registerName);
        LogSink& log = nonMainLog();
        for (const LogLine& line : outcome.lines)
            log.log(line.text, line.tag);
    });
}

// The named operations, one pair per editor button.
#define PELLIDOR_DEFINE_OPERATIONS(dialog, open, apply)             \
    void MainApp::open() { openWordDialog(WordDialogId::dialog); }  \
    void MainApp::apply() { applyWordDialog(WordDialogId::dialog); }
PELLIDOR_WORD_DIALOG_OPERATIONS(PELLIDOR_DEFINE_OPERATIONS)
#undef PELLIDOR_DEFINE_OPERATIONS

}  // namespace pellidor
