/*
 * Reads the --address option into an optional 32-bit address and refuses it when it would have no
 * effect. A caller first calls binaryAddress, answers valid == false with binaryAddressProblem's
 * text, and then hands the address and its images to checkBinaryAddressUsed.
 */
#include "cli/binary_address.h"

#include "common/error.h"
#include "txt_image/hex_text.h"
#include "txt_image/image_file.h"
#include "txt_image/image_formats.h"

#include <QFileInfo>

namespace pellidor::cli {

QCommandLineOption binaryAddressOption(const QString& help)
{
    return QCommandLineOption(QStringLiteral("address"), help, QStringLiteral("ADDR"));
}

BinaryAddress binaryAddress(const QCommandLineParser& parser, const QCommandLineOption& option)
{
    if (!parser.isSet(option))
        return {};
    // An unreadable value gives valid = false and no address; that differs from the absent option
    // above, which gives valid = true and no address.
    const auto address = hex::prefixedAddress(parser.value(option));
    return {address.has_value(), address};
}

QString binaryAddressProblem()
{
    return QStringLiteral("--address needs an address such as 0x12000");
}

void checkBinaryAddressUsed(const QStringList& images, const std::optional<quint32>& address)
{
    if (!address)
        return;
    QStringList told;
    for (const QString& image : images) {
        // What cannot be read twice (a pipe) is taken as raw binary unread.
        if (!QFileInfo(image).isFile())
            return;
        // A single image whose head tells no format justifies the address for the whole list, so
        // the loop returns there.
        const QString format = formatToldBy(ImageFile(image).head());
        if (format.isEmpty())
            return;
        told << QStringLiteral("%1 (%2)").arg(image, format);
    }
    throw Error(QStringLiteral("--address is for raw binary images, which carry no address; %1 %2")
                    .arg(told.join(QStringLiteral(", ")),
                         told.size() == 1 ? QStringLiteral("carries its own") : QStringLiteral("carry their own")));
}

}  // namespace pellidor::cli
