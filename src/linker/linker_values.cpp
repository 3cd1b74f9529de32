/*
 * Converts between hexadecimal text and numbers and does the slot arithmetic in between. parseHex
 * and checkWithinAddressSpace bound what comes in, deriveLinkerValues computes the layout, and
 * hexText writes values for templates and messages. With inputs bounded that way, the 64-bit sums
 * cannot overflow.
 */
#include "linker/linker_values.h"

#include "common/address_space.h"
#include "common/error.h"
#include "common/quoted_text.h"

#include <QRegularExpression>

namespace pellidor {

namespace {
constexpr qint64 kReservedFlash = 0x4000;  // the update application's part of the main flash
constexpr qint64 kReservedSram = 0x1500;   // the update application's part of the SRAM
}  // namespace

LinkerValues deriveLinkerValues(const DeviceMemory& memory, const QString& source)
{
    LinkerValues values;
    values.RAM_length = memory.sramLength - kReservedSram;
    // The signed type lets a shortage show: an SRAM of 0x1000 gives -0x500 and is refused.
    if (values.RAM_length <= 0)
        throw Error(QStringLiteral("%1: SRAM length %2 leaves no RAM for an application (RAM length %3)")
                        .arg(source, hexText(memory.sramLength), hexText(values.RAM_length)));
    // A FLASH length of 0x20000 gives slots of 0xe000, the second starting at 0x12000. An odd
    // remainder leaves one byte unused.
    values.appl_Flash_len = (memory.flashLength - kReservedFlash) / 2;
    if (values.appl_Flash_len <= 0)
        throw Error(QStringLiteral("%1: FLASH length %2 leaves no flash for the application slots (slot length %3)")
                        .arg(source, hexText(memory.flashLength), hexText(values.appl_Flash_len)));
    values.appl2_Flash_start_addr = values.appl_Flash_len + kReservedFlash;
    values.Flash_END = memory.flashOrigin + memory.flashLength;
    return values;
}

QString hexText(qint64 value)
{
    // Negating as unsigned stays defined even for the lowest qint64, whose positive counterpart
    // does not fit the signed type.
    const quint64 magnitude = value < 0 ? 0 - static_cast<quint64>(value) : static_cast<quint64>(value);
    return (value < 0 ? QStringLiteral("-0x") : QStringLiteral("0x")) + QString::number(magnitude, 16);
}

qint64 parseHex(const QString& text, const QString& what)
{
    static const QRegularExpression form(QStringLiteral("\\A(?:0[xX])?([0-9A-Fa-f]+)\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        throw Error(QStringLiteral("%1 %2 is not a hexadecimal number").arg(what, quoted(text)));
    QString digits = match.captured(1);
    // Leading zeros go before the digits are counted, so "0x0000000012345678" is accepted. A text
    // of zeros ends up empty and yields 0.
    digits.remove(QRegularExpression(QStringLiteral("\\A0+")));
    if (digits.size() > 8)
        throw Error(QStringLiteral("%1 %2 does not fit in 32 bits").arg(what, text));
    return digits.isEmpty() ? 0 : digits.toLongLong(nullptr, 16);
}

void checkWithinAddressSpace(qint64 origin, qint64 length, const QString& what)
{
    // A memory ending exactly at kAddressSpaceEnd passes.
    if (origin + length > kAddressSpaceEnd)
        throw Error(QStringLiteral("%1 origin %2 plus length %3 ends past 4 GiB, at %4")
                        .arg(what, hexText(origin), hexText(length), hexText(origin + length)));
}

}  // namespace pellidor
