#pragma once
// The main window's object: builds the menu, the download controls and the log pane, and holds the
// handlers of every window, each window's together: the download controls' (download_handlers.h),
// the configuration editor's with its dialogs' (nonmain_handlers.h) and the linker window's
// (linker_handlers.h). The operations by which the program's documentation names the handlers are
// thin members here.

#include "common/ui/log_pane.h"
#include "shell/download_handlers.h"
#include "shell/linker_handlers.h"
#include "shell/nonmain_handlers.h"
#include "shell/station_handlers.h"
#include "shell/services.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;

namespace pellidor {

class PortMenu;

// A named operation of a word dialog: calling it opens the dialog on the record (an "opening
// operation", BOOTCFG0_call) or applies its open dialog's OK (an "apply operation", BOOTCFG0_OK).
class WordDialogOperation {
public:
    enum class Kind { open, apply };
    WordDialogOperation(NonMainHandlers& handlers, WordDialogId dialog, Kind kind)
        : handlers_(&handlers), dialog_(dialog), kind_(kind)
    {
    }
    void operator()() const;

private:
    NonMainHandlers* handlers_;
    WordDialogId dialog_;
    Kind kind_;
};

class MainApp : public QObject {
    Q_OBJECT
    // First, since the members below refer to them.
    QMainWindow* window_;
    Services& services_;
    Seams seams_;
    NonMainHandlers nonMain_;
    LinkerHandlers linker_;

public:
    // startupProblems: failures met before the log pane existed (a missing picture); each is
    // logged as one "Error: " line after the two start-up lines.
    MainApp(QMainWindow* window, Services& services, Seams seams, const QStringList& startupProblems = {});
    ~MainApp() override;

    QMainWindow* window() const { return window_; }

    // ---- Shell ----------------------------------------------------------------------------
    void clear_text();
    LogPane* textlog = nullptr;
    QLineEdit* entry = nullptr;   // chosen image path; read-only, written by the program, never read
    QLineEdit* entry1 = nullptr;  // chosen password file path; likewise
    QMenu* moreOption = nullptr;
    QMenu* serialPortMenu = nullptr;      // "Serial port"
    QAction* confirmStartOption = nullptr;  // whether a download is followed by the start confirmation
    QAction* skipBlankOption = nullptr;     // whether an image chosen leaves its blank lines unsent

    // ---- Firmware download: status query and download workflow ---------------------------
    void Check_app() { downloads_->Check_app(); }
    void choosefile() { downloads_->choosefile(); }
    void choosefile1() { downloads_->choosefile1(); }
    void download() { downloads_->download(); }
    quint32 crc32(const QByteArray& bytes) const;
    DownloadHandlers& downloads() { return *downloads_; }
    // "MoreOption" > "Production station...": its window and the ports it holds while it runs.
    StationHandlers& station() { return *station_; }
    HeldPorts& heldPorts() { return heldPorts_; }
    DownloadState& state() { return downloads_->state(); }
    // Whether a status query or a download runs on the worker thread.
    bool busy() const { return downloads_->busy(); }

    // ---- Non-main configuration ----------------------------------------------------------
    void create_non_main_txt() { nonMain_.create_non_main_txt(); }
    void open_non_main_txt() { nonMain_.open_non_main_txt(); }
    void Device_choose() { nonMain_.Device_choose(); }
    void Device_change_OK() { nonMain_.Device_change_OK(); }
    void Generate_call() { nonMain_.Generate_call(); }
    NonMainConfig& config() { return nonMain_.config(); }
    // The open editor window, or null when none is open.
    NonMainEditor* nonMainEditor() const { return nonMain_.editor(); }
    QPointer<FamilyDialog>& family_dialog;               // the open family dialog, if any
    QHash<QString, QPointer<WordDialog>>& word_dialogs;  // the open word dialogs, by register name

