#pragma once
// A board for the production-line tests: the device stand-in in the same process behind a named
// port, with an App1 and an App2 image and a password file whose password the device expects.

#include "devsim/device_link.h"
#include "link/uart_send.h"
#include "support/image_test_support.h"
#include "support/test_support.h"

#include <memory>

namespace pellidor::test {

// 32 bytes that no image of imageText holds in a row: they step by 37, the images' bytes by 1.
inline QByteArray boardPassword()
{
    QByteArray bytes;
    for (int i = 0; i < 32; ++i)
        bytes += char((11 + 37 * i) & 0xFF);
    return bytes;
}

struct BoardFiles {
    BoardFiles()
        : app1(files.write(QStringLiteral("app1.txt"), imageText(QStringLiteral("4000"), 40))),
          app2(files.write(QStringLiteral("app2.txt"), imageText(QStringLiteral("12000"), 40))),
          password(files.write(QStringLiteral("password.txt"), passwordFileText(boardPassword())))
    {
    }
    ScratchFiles files;
    QString app1;
    QString app2;
    QString password;
};

// The bytes of imageText(start, 40): 640 bytes counting up from 0.
inline QByteArray boardImageBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 640; ++i)
        bytes += char(i & 0xFF);
    return bytes;
}

inline devsim::DeviceConfig boardConfig(quint8 runningSlot = 0x01)
{
    devsim::DeviceConfig config;
    config.runningSlot = runningSlot;
    config.password = boardPassword();
    return config;
}

}  // namespace pellidor::test
