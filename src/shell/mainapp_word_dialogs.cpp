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
#define PELLIDOR_WORD_DIALOG(dialog, open, apply)                      \
    void MainApp::open() { openWordDialog(WordDialogId::dialog); }     \
    void MainApp::apply() { applyWordDialog(WordDialogId::dialog); }

PELLIDOR_WORD_DIALOG(BCRCONFIGID, BCRCONFIGID_call, BCRCONFIGID_OK)
PELLIDOR_WORD_DIALOG(BOOTCFG0, BOOTCFG0_call, BOOTCFG0_OK)
PELLIDOR_WORD_DIALOG(BOOTCFG1, BOOTCFG1_call, BOOTCFG1_OK)
PELLIDOR_WORD_DIALOG(PWDDEBUGLOCK, input_SWDPW, SWDPW_OK)
PELLIDOR_WORD_DIALOG(BOOTCFG2, BOOTCFG2_call, BOOTCFG2_OK)
PELLIDOR_WORD_DIALOG(BOOTCFG3, BOOTCFG3_call, BOOTCFG3_OK)
PELLIDOR_WORD_DIALOG(PWDMASSERASE, input_MEPW, MEPW_OK)
PELLIDOR_WORD_DIALOG(PWDFACTORYRESET, input_FRPW, FRPW_OK)
PELLIDOR_WORD_DIALOG(FLASHSWP0, FLASHSWP0_call, FLASHSWP0_OK)
PELLIDOR_WORD_DIALOG(FLASHSWP1, FLASHSWP1_call, FLASHSWP1_OK)
PELLIDOR_WORD_DIALOG(BOOTCFG4, BOOTCFG4_call, BOOTCFG4_OK)
PELLIDOR_WORD_DIALOG(APPCRCSTART, APPCRCSTART_call, APPCRCSTART_OK)
PELLIDOR_WORD_DIALOG(APPCRCLEN, APPCRCLEN_call, APPCRCLEN_OK)
PELLIDOR_WORD_DIALOG(APPCRC, APPCRC_call, APPCRC_OK)
PELLIDOR_WORD_DIALOG(BSLCONFIGID, BSLID_call, BSLID_OK)
PELLIDOR_WORD_DIALOG(BSLPINCFG0, BSLPINCFG0_call, BSLPINCFG0_OK)
PELLIDOR_WORD_DIALOG(BSLPINCFG1, BSLPINCFG1_call, BSLPINCFG1_OK)
PELLIDOR_WORD_DIALOG(BSLCONFIG0, BSLCFG_call, BSLCFG_OK)
PELLIDOR_WORD_DIALOG(BSLPW, input_BSLPW, BSLPW_OK)
PELLIDOR_WORD_DIALOG(BSLPLUGINCFG, BSLPLUGINCFG_call, BSLPLUGINCFG_OK)
PELLIDOR_WORD_DIALOG(BSLPLUGINHOOK, input_BSLPLUGINHOOK, BSLPLUGINHOOK_OK)
PELLIDOR_WORD_DIALOG(PATCHHOOKID, BSLALTCFG_call, BSLALTCFG_OK)
PELLIDOR_WORD_DIALOG(SBLADDRESS, BSLALTADDR_call, BSLALTADDR_OK)
PELLIDOR_WORD_DIALOG(BSLAPPVER, BSLAPPVER_call, BSLAPPVER_OK)
PELLIDOR_WORD_DIALOG(BSLCONFIG1, BSLSECCFG_call, BSLSECCFG_OK)

#undef PELLIDOR_WORD_DIALOG

}  // namespace pellidor
