#pragma once
// Raw binary: the bytes alone, which carry no address. Read only at an address given with it, the
// whole file one block. Written from one block as its bytes; from several, the bytes from the
// lowest address to the highest with every gap between blocks filled with 0xFF, which the writer
// says (a file larger than the program reads is refused).

#include "txt_image/image_blocks.h"
#include "txt_image/image_formats.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace pellidor {

// The file at path as raw binary whose first byte goes at `address`: an image source
// (txt_image/image_formats.h) read as the TXT image of the same bytes, named "binary image".
ImageSource binaryImage(const QString& path, quint32 address);

// The image at path in the format its content tells; with `binaryAddress`, a file whose content
// tells none (or that can be read only once, a pipe) is raw binary at that address.
ImageSource imageSource(const QString& path, std::optional<quint32> binaryAddress);

struct BinaryText {
    QByteArray content;
    quint32 address = 0;  // where the first byte goes
    qint64 gapBytes = 0;  // the bytes filled with 0xFF between blocks
};
BinaryText binaryText(const std::vector<ImageBlock>& blocks);

}  // namespace pellidor
