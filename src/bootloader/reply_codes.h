#pragma once
// The bootloader's replies: the 1-byte acknowledgement of a packet and the status byte of its
// core response, each decoded into one log line and a verdict.

#include "common/log_sink.h"

namespace pellidor {

// Logs the acknowledgement's line; true when the packet was accepted ("00").
bool check_pack(const QString& ack, LogSink& log);

// Logs the status's line; true on success ("00").
bool check_reponse(const QString& status, LogSink& log);

}  // namespace pellidor
