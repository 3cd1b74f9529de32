#pragma once
// The service objects of a run, created once at start-up in this order, and the seams to the
// outside world that the handlers use.

#include "bootloader/bsl_pack.h"
#include "common/clock.h"
#include "common/file_chooser.h"
#include "common/questions.h"
#include "download/board_record_file.h"
#include "link/uart_send.h"
#include "linker/generate_link.h"
#include "shell/port_setting.h"
#include "txt_image/get_files.h"

namespace pellidor {

struct Seams {
    FileChooser& chooser;
    Clock& clock;
    Questions& questions;
};

struct Services {
    // The serial link searches the port that PELLIDOR_PORT or Pellidor.ini names, if any.
    explicit Services(const Clock& clock, const QString& boardRecordPath = defaultBoardRecordPath())
        : UART_S(guiPortLister()), Linker_g(clock), boardRecords(boardRecordPath)
    {
    }
    // Members are created in declaration order: file_d, BSL_pack, UART_S, Linker_g.
    Get_files file_d;
    BSL_Pack BSL_pack;
    UART_send UART_S;
    Generate_link Linker_g;
    // What is remembered of the boards, shared with pellidor-cli.
    BoardRecordFile boardRecords;
};

}  // namespace pellidor
