#pragma once
// The application status query: asks the update application which slot runs and where both
// slots start, reports it and keeps the answer in the download's working state.

#include "common/log_sink.h"
#include "download/download_state.h"

#include <QString>

class UART_send;

namespace pellidor {

// What a status reply text (lowercase hex, at most 8 bytes) says.
struct StatusReport {
    QString app_add_flag;   // "0x" + App1 slot address digits
    QString app_add_flag2;  // "0x" + App2 slot address digits
    LogLine message;        // the one line that reports the reply
};

// Pure: the slot address texts and the report line of a reply text. A slot address keeps all six
// digits of its 24 bits, less a leading "0".
StatusReport readStatusReply(const QString& reply);

// Finds the probe's port, sends the query 0x55, reads up to 8 bytes and logs each step. The three
// status fields of state are written once the query was sent, whatever the reply; a query that
// finds no port leaves them alone. A port that cannot be opened throws pellidor::Error.
void queryAppStatus(const UART_send& uart, DownloadState& state, LogSink& log);

}  // namespace pellidor
