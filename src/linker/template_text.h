#pragma once
// Filling placeholders in templates.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace pellidor {

using Placeholders = std::vector<std::pair<QString, QString>>;

// Replaces every occurrence of each placeholder, one after the other, line by line, and ends every
// line with the platform's line break, the last one too.
QString fillTemplate(const QString& text, const Placeholders& placeholders);

}  // namespace pellidor
