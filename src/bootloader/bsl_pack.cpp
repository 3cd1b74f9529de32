/*
 * Turns the arguments of the bootloader commands into framed packets, leaving the framing to
 * framePacket and the functions built on it. Erase addresses arrive as text and are parsed here
 * first, while an image goes to programPackets, which cuts it into many packets. No call keeps
 * state, so they may come in any order.
 */
#include "bootloader/bsl_pack.h"

#include "bootloader/crc32.h"
#include "bootloader/program_cut.h"
#include "common/error.h"
#include "txt_image/hex_text.h"

// BSL_Pack keeps its name outside the namespace; these are the parts of it that it uses.
using pellidor::Error;
using pellidor::framePacket;
namespace hex = pellidor::hex;

namespace {

// Empty text and a bare "0x" or "0X" give address 0 before prefixedAddress sees them; `which` only
// names the address in the refusal.
quint32 addressOfText(const QString& text, const char* which)
{
    if (text.isEmpty() || text.compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0)
        return 0;
    if (const auto value = hex::prefixedAddress(text))
        return *value;
    throw pellidor::eraseAddressRefusal(which, text);
}

}  // namespace

BslPacket BSL_Pack::password_pack(const QByteArray& password) const
{
    // The length counts the command byte too: 254 + 1 = 255 still fits one byte, 255 + 1 does not.
    if (password.size() > 254)
        throw Error(QStringLiteral("a password of %1 bytes is too long for its packet (at most 254)")
                        .arg(password.size()));
    return framePacket(CMD_PASSWORD, password);
}

BslPacket BSL_Pack::range_erase_pack(const QString& start, const QString& end) const
{
    return pellidor::rangeErasePacket(addressOfText(start, "start"), addressOfText(end, "end"));
}

QList<BslPacket> BSL_Pack::firmware_pack(const TxtImage& image) const
{
    return pellidor::programPackets(image);
}

BslPacket BSL_Pack::start_app_pack() const
{
    return framePacket(CMD_START_APP, {});
}

BslPacket BSL_Pack::connection_pack() const
{
    return framePacket(CMD_CONNECTION, {});
}

BslPacket BSL_Pack::get_ID_pack() const
{
    return framePacket(CMD_GET_ID, {});
}

quint32 BSL_Pack::crc32(const QByteArray& bytes) const
{
    return pellidor::crc32(bytes);
}
