#pragma once
// An image in any format read whole into its blocks, for the converter: each a run of data lines
// that follow one another in memory, as the image reader hands them on (txt_image/image_sink.h),
// so a block's last line is filled with 0xFF to 16 bytes as a download writes it.

#include "txt_image/image_blocks.h"
#include "txt_image/image_formats.h"
#include "txt_image/image_outline.h"

#include <vector>

namespace pellidor {

struct ImageContents {
    ImageOutline outline;
    std::vector<ImageBlock> blocks;  // in address order for a format of blocks of bytes, in file order for a
                                     // TXT image; ImageBlock::line is 0
};

// Throws Error as the image's reader does, for an image without its end line, and for one that a
// download refuses for its lines (txt_image/image_check.h: no start address, no first data line,
// bytes written twice, data past the address space), with the same messages.
ImageContents readImageContents(const ImageSource& image);

}  // namespace pellidor
