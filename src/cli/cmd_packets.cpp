// pellidor-cli packets
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int packets(const QStringList&)
{
    return usageError(QStringLiteral("packets is not available yet"), QString());
}

}  // namespace pellidor::cli
