#pragma once
// Reads TXT images and bootloader password files.

#include <QByteArray>

class Get_files {
public:
    QByteArray password1;  // the last password read: empty or exactly 32 bytes
};
