#pragma once
// Statuses for tests, from the reply bytes a device sends: statusOf("5101004000012000").

#include "bootloader/status_reply.h"

namespace pellidor::test {

// The status of the reply given in hex; a reply that is no status reply gives none.
inline std::optional<AppStatus> statusOf(const char* replyHex)
{
    return readStatusReply(QByteArray::fromHex(replyHex)).status;
}

}  // namespace pellidor::test
