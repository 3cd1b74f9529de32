#include "linker/template_text.h"

#include "common/error.h"
#include "common/text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace pellidor {

namespace {
const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
}

QString readTextFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw Error(QStringLiteral("%1 does not exist").arg(path));
    if (info.isDir())
        throw Error(QStringLiteral("%1 is a folder, not a file").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

QStringList textLines(const QString& text)
{
    QStringList lines = text.split(kLineEnd);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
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
