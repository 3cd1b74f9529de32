#pragma once
// The bootloader's replies: the 1-byte acknowledgement of a packet and the status byte of its
// core response, each decoded into one log line and a verdict.

#include "common/log_sink.h"

#include <QByteArrayView>

namespace pellidor {

// Logs the acknowledgement's line; true when the packet was accepted ("00"). An unknown code is
// appended to its line ("Error: Unknow ack error!" and the text), unless it is a byte of `sent`,
// the secret the same exchange sent (the password): then "<masked>" stands for it.
bool check_pack(const QString& ack, LogSink& log, QByteArrayView sent = {});

// Logs the status's line; true on success ("00"); an unknown code as check_pack shows it.
bool check_reponse(const QString& status, LogSink& log, QByteArrayView sent = {});

// Whether the text is an acknowledgement code, or a status code, of the tables (an unknown one is
// shown masked when it is a byte of the secret).
bool knownAck(const QString& ack);
bool knownStatus(const QString& status);

// What an acknowledgement says, without "Error: ": "Checksum incorrect!", "Unknow ack error!".
QString ackMeaning(const QString& ack);

}  // namespace pellidor
