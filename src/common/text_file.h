#pragma once
// Reading the text files the program is given: read whole, split into lines. CR LF, LF and a lone
// CR each end a line.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pellidor {

// The whole file; throws Error naming the path when it is missing, a folder or unreadable.
QByteArray readWholeFile(const QString& path);

// The lines of a text, each keeping its end as one "\n"; a last line without a line break stays
// without one.
QStringList splitLines(const QString& text);

}  // namespace pellidor
