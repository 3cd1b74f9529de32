// pellidor-cli packets: what a download would send for an image, without a device. First the
// range-erase packet for the image's start and end, then each program packet in sending order;
// one packet a line, as two upper-case hexadecimal digits a byte separated by blanks. The packets
// are listed as they are cut, one at a time, so memory does not grow with the image.
#include "bootloader/image_packets.h"
#include "cli/arguments.h"
#include "cli/binary_address.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "common/error.h"
#include "txt_image/raw_binary.h"
#include "txt_image/hex_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace pellidor::cli {

namespace {

// The listing, formatted into one buffer and written to stdout whenever it fills.
class Listing {
public:
    void add(QByteArrayView packet)
    {
        const auto* bytes = reinterpret_cast<const quint8*>(packet.constData());
        qsizetype left = packet.size();
        while (left > 0) {
            // Room is made once for as much of the packet as the buffer holds: all of it, but for
            // a packet larger than any the bootloader takes.
            const qsizetype piece = std::min(left, kPieceBytes);
            if (used_ + 3 * piece + 1 > qsizetype(sizeof buffer_))
                flush();
            hex::spacedUpperBytes(bytes, piece, buffer_ + used_);
            used_ += 3 * piece;
            bytes += piece;
            left -= piece;
        }
        // The last byte's blank becomes the line break.
        if (!packet.isEmpty())
            buffer_[used_ - 1] = '\n';
    }

    // Writes what is left; throws when stdout did not take all of the listing.
    void finish()
    {
        flush();
        if (std::fflush(stdout) != 0 || failed_)
            throw Error(QStringLiteral("the listing could not be written to the standard output"));
    }

private:
    void flush()
    {
        if (std::fwrite(buffer_, 1, size_t(used_), stdout) != size_t(used_))
            failed_ = true;
        used_ = 0;
    }

    char buffer_[64 * 1024];
    static constexpr qsizetype kPieceBytes = (sizeof buffer_ - 1) / 3;
    qsizetype used_ = 0;
    bool failed_ = false;
};

}  // namespace

int packets(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the packets a download would send for an image: the range erase, "
                       "then every program packet in sending order."));
    const QCommandLineOption imageOption(
        QStringLiteral("image"),
        QStringLiteral("The application image: a TXT image, Intel HEX, S-record or ELF (told by its content), or raw "
                       "binary with --address."),
        QStringLiteral("FILE"));
    const QCommandLineOption addressOption =
        binaryAddressOption(QStringLiteral("Read an image whose content tells no format as raw binary whose first byte "
                                           "goes at ADDR (0x12000)."));
    const QCommandLineOption skipBlankOption(
        QStringLiteral("skip-blank"),
        QStringLiteral("The packets of a download with --skip-blank: no blank data after the erase (lines whose "
                       "bytes are all 0xFF left out). That download relies on erased flash reading as 0xFF on the "
                       "device."));
    parser.addOptions({imageOption, skipBlankOption, addressOption});
    if (const auto done = parseArguments(parser, QStringLiteral("packets"), args))
        return *done;
    if (!parser.isSet(imageOption))
        return usageError(parser, QStringLiteral("packets"), QStringLiteral("packets needs --image FILE"));
    const BinaryAddress address = binaryAddress(parser, addressOption);
    if (!address.valid)
        return usageError(parser, QStringLiteral("packets"), binaryAddressProblem());

    ConsoleSink sink;
    const bool done = reportFailures(sink, tag::error, [&] {
        Listing listing;
        checkBinaryAddressUsed({parser.value(imageOption)}, address.address);
        forEachImagePacket(imageSource(parser.value(imageOption), address.address), parser.isSet(skipBlankOption),
                           [&](const BslPacket& packet) { listing.add(packet); });
        listing.finish();
    });
    return done ? 0 : 1;
}

}  // namespace pellidor::cli
