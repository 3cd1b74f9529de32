#pragma once
// Reading the text files the program is given: read whole, split into lines. CR LF, LF and a lone
// CR each end a line.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pellidor {

// No file the program reads comes near this size: a TXT image that fills the whole 32-bit address
// space is far smaller. Larger files are refused before they are read whole.
inline constexpr qint64 kMaxFileSize = qint64(256) << 20;

// The whole file; throws Error naming the path when it is missing, a folder, unreadable or larger
// than maxSize (a whole number of MiB). A file that reports no size (a device, a pipe) is read in
// chunks and refused as soon as it passes the limit.
QByteArray readWholeFile(const QString& path, qint64 maxSize = kMaxFileSize);

// The lines of a text, each keeping its end as one "\n"; a last line without a line break stays
// without one.
QStringList splitLines(const QString& text);

}  // namespace pellidor