    // The opening and apply operation of each word dialog. The editor's buttons open their rows
    // directly; these are the same operations by name.
    using Id = WordDialogId;
    WordDialogOperation BCRCONFIGID_call = opens(Id::BCRCONFIGID), BCRCONFIGID_OK = applies(Id::BCRCONFIGID);
    WordDialogOperation BOOTCFG0_call = opens(Id::BOOTCFG0), BOOTCFG0_OK = applies(Id::BOOTCFG0);
    WordDialogOperation BOOTCFG1_call = opens(Id::BOOTCFG1), BOOTCFG1_OK = applies(Id::BOOTCFG1);
    WordDialogOperation input_SWDPW = opens(Id::PWDDEBUGLOCK), SWDPW_OK = applies(Id::PWDDEBUGLOCK);
    WordDialogOperation BOOTCFG2_call = opens(Id::BOOTCFG2), BOOTCFG2_OK = applies(Id::BOOTCFG2);
    WordDialogOperation BOOTCFG3_call = opens(Id::BOOTCFG3), BOOTCFG3_OK = applies(Id::BOOTCFG3);
    WordDialogOperation input_MEPW = opens(Id::PWDMASSERASE), MEPW_OK = applies(Id::PWDMASSERASE);
    WordDialogOperation input_FRPW = opens(Id::PWDFACTORYRESET), FRPW_OK = applies(Id::PWDFACTORYRESET);
    WordDialogOperation FLASHSWP0_call = opens(Id::FLASHSWP0), FLASHSWP0_OK = applies(Id::FLASHSWP0);
    WordDialogOperation FLASHSWP1_call = opens(Id::FLASHSWP1), FLASHSWP1_OK = applies(Id::FLASHSWP1);
    WordDialogOperation BOOTCFG4_call = opens(Id::BOOTCFG4), BOOTCFG4_OK = applies(Id::BOOTCFG4);
    WordDialogOperation APPCRCSTART_call = opens(Id::APPCRCSTART), APPCRCSTART_OK = applies(Id::APPCRCSTART);
    WordDialogOperation APPCRCLEN_call = opens(Id::APPCRCLEN), APPCRCLEN_OK = applies(Id::APPCRCLEN);
    WordDialogOperation APPCRC_call = opens(Id::APPCRC), APPCRC_OK = applies(Id::APPCRC);
    WordDialogOperation BSLID_call = opens(Id::BSLCONFIGID), BSLID_OK = applies(Id::BSLCONFIGID);
    WordDialogOperation BSLPINCFG0_call = opens(Id::BSLPINCFG0), BSLPINCFG0_OK = applies(Id::BSLPINCFG0);
    WordDialogOperation BSLPINCFG1_call = opens(Id::BSLPINCFG1), BSLPINCFG1_OK = applies(Id::BSLPINCFG1);
    WordDialogOperation BSLCFG_call = opens(Id::BSLCONFIG0), BSLCFG_OK = applies(Id::BSLCONFIG0);
    WordDialogOperation input_BSLPW = opens(Id::BSLPW), BSLPW_OK = applies(Id::BSLPW);
    WordDialogOperation BSLPLUGINCFG_call = opens(Id::BSLPLUGINCFG), BSLPLUGINCFG_OK = applies(Id::BSLPLUGINCFG);
    WordDialogOperation input_BSLPLUGINHOOK = opens(Id::BSLPLUGINHOOK), BSLPLUGINHOOK_OK = applies(Id::BSLPLUGINHOOK);
    WordDialogOperation BSLALTCFG_call = opens(Id::PATCHHOOKID), BSLALTCFG_OK = applies(Id::PATCHHOOKID);
    WordDialogOperation BSLALTADDR_call = opens(Id::SBLADDRESS), BSLALTADDR_OK = applies(Id::SBLADDRESS);
    WordDialogOperation BSLAPPVER_call = opens(Id::BSLAPPVER), BSLAPPVER_OK = applies(Id::BSLAPPVER);
    WordDialogOperation BSLSECCFG_call = opens(Id::BSLCONFIG1), BSLSECCFG_OK = applies(Id::BSLCONFIG1);

    // ---- Linker files --------------------------------------------------------------------
    void create_linker() { linker_.create_linker(); }
    void choosefile_s() { linker_.choosefile_s(); }
    void generate_f() { linker_.generate_f(); }
    QPointer<LinkerWindow>& linker_window;  // the open linker window, if any

private:
    WordDialogOperation opens(WordDialogId dialog) { return {nonMain_, dialog, WordDialogOperation::Kind::open}; }
    WordDialogOperation applies(WordDialogId dialog) { return {nonMain_, dialog, WordDialogOperation::Kind::apply}; }
    DownloadControls buildControls();
    void buildMenu();
    void showPicture(QStringList& problems);

    HeldPorts heldPorts_;
    std::unique_ptr<DownloadHandlers> downloads_;
    std::unique_ptr<StationHandlers> station_;
    PortMenu* portMenu_ = nullptr;
    QLabel* picture_ = nullptr;
};

}  // namespace pellidor
