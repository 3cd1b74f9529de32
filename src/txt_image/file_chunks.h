#pragma once
// An image file (txt_image/image_file.h) read on from its first byte, for the readers of the
// formats other than TXT: its bytes a chunk at a time, or the lines of a text format (Intel HEX,
// S-record), so that memory does not grow with the file.

#include "txt_image/image_file.h"

#include <QByteArrayView>

#include <functional>

namespace pellidor {

// Every byte of the file from its start, a chunk at a time, each valid during the call.
void forEachChunk(ImageFile& file, const std::function<void(QByteArrayView chunk)>& chunk);

// Every line of the file from its start, without its line break, numbered from 1; CR LF, LF and a
// lone CR each end a line, and a final line break gives no empty line after it.
void forEachLine(ImageFile& file, const std::function<void(QByteArrayView line, qsizetype number)>& line);

}  // namespace pellidor
