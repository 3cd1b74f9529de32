#pragma once
// The main window's object: builds the menu, the download controls and the log pane, owns the
// download's working state and the non-main configuration record, and carries the handlers of
// every window. Each handler reads its inputs, calls the core and shows the result.

#include "common/ui/log_pane.h"
#include "linker/ui/linker_window.h"
#include "nonmain/default_password.h"
#include "nonmain/nonmain_config.h"
#include "nonmain/ui/family_dialog.h"
#include "nonmain/ui/nonmain_editor.h"
#include "nonmain/ui/word_dialog.h"
#include "nonmain/word_dialogs.h"
#include "shell/download_state.h"
#include "shell/services.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QProgressBar;
class QPushButton;

namespace pellidor {

class MainApp : public QObject {
    Q_OBJECT
public:
    // startupProblems: failures met before the log pane existed (a missing picture); each is
    // logged as one "Error: " line after the two start-up lines.
    MainApp(QMainWindow* window, Services& services, Seams seams, const QStringList& startupProblems = {});

    QMainWindow* window() const { return window_; }

    // ---- Shell ----------------------------------------------------------------------------
    void clear_text();
    LogPane* textlog = nullptr;
    QLineEdit* entry = nullptr;   // chosen image path; written by the program, never read
    QLineEdit* entry1 = nullptr;  // chosen password file path; likewise
    QMenu* moreOption = nullptr;

    // ---- Firmware download: status query and download workflow ---------------------------
    void Check_app();
    void choosefile();
    void choosefile1();
    void download();
    quint32 crc32(const QByteArray& bytes) const;
    DownloadState& state() { return state_; }

    // ---- Non-main configuration ----------------------------------------------------------
    void create_non_main_txt();
    // "Open non-main flash txt firmware…": a chosen non-main image into the record, then the editor.
    void open_non_main_txt();
    void Device_choose();
    void Device_change_OK();
    void Generate_call();
    NonMainConfig& config() { return config_; }
    // The open editor window, or null when none is open.
    NonMainEditor* nonMainEditor() const { return editor_; }
    // The open editor's log pane, or a sink that drops every message when none is open.
    LogSink& nonMainLog();
    // A word button of the editor was pressed: calls that word's opening operation.
    void onWordButton(const QString& registerName);
    QPointer<FamilyDialog> family_dialog;  // the open family dialog, if any
    // Word dialogs: open one filled from the record, and apply the open one's OK. The named
    // operations below forward to these (word_dialog_operations.h binds them to the table's rows).
    void openWordDialog(WordDialogId dialog);
    void applyWordDialog(WordDialogId dialog);
    QHash<QString, QPointer<WordDialog>> word_dialogs;  // the open word dialogs, by register name

    // The opening and apply operation of each word dialog.
    void BCRCONFIGID_call(); void BCRCONFIGID_OK();
    void BOOTCFG0_call(); void BOOTCFG0_OK();
    void BOOTCFG1_call(); void BOOTCFG1_OK();
    void input_SWDPW(); void SWDPW_OK();
    void BOOTCFG2_call(); void BOOTCFG2_OK();
    void BOOTCFG3_call(); void BOOTCFG3_OK();
    void input_MEPW(); void MEPW_OK();
    void input_FRPW(); void FRPW_OK();
    void FLASHSWP0_call(); void FLASHSWP0_OK();
    void FLASHSWP1_call(); void FLASHSWP1_OK();
    void BOOTCFG4_call(); void BOOTCFG4_OK();
    void APPCRCSTART_call(); void APPCRCSTART_OK();
    void APPCRCLEN_call(); void APPCRCLEN_OK();
    void APPCRC_call(); void APPCRC_OK();
    void BSLID_call(); void BSLID_OK();
    void BSLPINCFG0_call(); void BSLPINCFG0_OK();
    void BSLPINCFG1_call(); void BSLPINCFG1_OK();
    void BSLCFG_call(); void BSLCFG_OK();
    void input_BSLPW(); void BSLPW_OK();
    void BSLPLUGINCFG_call(); void BSLPLUGINCFG_OK();
    void input_BSLPLUGINHOOK(); void BSLPLUGINHOOK_OK();
    void BSLALTCFG_call(); void BSLALTCFG_OK();
    void BSLALTADDR_call(); void BSLALTADDR_OK();
    void BSLAPPVER_call(); void BSLAPPVER_OK();
    void BSLSECCFG_call(); void BSLSECCFG_OK();

    // ---- Linker files --------------------------------------------------------------------
    void create_linker();
    void choosefile_s();
    void generate_f();
    QPointer<LinkerWindow> linker_window;  // the open linker window, if any

private:
    void buildMenu();
    void buildControls();
    void showPicture(QStringList& problems);
    void buildStartAppPack();
    void setDownloadControlsEnabled(bool enabled);
    // Runs a handler body in the main log pane: an escaping failure becomes one "Error: " line.
    void guarded(const std::function<void()>& body);

    QMainWindow* window_;
    Services& services_;
    Seams seams_;
    DownloadState state_;
    DefaultPassword defaultPassword_ = readDefaultPassword();
    NonMainConfig config_{defaultPassword_.word};
    QPointer<NonMainEditor> editor_;

    QPushButton* checkButton_ = nullptr;
    QPushButton* chooseImageButton_ = nullptr;
    QPushButton* choosePasswordButton_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* picture_ = nullptr;
};

}  // namespace pellidor
