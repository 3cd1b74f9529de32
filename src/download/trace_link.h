#pragma once
// The wire trace: a link that records every exchange it carries as one line with the time since the
// trace began, the direction, the bytes in hex and what they mean in the conversation:
//     1503 ms -> 80 09 00 23 00 20 01 00 80 22 01 00 E6 2C 8B 3E | erase 0x12000..0x12280
//     1522 ms <- 00 | ack 00
// The password packet's payload and CRC never appear in it: they are masked.

#include "download/link.h"

#include <QElapsedTimer>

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

class TraceLink : public Link {
public:
    using LineWriter = std::function<void(const QString& line)>;
    // Records on writer every exchange over link; times count from started.
    TraceLink(std::unique_ptr<Link> link, LineWriter writer, const QElapsedTimer& started);

    void write(const QByteArray& bytes) override;
    QByteArray read(int n, int budgetMs) override;

private:
    void record(const char* direction, const TraceDecoder::Entry& entry) const;

    std::unique_ptr<Link> link_;
    LineWriter writer_;
    const QElapsedTimer& started_;
    TraceDecoder decoder_;
};

// Opens links through another opener and traces each one on writer.
class TracingOpener : public LinkOpener {
public:
    TracingOpener(std::shared_ptr<const LinkOpener> opener, TraceLink::LineWriter writer, const QElapsedTimer& started);
    std::unique_ptr<Link> open(const QString& portName, const std::function<void()>& whileWaiting) const override;

private:
    std::shared_ptr<const LinkOpener> opener_;
    TraceLink::LineWriter writer_;
    const QElapsedTimer& started_;
};

}  // namespace pellidor
