#pragma once
// The wire trace: a link that records every exchange it carries as one line with the time since the
// trace began, the direction, the bytes and what they mean in the conversation:
//     1503 ms -> 80 09 00 23 00 20 01 00 80 22 01 00 E6 2C 8B 3E | erase 0x12000..0x12280
//     1522 ms <- 00 | ack 00
// What the bytes mean, and what of them is shown, is the decoder's to say: the link knows nothing
// of the protocol it carries (the bootloader's decoder is bootloader/trace_decoder.h).

#include "link/link.h"

#include <QElapsedTimer>

#include <functional>

namespace pellidor {

// What a trace line shows of one exchange after its time and direction.
struct TraceEntry {
    QString hex;      // the bytes as the trace shows them
    QString meaning;  // what they mean in the conversation
};

// Reads the exchanges of one link in order, so that a reply is read in the light of what was sent
// before it.
struct ExchangeDecoder {
    std::function<TraceEntry(const QByteArray& bytes)> sent;
    // What a read asked for at most n bytes within budgetMs gave.
    std::function<TraceEntry(const QByteArray& bytes, int n, int budgetMs)> received;
};

// Makes a fresh decoder for each link that is opened.
using ExchangeDecoderMaker = std::function<ExchangeDecoder()>;

class TraceLink : public Link {
public:
    using LineWriter = std::function<void(const QString& line)>;
    // Records on writer every exchange over link, as decoder reads it; times count from started.
    TraceLink(std::unique_ptr<Link> link, ExchangeDecoder decoder, LineWriter writer, const QElapsedTimer& started);

    void write(const QByteArray& bytes) override;
    QByteArray read(int n, int budgetMs) override;

private:
    void record(const char* direction, const TraceEntry& entry) const;

    std::unique_ptr<Link> link_;
    ExchangeDecoder decoder_;
    LineWriter writer_;
    const QElapsedTimer& started_;
};

// Opens links through another opener and traces each one on writer, with a decoder of its own.
class TracingOpener : public LinkOpener {
public:
    TracingOpener(std::shared_ptr<const LinkOpener> opener, ExchangeDecoderMaker makeDecoder,
                  TraceLink::LineWriter writer, const QElapsedTimer& started);
    std::unique_ptr<Link> open(const QString& portName) const override;

private:
    std::shared_ptr<const LinkOpener> opener_;
    ExchangeDecoderMaker makeDecoder_;
    TraceLink::LineWriter writer_;
    const QElapsedTimer& started_;
};

}  // namespace pellidor
