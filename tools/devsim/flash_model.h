#pragma once
// The device's flash as the bootloader sees it: erasing works on whole sectors and leaves every
// byte erased, reading 0xFF; programming writes a byte and leaves it programmed, whatever its value
// (0xFF too), and a byte can be programmed only while it is erased. So a byte that reads 0xFF was
// either erased and left alone since, or programmed with 0xFF, and the two can be told apart.

#include <QByteArray>
#include <QtGlobal>

#include <vector>

namespace devsim {

class FlashModel {
public:
    FlashModel(quint32 start, quint32 size, quint32 sectorSize);

    // Erases every sector that holds a byte of [start, end): the end is one past the range, as the
    // host's erase packet gives it. Returns the bootloader status: 0x00, or 0x08 when the range is
    // empty or leaves the flash.
    quint8 eraseRange(quint32 start, quint32 end);
    // Writes data at address. Returns 0x00, 0x08 when the bytes leave the flash, or 0x01 when one
    // of them is not erased (nothing is written then).
    quint8 program(quint32 address, const QByteArray& data);
    // Whether the byte at address has been programmed since it was last erased (false outside the
    // flash).
    bool programmed(quint32 address) const;

    // length bytes from address; the part outside the flash is left out.
    QByteArray read(quint32 address, int length) const;
    quint32 start() const { return start_; }
    quint32 size() const { return static_cast<quint32>(bytes_.size()); }

private:
    bool holds(quint64 first, quint64 length) const;

    quint32 start_;
    quint32 sectorSize_;
    QByteArray bytes_;
    std::vector<bool> programmed_;  // one for each byte
};

}  // namespace devsim
