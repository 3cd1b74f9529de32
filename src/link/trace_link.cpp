/*
 * Wraps a link so that its traffic passes through unchanged while a decoder describes it and a
 * writer receives one line per exchange. The timer is held by reference, so it must outlive the
 * opener and the links it makes.
 */
#include "link/trace_link.h"

namespace pellidor {

TraceLink::TraceLink(std::unique_ptr<Link> link, ExchangeDecoder decoder, LineWriter writer,
                     const QElapsedTimer& started)
    : link_(std::move(link)), decoder_(std::move(decoder)), writer_(std::move(writer)), started_(started)
{
}

void TraceLink::write(const QByteArray& bytes)
{
    // Recorded before writing, so a write that throws still leaves its line.
    record("->", decoder_.sent(bytes));
    link_->write(bytes);
}

QByteArray TraceLink::read(int n, int budgetMs)
{
    // A read that throws leaves no line; one that times out empty is still recorded.
    const QByteArray bytes = link_->read(n, budgetMs);
    record("<-", decoder_.received(bytes, n, budgetMs));
    return bytes;
}

void TraceLink::record(const char* direction, const TraceEntry& entry) const
{
    writer_(QStringLiteral("%1 ms %2 %3 | %4")
                .arg(started_.elapsed(), 7)
                .arg(QLatin1String(direction), entry.hex, entry.meaning));
}

TracingOpener::TracingOpener(std::shared_ptr<const LinkOpener> opener, ExchangeDecoderMaker makeDecoder,
                             TraceLink::LineWriter writer, const QElapsedTimer& started)
    : opener_(std::move(opener)), makeDecoder_(std::move(makeDecoder)), writer_(std::move(writer)), started_(started)
{
}

std::unique_ptr<Link> TracingOpener::open(const QString& portName) const
{
    // A new decoder per link keeps one conversation's state out of the next.
    return std::make_unique<TraceLink>(opener_->open(portName), makeDecoder_(), writer_, started_);
}

}  // namespace pellidor
