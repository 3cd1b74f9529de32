/*
 * Reads a TXT image file into blocks, one for each address line, holding the bytes of the data
 * lines that follow it. Malformed lines throw from image_lines, while text after the end line is
 * only recorded for the caller.
 */
#include "download/image_blocks.h"

#include "common/error.h"
#include "download/image_lines.h"
#include "download/text_lines.h"

namespace pellidor {

ImageBlocks readImageBlocks(const QString& path)
{
    const QStringList lines = readLines(path);
    ImageBlocks image;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const image_line::Place place{path, i + 1};
        // Line numbers start at 1, so a value above 0 means the end line has been met.
        if (image.endLine > 0) {
            if (!trimmedEnd(line).isEmpty()) {
                image.textAfterEnd = i + 1;
                break;
            }
            continue;
        }
        switch (image_line::kind(line)) {
        case image_line::Kind::Address:
            image.blocks.push_back({image_line::address(line, place), QByteArray(), i + 1});
            break;
        case image_line::Kind::Data: {
            const QByteArray bytes = image_line::bytes(line, place);
            // A blank line holds no bytes, so it may stand even before the first address line.
            if (bytes.isEmpty())
                break;
            if (image.blocks.empty())
                throw Error(QStringLiteral("%1 line %2: data before the first address line").arg(path).arg(i + 1));
            image.blocks.back().bytes += bytes;
            break;
        }
        case image_line::Kind::End:
            image.endLine = i + 1;
            break;
        }
    }
    return image;
}

}  // namespace pellidor
