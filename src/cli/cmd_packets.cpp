// pellidor-cli packets: what a download would send for an image, without a device. First the
// range-erase packet for the image's start and end, then each program packet in sending order;
// one packet a line, as two upper-case hexadecimal digits a byte separated by blanks.
#include "cli/commands.h"
#include "cli/stdout_sink.h"
#include "download/bsl_pack.h"
#include "download/get_files.h"

#include <QCommandLineParser>
#include <cstdio>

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
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help."));
    const QCommandLineOption imageOption(QStringLiteral("image"), QStringLiteral("The TXT image file."),
                                         QStringLiteral("FILE"));
    parser.addOption(helpOption);
    parser.addOption(imageOption);
    const QString help = QStringLiteral("usage: pellidor-cli packets --image FILE\n");

    if (!parser.parse(QStringList{QStringLiteral("pellidor-cli packets")} + args))
        return usageError(parser.errorText(), help);
    if (parser.isSet(helpOption)) {
        const QString options = parser.helpText();
        std::fputs((help + options.mid(options.indexOf(u'\n'))).toUtf8().constData(), stdout);
        return 0;
    }
    if (!parser.isSet(imageOption))
        return usageError(QStringLiteral("packets needs --image FILE"), help);
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first()),
                          help);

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
