#pragma once
// The bootloader password file: after a line that begins with "@password", two lines with the 32
// password bytes as hexadecimal digit pairs (white space allowed around and between the pairs),
// then "q". Lines before the marker are not read.

#include <QByteArray>
#include <QString>

namespace pellidor {

// The 32 password bytes of the file at path, or empty when the file has no "@password" line or its
// two lines after it hold other than 32 bytes. Throws Error naming the file and the line, never
// quoting it, for a line after the marker that is not a run of digit pairs, and as
// image_scan::scanFile does for a file that cannot be read.
QByteArray readPasswordFile(const QString& path);

}  // namespace pellidor
