#pragma once
// --address ADDR of convert, packets and download: where the first byte of a raw binary image goes.
// Raw binary carries no address and tells no format; an image whose content tells its format
// carries its own addresses and does not take it.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <optional>

namespace pellidor::cli {

QCommandLineOption binaryAddressOption(const QString& help);

struct BinaryAddress {
    bool valid = true;               // false: the option holds no address (a usage error)
    std::optional<quint32> address;  // none without the option
};
BinaryAddress binaryAddress(const QCommandLineParser& parser, const QCommandLineOption& option);

// The usage error's text for an option that holds no address.
QString binaryAddressProblem();

// Throws Error when an address is given and every image tells its own format, so none would be
// read as raw binary at it.
void checkBinaryAddressUsed(const QStringList& images, const std::optional<quint32>& address);

}  // namespace pellidor::cli
