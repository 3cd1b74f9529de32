#include "linker/template_text.h"

#include "common/line_break.h"
#include "common/text_file.h"

namespace pellidor {

QString readTextFile(const QString& path)
{
    return QString::fromUtf8(readWholeFile(path));
}

QStringList textLines(const QString& text)
{
    QStringList lines = splitLines(text);
    for (QString& line : lines)
        if (line.endsWith(u'\n'))
            line.chop(1);
    return lines;
}

QString fillTemplate(const QString& text, const Placeholders& placeholders)
{
    QStringList lines = textLines(text);
    for (const auto& [placeholder, value] : placeholders)
        for (QString& line : lines)
            line.replace(placeholder, value);
    QString filled;
    for (const QString& line : lines)
        filled += line + kLineBreak;
    return filled;
}

}  // namespace pellidor
