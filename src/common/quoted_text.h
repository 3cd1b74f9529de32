#pragma once
// Input quoted in a message, made safe to show: at most about 60 characters of it, then "…"; every
// byte that is not printable ASCII shown escaped ("\x1b", "\x00"), and a backslash as "\\". So a
// quoted line can neither steer a terminal, nor cut a message short, nor make it megabytes long.

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pellidor {

// How many characters of the input a quote shows at most, escapes counted as they are shown (unless
// the caller asks for fewer).
inline constexpr qsizetype kQuoteLength = 60;

// text in double quotes, shortened and escaped as above. Characters of a QStringView above 0xFF
// are shown as "\u" and four hexadecimal digits.
QString quoted(QByteArrayView text, qsizetype maxLength = kQuoteLength);
QString quoted(QStringView text, qsizetype maxLength = kQuoteLength);

// A name from outside (a port name from the command line, the settings file or the environment)
// as messages show it: unquoted and unchanged when it is printable, else with every control
// character (and bidirectional override) escaped ("\x0a", "\u202e"), and at most kNameLength
// characters, then "…". So a name can neither forge a log line nor steer a terminal.
inline constexpr qsizetype kNameLength = 256;
QString shownName(QStringView text);

// A path, or a message that may hold one, as one line of a log shows it: escaped as shownName
// escapes, and cut only past kLineLength characters. A file name with a line break in it cannot
// forge a second line ("Error: ..."), and a path of any real length is shown whole.
inline constexpr qsizetype kLineLength = 8192;
QString shownLine(QStringView text);

}  // namespace pellidor
