#pragma once
// The configuration editor's handlers, with those of its dialogs: the editor opened anew or from a
// non-main image, the family dialog, the word dialogs (a word button opens its row of the dialog
// table, nonmain/word_dialogs.h; its OK applies it) and generation. They own the one configuration
// record of the run, and report in the open editor's log pane.

#include "common/log_sink.h"
#include "nonmain/default_password.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/ui/family_dialog.h"
#include "nonmain/ui/nonmain_editor.h"
#include "nonmain/ui/word_dialog.h"
#include "shell/services.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QMainWindow;

namespace pellidor {

class NonMainHandlers : public QObject {
    Q_OBJECT
public:
    NonMainHandlers(QMainWindow* window, Seams seams);

    void create_non_main_txt();
    // "Open non-main flash txt firmware…": a chosen non-main image into the record, then the editor.
    // Where the record holds changes applied since it was last generated or opened, it asks first;
    // Cancel keeps them and opens nothing. The version becomes the file's (versionOfImageFile).
    void open_non_main_txt();
    void Device_choose();
    void Device_change_OK();
    // "-----Generate-----": asks before a configuration that locks the device for good and before
    // replacing files of the same version in the output folder; Cancel writes nothing.
    void Generate_call();
    // A word dialog opened on the record, and its OK applied.
    void openWordDialog(const WordDialogRow& row);
    void applyWordDialog(const WordDialogRow& row);

    NonMainConfig& config() { return config_; }
    NonMainEditor* editor() const { return editor_; }
    // The open editor's log pane, or a sink that drops every message when none is open.
    LogSink& log();

    QPointer<FamilyDialog> family_dialog;               // the open family dialog, if any
    QHash<QString, QPointer<WordDialog>> word_dialogs;  // the open word dialogs, by register name

private:
    // Whether the version's files may be written into folder: yes when neither is there, else
    // the user's answer.
    bool mayReplace(const QString& folder, const QString& version);
    // Whether the record may take the file's words: yes when it holds what was last generated or
    // opened, else the user's answer.
    bool mayReplaceChanges(const QString& path);

    QMainWindow* window_;
    Seams seams_;
    DefaultPassword defaultPassword_ = readDefaultPassword();
    NonMainConfig config_{defaultPassword_.word};
    std::vector<QString> settledWords_;  // the record's words when it was last generated or opened, or at start-up
    QPointer<NonMainEditor> editor_;
};

}  // namespace pellidor
