#pragma once
// The line break of the text files the program writes.

#include <QString>

namespace pellidor {

// Generated text files use the platform's line break.
#ifdef Q_OS_WIN
inline const QString kLineBreak = QStringLiteral("\r\n");
#else
inline const QString kLineBreak = QStringLiteral("\n");
#endif

}  // namespace pellidor
