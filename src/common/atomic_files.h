#pragma once
// All-or-nothing writing of a set of files: every content is written to a temporary file beside its
// target first; only when all are written are they renamed into place. A failure leaves the old
// files untouched and no temporary file behind.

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
