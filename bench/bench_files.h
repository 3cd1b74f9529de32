#pragma once
// The files the download benchmarks read, written into a scratch folder: an image for App2 while
// App1 runs, and the password file that devsim's device accepts.

#include "devsim/device.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace bench {

inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// The line of code the images repeat, and a blank line.
inline const QByteArray kCodeLine = "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
inline const QByteArray kBlankLine = "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF \n";

// `bytes` bytes in full lines of 16 at App2's start, 0x12000, then "q": code lines, and blank
// lines (all 0xFF) from byte `blankFrom` on.
inline QString writeApp2Image(const QTemporaryDir& dir, int bytes, int blankFrom = -1)
{
    QByteArray image = "@12000\n";
    for (int line = 0; line < bytes / 16; ++line)
        image += blankFrom >= 0 && line * 16 >= blankFrom ? kBlankLine : kCodeLine;
    return writeFile(dir, QStringLiteral("image.txt"), image + "q\n");
}

// The bytes such an image puts in flash.
inline QByteArray app2ImageBytes(int bytes, int blankFrom = -1)
{
    QByteArray flash;
    for (int line = 0; line < bytes / 16; ++line)
        flash += QByteArray::fromHex(blankFrom >= 0 && line * 16 >= blankFrom ? kBlankLine : kCodeLine);
    return flash;
}

// The device's default password, 16 bytes a line.
inline QString writeDevicePassword(const QTemporaryDir& dir)
{
    const QByteArray password = devsim::DeviceConfig().password;
    return writeFile(dir, QStringLiteral("password.txt"),
                     "@password\n" + password.left(16).toHex(' ') + "\n" + password.mid(16).toHex(' ') + "\nq\n");
}

}  // namespace bench
