#pragma once
// "Generate" of the linker window: checks the typed device name and output folder, reports each
// step in the window's log and has Generate_link write the three files.

#include "common/log_sink.h"
#include "linker/generate_link.h"

namespace pellidor {

// Logs "You have choose device:" and, once the files are written, both "-----Generate" lines.
// A refused input or a failed generation throws Error, which the front end logs as one "Error: "
// line with the tag 'errors' (the messages for an empty device name and an unknown device end
// without a line break). baseFolder holds NUVRA_CMD_FILES and Linker_template (empty: the working
// directory; any other folder is named when the device's command file is not in it).
void generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder = QString());

}  // namespace pellidor
