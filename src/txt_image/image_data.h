#pragma once
// What the readers of the formats that hold bytes rather than lines (Intel HEX, S-record, ELF, raw
// binary) hand on as they read, without keeping it: pieces of data at their addresses, a record's
// bytes or a chunk of an ELF segment, each named by where it stands in its file. They are put
// together into blocks by txt_image/block_assembly.h.

#include <QtGlobal>

namespace pellidor {

// Where a piece stands in its file: a text record's line (from 1) or an ELF segment's index (from 0).
using Origin = qsizetype;

class PieceSink {
public:
    virtual ~PieceSink() = default;
    // `count` bytes at `address`, valid during the call; address + count lies inside the 32-bit
    // address space (the readers see to it).
    virtual void piece(quint32 address, const quint8* bytes, qsizetype count, Origin origin) = 0;
};

}  // namespace pellidor
