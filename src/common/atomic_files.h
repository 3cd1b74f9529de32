#pragma once
// All-or-nothing writing of a set of files.
//
// 1. Every target is checked first: its folder must exist (anything else standing at the folder's
//    name, such as a file, is named as what it is), and whatever stands at its name must be
//    a regular file that may be written. A symbolic link (dangling or not), a folder, a device, a
//    fifo or a socket is refused by name and left alone; the writer never follows a link.
// 2. Every content is written to a temporary file beside its target, each write checked (a full
//    disk fails here, with the system's reason), and synced to the disk.
// 3. Only when every temporary file is ready is the folder locked (common/folder_lock.h), the
//    targets checked again, and the temporary files renamed into place one after the other.
//
// A failure in steps 1 and 2, or while locking, writes nothing more, removes the temporary files
// and leaves every old file as it was. A replaced file keeps its mode; a new one gets the mode the
// umask allows (0644 under umask 022).

#include "common/folder_lock.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <vector>

namespace pellidor {

struct PendingFile {
    QString path;
    QByteArray content;
};

// Throws Error naming the file (or the folder) and the reason when the set cannot be written.
// `lockWait` is how long to wait for another writer of the same folder.
void writeAllOrNothing(const std::vector<PendingFile>& files, std::chrono::milliseconds lockWait = kFolderLockWait);

}  // namespace pellidor
