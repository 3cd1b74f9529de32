#pragma once
// "Generate" of the linker window: checks the typed device name and output folder, reports each
// step in the window's log and has Generate_link write the three files.

#include "common/error.h"
#include "common/log_sink.h"
#include "linker/generate_link.h"

#include <functional>

namespace pellidor {

// The refusal of the typed device name: none typed, or one without a command file.
class DeviceNameRefusal : public Error {
public:
    using Error::Error;
};

// Logs "You have choose device:" and, once the files are written, both "-----Generate" lines.
// A refused input or a failed generation throws Error, which the front end logs as one "Error: "
// line with the tag 'errors' (reportLinkerFailures). baseFolder holds NUVRA_CMD_FILES and
// Linker_template (empty: the working directory; any other folder is named when the device's
// command file is not in it).
void generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder = QString());

// Runs body as the linker window runs a handler: a failure that escapes it is logged as one
// "Error: " line with the tag 'errors' (reportFailures), except that the line of a
// DeviceNameRefusal ends without a line break, so that the window's next message continues on it.
// Returns whether the body ran to its end.
bool reportLinkerFailures(LogSink& log, const std::function<void()>& body);

}  // namespace pellidor
