#pragma once
// What each exchange of a wire trace (link/trace_link.h) means in the bootloader's conversation:
//     1503 ms -> 80 09 00 23 00 20 01 00 80 22 01 00 E6 2C 8B 3E | erase 0x12000..0x12280
//     1522 ms <- 00 | ack 00
// The password packet's payload and CRC never appear: they are masked. So is, in either direction,
// every run of 4 or more bytes that the password holds, found in that direction's stream of bytes
// across reads and packets: a device or a loop-back cable that echoes what it receives, however
// its echo is cut into reads, shows no password either (at most three bytes of a run, in the read
// before the one where the run reaches four). The password packet's CRC counts as the password's
// here. In the replies to the password packet the acknowledgement and the core response's status
// are masked, alone too, when they are an unknown code that is a byte of the password, as the log
// masks them ("Error: Unknow ack error!<masked>"); a known code stays readable ("ack 00"). A byte
// that a meaning names ("ack 21") is masked with its byte.

#include <QByteArray>
#include <QString>

#include <vector>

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
    explicit TraceDecoder(QByteArray password = {}) : password_(password), secret_(std::move(password)) {}

    Entry sent(const QByteArray& bytes);
    // What a read asked for at most n bytes within budgetMs gave.
    Entry received(const QByteArray& bytes, int n, int budgetMs);

private:
    // Which of the bytes lie in a run of 4 or more bytes that the password holds, the run found in
    // the stream that tail (the stream's last bytes before these) continues; tail moves on.
    std::vector<bool> hiddenBytes(const QByteArray& bytes, QByteArray& tail) const;
    // The same for a reply to the password packet, read for n bytes: also the code the download
    // reads there, when it is unknown and a byte of the password.
    void hideReplyToPassword(const QByteArray& bytes, int n, std::vector<bool>& hidden) const;

    enum class Question { None, StatusQuery, Probe, WakeUp, Packet };
    Question last_ = Question::None;
    bool passwordSent_ = false;  // the last packet sent was the password packet
    QByteArray password_;        // the password
    QByteArray secret_;          // what runs are masked of: the password, and its packet's CRC
    QByteArray sentTail_;      // the last bytes sent, for a run that goes on in the next packet
    QByteArray receivedTail_;  // the last bytes received, for a run that goes on in the next read
};

}  // namespace pellidor
