#pragma once
// Whether the image just written starts. After the start packet the device runs its update
// application again, from the slot it boots; its status reply names that slot. The image started
// when the reply names as running the slot at the image's start address.

#include "common/clock.h"
#include "common/log_sink.h"
#include "link/link.h"

#include <QString>

#include <stop_token>

namespace pellidor {

struct WrittenImage {
    QString slot;       // "App1" or "App2"; empty when the status did not tell which slot starts there
    quint32 start = 0;  // the image's start address
};

// How often the status is asked while waiting for the new image.
inline constexpr int kConfirmIntervalMs = 500;

// Over the link the download used, right after its start packet: logs "Confirm that ..." and asks
// the status (0x55) about every half second, the first time half a second after the start, for up
// to timeoutMs, until a reply names the written slot as running; then logs "Confirmed: App2 is
// running from 0x12000." (pass) and returns true. Otherwise logs one "Error: " line with what the
// last reply said ("Error: App1 still runs; the new App2 image did not start.") and returns false.
// The waits go through clock in short steps; a stop request ends them with an "Error: Interrupted
// ..." line. Throws Error when the link fails.
bool confirmStart(Link& link, const WrittenImage& image, int timeoutMs, Clock& clock, LogSink& log,
                  std::stop_token stop = {});

}  // namespace pellidor
