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

// `bytes` bytes in full lines of 16 at App2's start, 0x12000, then "q".
inline QString writeApp2Image(const QTemporaryDir& dir, int bytes)
{
    QByteArray image = "@12000\n";
    for (int line = 0; line < bytes / 16; ++line)
        image += "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
    return writeFile(dir, QStringLiteral("image.txt"), image + "q\n");
}

// The device's default password, 16 bytes a line.
inline QString writeDevicePassword(const QTemporaryDir& dir)
{
    const QByteArray password = devsim::DeviceConfig().password;
    return writeFile(dir, QStringLiteral("password.txt"),
                     "@password\n" + password.left(16).toHex(' ') + "\n" + password.mid(16).toHex(' ') + "\nq\n");
}

}  // namespace bench
