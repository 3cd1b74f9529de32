#pragma once
// How the program writes TXT image lines, beside the reader that reads them (image_scan.h).

#include <QByteArray>
#include <QString>

namespace pellidor::image_layout {

// "@41c00000": an address line, its digits lower-case, without its line break.
QString addressLine(quint32 address);

// Bytes as two upper-case digits, 16 a line, each line ended with lineBreak. A full line has a blank
// between bytes and none after the last; a shorter line has a blank after every byte.
QString dataLines(const QByteArray& bytes, const QString& lineBreak);

// Bytes as application images lay them out: 16 a line, each byte as two upper-case digits followed
// by a blank (a full line is 48 characters and its line break).
QString applicationDataLines(const QByteArray& bytes, const QString& lineBreak);

}  // namespace pellidor::image_layout
