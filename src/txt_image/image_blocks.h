#pragma once
// A TXT image read back as its address blocks: each "@" address line begins a block, and the data
// lines after it fill the block upward from that address. Reading ends at the "q" end line.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <vector>

namespace pellidor {

struct ImageBlock {
    quint32 address;
    QByteArray bytes;
    qsizetype line;  // the block's address line, from 1
};

struct ImageBlocks {
    std::vector<ImageBlock> blocks;  // in file order
    qsizetype endLine = 0;           // the "q" line, from 1; 0 when the image has none
    qsizetype textAfterEnd = 0;      // the first line after "q" that holds more than white space; 0 when none
};

// Reads the image at path. Throws Error naming the file and line for a file that cannot be read, an
// address or data line that does not read, or data before the first address line. A data line
// that does not read is named by its line and character, never quoted: these images hold passwords.
ImageBlocks readImageBlocks(const QString& path);

}  // namespace pellidor
