#pragma once
// What each exchange of a wire trace (link/trace_link.h) means in the bootloader's conversation:
//     1503 ms -> 80 09 00 23 00 20 01 00 80 22 01 00 E6 2C 8B 3E | erase 0x12000..0x12280
//     1522 ms <- 00 | ack 00
// The password packet's payload and CRC never appear: they are masked.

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
    Entry sent(const QByteArray& bytes);
    // What a read asked for at most n bytes within budgetMs gave.
    Entry received(const QByteArray& bytes, int n, int budgetMs) const;

private:
    enum class Question { None, StatusQuery, Probe, WakeUp, Packet };
    Question last_ = Question::None;
};

}  // namespace pellidor
