#pragma once
// The download: choose the image (checked against the idle slot), choose the password file, then
// wake the ROM bootloader if needed, unlock it, erase the image's range, program it and start it.
// Works on the main window's DownloadState and reports every step through a LogSink.

#include "common/clock.h"
#include "common/file_chooser.h"
#include "common/log_sink.h"
#include "download/bsl_pack.h"
#include "download/download_state.h"
#include "download/get_files.h"
#include "download/uart_send.h"

#include <functional>

namespace pellidor {

class DownloadWorkflow {
public:
    struct Tools {
        Get_files& files;
        BSL_Pack& packets;
        UART_send& uart;
        Clock& clock;
    };
    // Called after each program packet that succeeded: (packets done, packets in all).
    using Progress = std::function<void(int, int)>;

    DownloadWorkflow(Tools tools, DownloadState& state, LogSink& log) : t_(tools), state_(state), log_(log) {}

    // The image choice. Returns the text for the image path entry, or a null text when no file
    // chooser was shown (no status known).
    QString choosefile(FileChooser& chooser);
    // The password file choice. Returns the text for the password path entry.
    QString choosefile1(FileChooser& chooser);
    // The download itself. Returns true only when every packet succeeded and the application was
    // started; the image is then no longer chosen.
    bool download(const Progress& progress = {});

private:
    void chooseImage(const QString& path);
    bool bootloaderSequence(QSerialPort& port, const QString& code, const Progress& progress);
    QString exchange(QSerialPort& port, const QByteArray& bytes, int replyBytes);

    Tools t_;
    DownloadState& state_;
    LogSink& log_;
};

}  // namespace pellidor
