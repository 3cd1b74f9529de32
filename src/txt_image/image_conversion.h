#pragma once
// The converter's outputs: an image's blocks written as a TXT image (laid out as application
// images are, so that the TXT reader reads back the same bytes), Intel HEX, S-record, raw binary
// or a C header. The one table of output formats, by the names the command line gives them.

#include "txt_image/image_blocks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pellidor {

enum class OutputFormat { Txt, IntelHex, SRecord, Binary, Header };

// "txt", "hex", "srec", "bin", "header"
QStringList outputFormatNames();
std::optional<OutputFormat> outputFormatNamed(const QString& name);

struct Conversion {
    QByteArray content;
    QString note;  // what the reader of the output must know (where a binary goes, gaps filled); may be empty
};

// `name` names the image inside the output (S-record's header, the C header's tables: a C name
// there); `source` is the file the blocks were read from.
Conversion convertImage(const std::vector<ImageBlock>& blocks, OutputFormat to, const QString& name,
                        const QString& source);

// A TXT image of the blocks, in their order: an address line for each, its bytes 16 a line, "q".
QByteArray txtImageText(const std::vector<ImageBlock>& blocks);

}  // namespace pellidor
