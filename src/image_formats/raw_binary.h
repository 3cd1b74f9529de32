#pragma once
// Raw binary: the bytes alone, which carry no address. Read only at an address given with it, the
// whole file one block. Written from one block as its bytes; from several, the bytes from the
// lowest address to the highest with every gap between blocks filled with 0xFF, which the writer
// says (a file larger than the program reads is refused).

#include "image_formats/image_data.h"
#include "image_formats/image_file.h"
#include "txt_image/image_blocks.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pellidor {

void readBinary(ImageFile& file, quint32 address, PieceSink& sink);

struct BinaryText {
    QByteArray content;
    quint32 address = 0;  // where the first byte goes
    qint64 gapBytes = 0;  // the bytes filled with 0xFF between blocks
};
BinaryText binaryText(const std::vector<ImageBlock>& blocks);

}  // namespace pellidor
