#pragma once
// The wire trace of a download: the bootloader's decoder (bootloader/trace_decoder.h) made into the
// decoder that a TraceLink or a TracingOpener (link/trace_link.h) records with.

#include "link/trace_link.h"

namespace pellidor {

// A fresh decoder of the protocol, for one link.
ExchangeDecoder protocolDecoder();

}  // namespace pellidor
