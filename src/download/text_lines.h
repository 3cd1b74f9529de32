#pragma once
// Text files as lines. CR LF, LF and a lone CR each end a line; every line keeps its end as one
// "\n", and a last line without a line break stays without one.

#include "common/text_file.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace pellidor {

// White space in these files: blank, tab, line break, vertical tab, form feed (ASCII only).
inline bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// text without its trailing white space.
inline QStringView trimmedEnd(QStringView text)
{
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    return text;
}

// Reads the whole file at path (its bytes taken one character each) and splits it into lines.
// A file that cannot be opened or read throws Error naming the path.
QStringList readLines(const QString& path);

}  // namespace pellidor
