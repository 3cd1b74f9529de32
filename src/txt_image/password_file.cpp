/*
 * Scans the file with one callback that skips to the marker, gathers the bytes of the two lines
 * after it and then stops; the byte total decides at the end between the password and an empty
 * result.
 */
#include "txt_image/password_file.h"

#include "txt_image/hex_text.h"
#include "txt_image/image_lines.h"
#include "txt_image/image_scan.h"

#include <algorithm>

namespace pellidor {

namespace {

constexpr qsizetype kPasswordBytes = 32;

}  // namespace

QByteArray readPasswordFile(const QString& path)
{
    QByteArray password;
    bool markerSeen = false;
    int counted = 0;
    qsizetype found = 0;
    image_scan::scanFileLines(path, [&](const image_scan::Line& whole) {
        const QByteArrayView line = hex::trimmedEnd(whole.text);
        if (line.startsWith("@password")) {
            markerSeen = true;
            return true;
        }
        if (!markerSeen)
            return true;
        ++counted;
        // Bytes past the 32nd are only counted: they make the file's password invalid.
        quint8 bytes[kPasswordBytes];
        const qsizetype room = kPasswordBytes - password.size();
        const hex::Scan read = hex::digitPairs(line, bytes, room);
        if (!read.ok())
            throw image_line::passwordLineRefusal({path, whole.number}, line, read.badAt);
        password.append(reinterpret_cast<const char*>(bytes), std::min(read.count, room));
        found += read.count;
        // The second line ends the scan, so the "q" after it is not parsed as digit pairs.
        return counted < 2;
    });
    // Lines of 20 and 14 bytes leave 32 in password but 34 in found, which empties the result.
    if (found != kPasswordBytes)
        password.clear();
    return password;
}

}  // namespace pellidor
