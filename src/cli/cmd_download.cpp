// pellidor-cli download
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int download(const QStringList&)
{
    return usageError(QStringLiteral("download is not available yet"), QString());
}

}  // namespace pellidor::cli
