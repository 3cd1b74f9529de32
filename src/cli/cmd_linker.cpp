// pellidor-cli linker
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int linker(const QStringList&)
{
    return usageError(QStringLiteral("linker is not available yet"), QString());
}

}  // namespace pellidor::cli
