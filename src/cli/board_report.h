#pragma once
// The results of boards for people and for scripts: the summary table after a download on several
// boards, and one JSON object a board for --json.

#include "bootloader/status_reply.h"
#include "download/board_download.h"
#include "download/board_record.h"

#include <QString>

#include <vector>

namespace pellidor::cli {

struct DownloadRow {
    QString port;
    BoardOutcome outcome;
    double seconds = 0;
};

// A table with a header line and one row a board: port, result ("ok" or "failed"), the slot
// written, the image, the duration and the last error.
QString summaryTable(const std::vector<DownloadRow>& rows);

// {"port", "result": "ok" | "failed", "slot", "image", "seconds", "error": null | text} on one
// line, with its line break.
QString downloadJson(const DownloadRow& row);

// {"port", "reply", "running": "App1" | "App2" | null, "app1", "app2", "record"} on one line, with its
// line break; a board without a status reply also has "error". "record" holds what is remembered of
// the board: {"layout": {"app1", "app2"}, "unfinished": {"slot", "image", "start", "started"}}, each
// part only when known.
QString statusJson(const QString& port, const StatusReport& report, const BoardRecord& record, const QString& error);

// What is remembered of a board, as one log line with its line break: "Remembered for this board: App1
// at 0x4000, App2 at 0x12000; the download to App2 (app2.txt at 0x12000, started ...) did not
// finish." Empty text when nothing is.
QString rememberedLine(const BoardRecord& record);

// How a board is named for people (the log's prefix, the summary table, trace file names): its
// port without a leading "/dev/", as in "ttyACM1". JSON keeps the port as given.
QString boardLabel(const QString& port);

// An error line as a result shows it: without "Error: ", on one line.
QString errorText(const QString& errorLine);

}  // namespace pellidor::cli
