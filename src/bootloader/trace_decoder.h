#pragma once
// What each exchange of a wire trace (link/trace_link.h) means in the bootloader's conversation:
//     1503 ms -> 80 09 00 23 00 20 01 00 80 22 01 00 E6 2C 8B 3E | erase 0x12000..0x12280
//     1522 ms <- 00 | ack 00
// The password packet's payload and CRC never appear: they are masked. So is, in any exchange and
// either direction, every run of 4 or more bytes that the password holds: a device or a loop-back
// cable that echoes what it receives shows no password either.

#include <QByteArray>
#include <QString>

namespace pellidor {

// Reads the bytes of each exchange in the light of what was sent before them: a reply means
// something only after its question.
class TraceDecoder {
public:
    struct Entry {
        QString hex;      // upper-case byte pairs separated by blanks; the password masked
        QString meaning;  // "probe", "erase 0x12000..0x12280", "ack 00", "status 00", ...
    };
    // password: the bytes to mask from the start; the password packet's payload is learnt anyway.
    explicit TraceDecoder(QByteArray password = {}) : password_(std::move(password)) {}

    Entry sent(const QByteArray& bytes);
    // What a read asked for at most n bytes within budgetMs gave.
    Entry received(const QByteArray& bytes, int n, int budgetMs) const;

private:
    // The bytes as hex, each run of 4 or more bytes that the password holds shown as "<n bytes masked>".
    QString maskedHex(const QByteArray& bytes) const;

    enum class Question { None, StatusQuery, Probe, WakeUp, Packet };
    Question last_ = Question::None;
    QByteArray password_;
};

}  // namespace pellidor
