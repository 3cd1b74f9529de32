// pellidor-cli status
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int status(const QStringList&)
{
    return usageError(QStringLiteral("status is not available yet"), QString());
}

}  // namespace pellidor::cli
