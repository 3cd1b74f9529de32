#pragma once
// ELF, as compilers and linkers write it: read with libelf. Only 32-bit little-endian files are
// read. Their loadable segments (PT_LOAD) that hold file contents give the image: each segment's
// file contents at its physical address (where it is loaded into flash; a segment's zero-filled
// tail beyond its file contents is not written), the segments in the order of those addresses,
// whatever the order of the program headers. The contents are read from the file as they are
// handed on, a chunk at a time, never copied whole. A 64-bit or big-endian file, a file with no
// loadable data, a segment whose contents lie outside the file, or one that reaches the non-main
// flash (0x41C00000) and up is refused, naming the segment by its index (from 0, as readelf
// lists the program headers).

#include "txt_image/image_data.h"
#include "txt_image/image_file.h"
#include "txt_image/image_sink.h"

#include <QByteArrayView>
#include <QString>

namespace pellidor {

// Where the non-main flash begins: no application image's segment reaches it.
inline constexpr quint64 kElfSegmentLimit = 0x41C00000;

// A file that begins with ELF's magic number.
bool isElf(QByteArrayView head);
// The loadable segments' contents as pieces, each named by its segment's index, segment after
// segment by physical address.
void readElf(const QString& path, PieceSink& sink);
// The table's row (txt_image/image_formats.h): the segments put together into blocks
// (txt_image/block_assembly.h), handed on as the TXT image of the same bytes. The file is read
// again by its path, where the segments lie.
void readElfImage(ImageFile& file, FirmwareOrder& out);

// "app.elf segment 2"
QString segmentPlace(const QString& path, qsizetype index);

}  // namespace pellidor
