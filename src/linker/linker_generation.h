#pragma once
// "Generate" of the linker window and of pellidor-cli linker: checks the typed device name and
// output folder, reports each step in the log and has Generate_link write the three files.

#include "common/log_sink.h"
#include "linker/generate_link.h"

namespace pellidor {

// Logs "You have choose device:" and, once the files are written, both "-----Generate" lines. An
// output folder that does not exist is created (with its missing parents) and the log says so; a
// failed generation removes again what it created. A refused input or a failed generation throws
// Error, which the front end logs as one "Error: " line with the tag 'errors' (reportFailures).
// baseFolder holds NUVRA_CMD_FILES and Linker_template (empty: the working directory; any other
// folder is named when the device's command file is not in it).
void generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder = QString());

}  // namespace pellidor
