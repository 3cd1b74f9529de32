/*
 * Loads a text file whole, then splits it into lines.
 */
#include "download/text_lines.h"

#include "common/text_file.h"

namespace pellidor {

QStringList readLines(const QString& path)
{
    return splitLines(QString::fromLatin1(readWholeFile(path)));
}

}  // namespace pellidor
