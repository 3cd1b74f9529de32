// pellidor-cli ports
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int ports(const QStringList&)
{
    return usageError(QStringLiteral("ports is not available yet"), QString());
}

}  // namespace pellidor::cli
