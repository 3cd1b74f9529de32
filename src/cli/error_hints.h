#pragma once
// What the user can do about an error, as one line after it: the command line's errors keep their
// own text and gain a hint where there is something to act on.
//   Error: Can not find NUVR COM port!
//   Connect the probe, or give --port (pellidor-cli ports lists the serial ports).

#include "bootloader/status_reply.h"

#include <QString>

#include <optional>

namespace pellidor::cli {

// What the hints may name.
struct HintContext {
    QString passwordFile;             // the password file a download used; empty for status
    std::optional<AppStatus> status;  // the board's status, when one came
};

// The hint for an error line ("Error: ..." with or without its line break), with its line break;
// empty text when there is none.
QString hintFor(const QString& errorLine, const HintContext& context);

}  // namespace pellidor::cli
