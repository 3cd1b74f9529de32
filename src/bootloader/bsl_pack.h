#pragma once
// Builds the framed packets of the ROM bootloader protocol, each framed by bootloader/packet_frame.h.
// The operations are pure; failures (texts that are not addresses, images not as
// Get_files::get_firmware delivers them) are thrown as pellidor::Error.

#include "bootloader/bsl_packet.h"
#include "bootloader/packet_frame.h"
#include "txt_image/txt_image.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

class BSL_Pack {
public:
    static constexpr quint8 BSL_HEADER = 0x80;

    // Command           code    payload                                    length field
    static constexpr quint8 CMD_CONNECTION = 0x12;   // empty                      1
    static constexpr quint8 CMD_GET_ID = 0x19;       // empty                      1
    static constexpr quint8 CMD_PASSWORD = 0x21;     // the password bytes         password length + 1
    static constexpr quint8 CMD_RANGE_ERASE = 0x23;  // start, end (4 bytes each)  9
    static constexpr quint8 CMD_PROGRAM = 0x20;      // address (4 bytes), data    data length + 5
    static constexpr quint8 CMD_START_APP = 0x40;    // empty                      1

    // The unlock packet; its length field holds password length + 1 in its low byte, so a
    // password has at most 254 bytes.
    BslPacket password_pack(const QByteArray& password) const;

    // Erase from start to end; each text is "0x" and a hexadecimal number of at most 32 bits (any
    // number of digits), or empty for 0.
    BslPacket range_erase_pack(const QString& start, const QString& end) const;

    // The program packets of an image as get_firmware delivers it, in sending order: the data
    // from the third line on in packets of at most 128 bytes (a packet never splits a line and
    // every address line starts a new one), then the first data line alone at the start address.
    // Cut as every image is cut (bootloader/program_cut.h).
    QList<BslPacket> firmware_pack(const TxtImage& image) const;

    BslPacket start_app_pack() const;
    BslPacket connection_pack() const;
    BslPacket get_ID_pack() const;

    // The system's CRC-32 (bootloader/crc32.h).
    quint32 crc32(const QByteArray& bytes) const;
};
