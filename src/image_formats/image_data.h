#pragma once
// What the readers of the formats hand on as they read, without keeping it: pieces of data at
// their addresses (a record's bytes, a chunk of an ELF segment), and, once those are put together
// (block_assembly.h), the image's blocks, each an address and the bytes that follow it.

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

class BlockSink {
public:
    virtual ~BlockSink() = default;
    // A block begins at `address`; the bytes handed on after it follow one another from there.
    virtual void block(quint32 address, Origin origin) = 0;
    virtual void bytes(const quint8* bytes, qsizetype count) = 0;
};

}  // namespace pellidor
