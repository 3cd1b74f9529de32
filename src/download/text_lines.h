#pragma once
// Text files as lines. CR LF, LF and a lone CR each end a line; every line keeps its end as one
// "\n", and a last line without a line break stays without one.

#include <QString>
#include <QStringList>

namespace pellidor {

QStringList splitLines(const QString& text);

// Reads the whole file at path (its bytes taken one character each) and splits it into lines.
// A file that cannot be opened or read throws Error naming the path.
QStringList readLines(const QString& path);

}  // namespace pellidor
