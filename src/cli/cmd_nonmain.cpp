// pellidor-cli nonmain
#include "cli/commands.h"
#include "cli/stdout_sink.h"

namespace pellidor::cli {

int nonmain(const QStringList&)
{
    return usageError(QStringLiteral("nonmain is not available yet"), QString());
}

}  // namespace pellidor::cli
