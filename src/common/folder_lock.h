#pragma once
// A lock on a folder while a set of files is put into it, so that two writers' sets never mix:
// the lock file ".pellidor.lock" in the folder (a QLockFile), removed again when the lock is let
// go. A writer that finds the folder locked waits, then fails naming the other process. The lock
// of a process that has died (same host, its pid no longer running) is taken over at once.

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <vector>

namespace pellidor {

inline constexpr auto kFolderLockFileName = ".pellidor.lock";
// How long a writer waits for another one to finish with the folder.
inline constexpr std::chrono::milliseconds kFolderLockWait{5000};

class FolderLocks {
public:
    // Locks every folder (each once, in a fixed order, so that two writers of overlapping sets
    // cannot wait for each other). Throws Error naming the folder and the process that holds it
    // after `wait`, or the lock file and the system's reason when it cannot be made.
    FolderLocks(const QStringList& folders, std::chrono::milliseconds wait);
    ~FolderLocks();  // lets go of every lock; QLockFile removes its file
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    std::vector<std::unique_ptr<QLockFile>> locks_;
};

}  // namespace pellidor
