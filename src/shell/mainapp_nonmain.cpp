// The main window's non-main configuration handlers: the editor, the family dialog and generation.
// The word dialogs' handlers live in mainapp_word_dialogs.cpp.
#include "shell/mainapp.h"

#include "common/workspace.h"
#include "nonmain/device_family.h"
#include "nonmain/lockout_guard.h"
#include "nonmain/nonmain_reader.h"
#include "nonmain/nonmain_writer.h"
#include "nonmain/ui/lock_confirmation.h"

#include <QMainWindow>

namespace pellidor {

namespace {

// Where messages go while no editor is open.
class DiscardSink : public LogSink {
public:
    void log(const QString&, const QString&) override {}
};

// The value entries a family change rewrites.
const QString kFamilyWords[] = {QStringLiteral("BSLCONFIG0"), QStringLiteral("BSLPINCFG0"), QStringLiteral("BSLPINCFG1")};

// The chooser of a non-main image to open: it starts in the workspace's kOutputFolder, where the
// generated files are.
const QString kOpenTitle = QStringLiteral("Choose a non-main flash firmware file");
const QString kOpenFilterName = QStringLiteral("textfile");
const QString kOpenPattern = QStringLiteral(".txt");

}  // namespace

void MainApp::create_non_main_txt()
{
    auto* editor = new NonMainEditor(config_, window_, defaultPassword_.problem);
    // A button works on the editor it belongs to, even when another has been opened since.
    editor->setWordButtonHandler([this, editor](const QString& registerName) {
        editor_ = editor;
        onWordButton(registerName);
    });
    editor->setChangeHandler([this, editor] {
        editor_ = editor;
        Device_choose();
    });
    editor->setGenerateHandler([this, editor] {
        editor_ = editor;
        Generate_call();
    });
    editor_ = editor;
    editor_->show();
}

void MainApp::open_non_main_txt()
{
    // The record changes only when the whole file reads and both CRCs hold; the editor then shows it,
    // or why the workspace to choose from could not be opened.
    RecordingLogSink lines;
    QString path;
    const bool asked = reportFailures(lines, tag::errors, [&] {
        path = seams_.chooser.openFile(kOpenTitle, openWorkspace().path(kOutputFolder), kOpenFilterName, kOpenPattern);
    });
    if (asked && path.isEmpty())  // cancelled
        return;
    NonMainConfig loaded = config_;
    const bool read = asked && reportFailures(lines, tag::errors, [&] {
        lines.log(QStringLiteral("Open non-main flash firmware file at: %1\n").arg(path));
        loadNonMainImage(loaded, readNonMainImage(path), path, lines);
    });
    if (read)
        config_ = loaded;
    create_non_main_txt();
    for (const LogLine& line : lines.lines())
        editor_->log().log(line.text, line.tag);
}

LogSink& MainApp::nonMainLog()
{
    static DiscardSink discard;
    return editor_ ? editor_->log() : discard;
}

void MainApp::Device_choose()
{
    auto* dialog = new FamilyDialog(config_.device_family, window_);
    // OK applies the choice of the dialog it belongs to, even when another has been opened since.
    dialog->setOkHandler([this, dialog] {
        family_dialog = dialog;
        Device_change_OK();
    });
    family_dialog = dialog;
    family_dialog->show();
}

void MainApp::Device_change_OK()
{
    if (!family_dialog)
        return;
    reportFailures(nonMainLog(), tag::errors, [this] {
        applyFamily(config_, family_dialog->choice(), nonMainLog());
        if (!editor_)
            return;
        editor_->refreshFamily();
        for (const QString& name : kFamilyWords)
            editor_->refreshEntry(name);
    });
}

void MainApp::Generate_call()
{
    if (!editor_)
        return;
    const LockOutJudgement judgement = judgeLockOut(config_);
    if (judgement.irreversible() && !confirmIrreversible(editor_, judgement)) {
        editor_->log().log(QStringLiteral("Generation cancelled: nothing was written.\n"));
        return;
    }
    reportFailures(editor_->log(), tag::errors, [&] {
        for (const QString& warning : judgement.warnings)
            editor_->log().log(warning, tag::errors);
        generateNonMainFiles(config_, editor_->version(), openWorkspace().path(kOutputFolder), editor_->log());
    });
}

}  // namespace pellidor
