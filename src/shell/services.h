#pragma once
// The service objects of a run, created once at start-up in this order, and the seams to the
// outside world that the handlers use.

#include "bootloader/bsl_pack.h"
#include "common/clock.h"
#include "common/file_chooser.h"
#include "common/questions.h"
#include "common/user_settings.h"
#include "download/board_record_file.h"
#include "link/serial_link.h"
#include "link/uart_send.h"
#include "linker/generate_link.h"
#include "shell/window_settings.h"
#include "txt_image/get_files.h"

#include <memory>

namespace pellidor {

struct Seams {
    FileChooser& chooser;
    Clock& clock;  // the download's half-second pause and the confirmation's waits, on the worker thread
    Questions& questions;
};

struct Services {
    explicit Services(const Clock& clock, const QString& boardRecordPath = defaultBoardRecordPath(),
                      const QString& settingsPath = userSettings().fileName())
        : Linker_g(clock), boardRecords(boardRecordPath), settings(settingsPath)
    {
    }
    // Members are created in declaration order: file_d, BSL_pack, UART_S, Linker_g. The main
    // window gives UART_S the port that PELLIDOR_PORT or Pellidor.ini names, if any.
    Get_files file_d;
    BSL_Pack BSL_pack;
    UART_send UART_S;
    Generate_link Linker_g;
    // What is remembered of the boards, shared with pellidor-cli.
    BoardRecordFile boardRecords;
    // What the main window keeps between runs.
    WindowSettings settings;
    // The ports the "Serial port" menu offers, and the automatic search looks through.
    std::shared_ptr<const PortLister> systemPorts = std::make_shared<SystemPortLister>();
    // How the production station opens its ports (the main window's own go through UART_S).
    std::shared_ptr<const LinkOpener> linkOpener = std::make_shared<SerialLinkOpener>();
};

}  // namespace pellidor
