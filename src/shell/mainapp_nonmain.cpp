// The main window's non-main configuration handlers: the editor, the family dialog and generation.
// The word dialogs' handlers live in mainapp_word_dialogs.cpp.
#include "shell/mainapp.h"

#include "nonmain/device_family.h"
#include "nonmain/nonmain_writer.h"

#include <QMainWindow>

namespace pellidor {

namespace {

// Generated files go into this folder below the working directory; it must exist.
const QString kOutputFolder = QStringLiteral("Output");

// Where messages go while no editor is open.
class DiscardSink : public LogSink {
public:
    void log(const QString&, const QString&) override {}
};

// The value entries a family change rewrites.
const QString kFamilyWords[] = {QStringLiteral("BSLCONFIG0"), QStringLiteral("BSLPINCFG0"), QStringLiteral("BSLPINCFG1")};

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
    reportFailures(editor_->log(), tag::errors, [this] {
        generateNonMainFiles(config_, editor_->version(), kOutputFolder, editor_->log());
    });
}

}  // namespace pellidor
