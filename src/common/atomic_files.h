#pragma once
// All-or-nothing writing of a set of files: every target is checked first, every content is
// written and synced to a temporary file beside its target, and only when all are written are they
// renamed into place. A failure leaves the old files untouched and no temporary file behind. A
// replaced file keeps its mode; a new one gets the mode the umask allows (0644 under umask 022).

#include <QByteArray>
#include <QString>
#include <vector>

namespace pellidor {

struct PendingFile {
    QString path;
    QByteArray content;
};

// Throws Error naming the file and the reason when a file cannot be written.
void writeAllOrNothing(const std::vector<PendingFile>& files);

}  // namespace pellidor
