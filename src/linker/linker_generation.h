#pragma once
// "Generate" of the linker window: checks the typed device name and output folder, reports each
// step in the window's log and has Generate_link write the three files.

#include "common/log_sink.h"
#include "linker/generate_link.h"

namespace pellidor {

// Returns whether the files were written (both "-----Generate" lines logged). A failure is logged
// as one "Error: " line with the tag 'errors'. baseFolder holds NUVRA_CMD_FILES and
// Linker_template (empty: the working directory).
bool generateLinkerFiles(const Generate_link& generator, LogSink& log, const QString& deviceName,
                         const QString& outputFolder, const QString& baseFolder = QString());

}  // namespace pellidor
