#pragma once
// Reading text files and filling placeholders in them.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pellidor {

// The whole file as text; throws Error naming the path when it is missing, a folder or unreadable.
QString readTextFile(const QString& path);

// The lines of a text; CR LF, LF and a lone CR each end a line. A final line break gives no
// empty line after it.
QStringList textLines(const QString& text);

using Placeholders = std::vector<std::pair<QString, QString>>;

// Replaces every occurrence of each placeholder, one after the other, line by line, and ends every
// line with the platform's line break, the last one too.
QString fillTemplate(const QString& text, const Placeholders& placeholders);

}  // namespace pellidor
