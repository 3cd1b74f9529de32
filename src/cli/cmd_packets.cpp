// pellidor-cli packets: what a download would send for an image, without a device. First the
// range-erase packet for the image's start and end, then each program packet in sending order;
// one packet a line, as two upper-case hexadecimal digits a byte separated by blanks.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "download/bsl_pack.h"
#include "download/get_files.h"


namespace pellidor::cli {

namespace {

QString packetLine(const BslPacket& packet)
{
    return QString::fromLatin1(packet.toHex(' ').toUpper()) + u'\n';
}

}  // namespace

int packets(const QStringList& args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Print the packets a download would send for an image: the range erase, "
                       "then every program packet in sending order."));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("The TXT image file."),
                                         QStringLiteral("FILE"));
    parser.addOption(imageOption);
    if (const auto done = parseArguments(parser, QStringLiteral("packets"), args))
        return *done;
    if (!parser.isSet(imageOption))
        return usageError(QStringLiteral("packets needs --image FILE"), parser.helpText());

    StdoutSink sink;
    const bool done = reportFailures(sink, tag::error, [&] {
        Get_files files;
        const BSL_Pack pack;
        const TxtImage image = files.get_firmware(parser.value(imageOption));
        const BslPacket erase = pack.range_erase_pack(files.get_app_start(image), files.get_app_end(image));
        const QList<BslPacket> program = pack.firmware_pack(image);
        QString text = packetLine(erase);
        for (const BslPacket& packet : program)
            text += packetLine(packet);
        sink.log(text);
    });
    return done ? 0 : 1;
}

}  // namespace pellidor::cli
