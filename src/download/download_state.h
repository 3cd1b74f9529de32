#pragma once
// The working state of a firmware download, kept by the main window between button presses.

#include "download/types.h"

#include <QList>
#include <QString>

namespace pellidor {

struct DownloadState {
    QString app_flag;        // last status reply as lowercase hex; empty: no status known
    QString app_add_flag;    // App1 slot address text
    QString app_add_flag2;   // App2 slot address text
    TxtImage firmwaredfile;      // chosen image's lines; empty: no image chosen
    QString App_addr_start;
    QString App_addr_end;
    BslPacket range_erase_pack;
    QList<BslPacket> firmware_pack;
    QByteArray passwordfile;
    BslPacket password_pack;
    BslPacket start_app_pack;  // built once when the main window is created
};

}  // namespace pellidor
