#pragma once
// Reading an application image in any format the program knows, the format told by the content
// (image_format.h): the one place that picks the reader. Every format but TXT hands on pieces,
// put together into blocks by block_assembly.h.

#include "image_formats/image_data.h"
#include "image_formats/image_outline.h"
#include "txt_image/image_blocks.h"

#include <QString>

#include <optional>
#include <vector>

namespace pellidor {

// Reads the image at path and hands its blocks to sink as they come; returns its outline. A file
// whose content tells no format is read as raw binary at binaryAddress when that is given (a file
// that tells its format does not use it), and refused otherwise. Throws Error naming the file, and
// the line or segment, where the image does not read.
ImageOutline readImage(const QString& path, BlockSink& sink, std::optional<quint32> binaryAddress = {});

// The same, each block kept whole (empty ones left out), in file order, put together by the rules
// of block_assembly.h whatever the format (a TXT image's data lines filled to 16 bytes as a
// download fills them).
struct ImageContents {
    ImageOutline outline;
    std::vector<ImageBlock> blocks;
};
ImageContents readImageContents(const QString& path, std::optional<quint32> binaryAddress = {});

}  // namespace pellidor
