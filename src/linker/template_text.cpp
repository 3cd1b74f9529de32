/*
 * Works on each line separately, so a placeholder cannot span a line break, and searches values
 * already inserted for the placeholders that come later in the list.
 */
#include "linker/template_text.h"

#include "common/line_break.h"
#include "common/text_file.h"

namespace pellidor {

QString fillTemplate(const QString& text, const Placeholders& placeholders)
{
    QStringList lines = splitLines(text, LineEnds::Dropped);
    for (const auto& [placeholder, value] : placeholders)
        for (QString& line : lines)
            line.replace(placeholder, value);
    QString filled;
    for (const QString& line : lines)
        filled += line + kLineBreak;
    return filled;
}

}  // namespace pellidor
