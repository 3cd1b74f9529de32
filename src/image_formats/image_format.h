#pragma once
// The formats of an application image and how a file tells its own: ELF's magic number, ":" for
// Intel HEX, "S" and a digit for S-record, "@" for TXT. A raw binary tells nothing; it is read only
// when its address is given.

#include "common/error.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace pellidor {

enum class ImageFormat { Txt, IntelHex, SRecord, Elf, Binary };

// "TXT", "Intel HEX", "S-record", "ELF", "binary": as log lines name them.
QString formatName(ImageFormat format);

// The format that a file beginning with `head` is in; none when the bytes tell none.
std::optional<ImageFormat> formatOf(QByteArrayView head);

// The refusal of a file whose content tells no format, quoting its first line (of the bytes in
// `head`) as bad image lines are quoted.
Error unknownFormat(const QString& path, QByteArrayView head);

}  // namespace pellidor
