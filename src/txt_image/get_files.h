#pragma once
// Reads TXT images and bootloader password files: the program's named readers, over the one reader
// of the format (txt_image/image_scan.h) and the password file's (txt_image/password_file.h).
//
// A TXT image is text: "@" address lines, data lines of hexadecimal bytes separated by blanks
// (16 a line, the last line of a block may hold fewer) and a "q" end line. A password file
// holds, after a line that begins with "@password", two lines with the 32 password bytes as
// hexadecimal digit pairs, then "q".
//
// Failures (a file that cannot be read or is larger than 256 MiB, text that is not hexadecimal
// where a number must stand) are thrown as pellidor::Error naming the file and line; nothing
// partial is returned. A bad image line is quoted short and escaped; a password line is never
// quoted, only where it goes wrong.

#include "txt_image/txt_image.h"

#include <QByteArray>
#include <QString>

class Get_files {
public:
    QByteArray password1;  // the last password read: empty or exactly 32 bytes

    // The 32 password bytes of the file at path, or empty when the file has no "@password" line
    // or its two lines after it hold other than 32 bytes. Also kept in password1.
    QByteArray get_password(const QString& path);

    // The image at path with its short data lines filled with "FF" bytes to 16 bytes, without the
    // blank lines after an end line that run on to the end of the file (no image data), and, when
    // it begins with an address line A and has at least three lines, the address line A + 16
    // inserted as its third line: the first data line then stands alone, and the rest of the
    // image is a block that begins 16 bytes after the start.
    TxtImage get_firmware(const QString& path);

    // "0x" and the first line's address digits as written, or empty text when the first line
    // is not an address line.
    QString get_app_start(const TxtImage& image) const;

    // "0x" and the lowercase digits, without leading zeros, of one past the highest address that
    // the image's data lines fill, across all blocks; the start address when no data line holds a
    // byte. Empty text when the image has no "q" line.
    QString get_app_end(const TxtImage& image) const;
};
