#pragma once
// The application status query: asks the update application which slot runs and where both
// slots start, and reports the answer (decoded by bootloader/status_reply.h).

#include "bootloader/status_reply.h"
#include "common/log_sink.h"
#include "link/link.h"

namespace pellidor {

// Over an open link: logs "Get application running status.", sends the query 0x55, reads up to
// 8 bytes and logs the report line. Throws Error when the link fails.
StatusReport queryAppStatus(Link& link, LogSink& log);

}  // namespace pellidor
