#include "download/protocol_trace.h"

#include "bootloader/trace_decoder.h"

#include <memory>

namespace pellidor {

namespace {

TraceEntry entryOf(const TraceDecoder::Entry& entry)
{
    return {entry.hex, entry.meaning};
}

}  // namespace

ExchangeDecoder protocolDecoder()
{
    // The two functions share the one decoder: what was sent tells what a reply means.
    const auto decoder = std::make_shared<TraceDecoder>();
    return {[decoder](const QByteArray& bytes) { return entryOf(decoder->sent(bytes)); },
            [decoder](const QByteArray& bytes, int n, int budgetMs) {
                return entryOf(decoder->received(bytes, n, budgetMs));
            }};
}

}  // namespace pellidor
