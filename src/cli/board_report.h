#pragma once
// The results of boards for people and for scripts: the summary table after a download on several
// boards, and one JSON object a board for --json.

#include "bootloader/status_reply.h"
#include "download/board_download.h"
#include "download/board_record.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace pellidor::cli {

// One board's run, as every JSON record and the summary table tell it.
struct BoardRun {
    QString port;       // as given
    QDateTime started;  // UTC
    QDateTime finished;
};

struct DownloadRow {
    BoardRun run;
    BoardOutcome outcome;
};

struct StatusRow {
    BoardRun run;
    StatusReport report;
    BoardRecord record;  // what is remembered of the board
    QString error;       // the last error line; empty when none
    bool interrupted = false;
};

// A table with a header line and one row a board: port, result, the slot written, the image, the
// duration and the last error.
QString summaryTable(const std::vector<DownloadRow>& rows);

// One JSON object a board, on one line with its line break, of one shape (schema 1) for status and
// download, so a factory database can keep one record a board:
//   schema 1; tool {name, version}; port; board (the probe's USB serial number, or null); started and
//   finished (ISO 8601, UTC); result "ok" | "failed" | "interrupted" | "unconfirmed"; error (null or
//   the last error line without "Error: ").
// download adds: slot ("App1" | "App2" | null); image (null, or {path, size, start, end, crc32}:
// the data as written, its bytes, the erased range and the standard CRC-32 of the data in address
// order); confirmed (true | false | null when not asked); seconds.
// status adds: reply (hex or null); running ("App1" | "App2" | null); app1 and app2 (slot starts or
// null); waiting_in_bootloader (true when the device answered as its bootloader does, with 0x51 alone;
// null without a status reply); record ({layout: {app1, app2}, ran, unfinished: {slot, image, start,
// started}}, each part only when remembered; ran "App1" | "App2" | null, the slot that ran when the
// layout was reported).
// "unconfirmed": every packet went out, but the start packet was not acknowledged or, unless
// --no-confirm, the new image was not seen running.
QString downloadJson(const DownloadRow& row);
// pellidor-cli station: download's record and station_board, the board's number since the station
// started.
QString stationJson(const DownloadRow& row, int stationBoard);
QString statusJson(const StatusRow& row);

// What is remembered for a port, as one log line with its line break: "Remembered for this port:
// App2's download of /x/app2.txt (0x12000–0x12c00) did not finish at 20:31 on a board with App1 at
// 0x4000 and App2 at 0x12000." Empty text when nothing is (download/board_record.h).
QString rememberedLine(const BoardRecord& record);

// How a board is named for people (the log's prefix, the summary table, trace file names): its
// port without a leading "/dev/", as in "ttyACM1". JSON keeps the port as given.
QString boardLabel(const QString& port);

// An error line as a result shows it: without "Error: ", on one line.
QString errorText(const QString& errorLine);

}  // namespace pellidor::cli
