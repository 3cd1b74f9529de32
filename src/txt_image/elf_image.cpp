/*
 * Reads the loadable segments of a 32-bit little-endian ELF file and hands on their bytes in the
 * order of their physical addresses. readElfImage() ties readElf() to assembleImage(); the index
 * of the program header goes along with each piece as its origin and comes back to segmentPlace()
 * when a refusal has to name it. libelf reads the headers through the same handle from which QFile
 * then reads the contents. Each segment is checked just before it is read, so earlier ones may
 * already have been handed on when a later one is refused.
 */
#include "txt_image/elf_image.h"

#include "common/error.h"
#include "txt_image/block_assembly.h"
#include "txt_image/hex_text.h"

#include <QFile>
#include <QFileInfo>

#include <gelf.h>
#include <libelf.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pellidor {

namespace {

// The buffer's size, which bounds the memory used here however large a segment is.
constexpr qint64 kChunkSize = 64 * 1024;

// Lets the unique_ptr end the libelf descriptor on every way out, throws included. readElf()
// declares it after the QFile, so it is ended while the handle is still open.
struct ElfEnd {
    void operator()(Elf* elf) const { elf_end(elf); }
};

// What libelf says went wrong, or that the file is cut short or damaged where it says nothing.
QString libelfReason()
{
    // elf_errno() clears the error as it returns it, so it is called once and its result kept.
    const int error = elf_errno();
    const char* reason = error != 0 ? elf_errmsg(error) : nullptr;
    return reason ? QString::fromUtf8(reason) : QStringLiteral("it is cut short or damaged");
}

}  // namespace

bool isElf(QByteArrayView head)
{
    // Compares the four mark bytes only; a shorter head does not match, and class and byte order
    // are left to readElf().
    return head.startsWith(ELFMAG);
}

void readElfImage(ImageFile& file, FirmwareOrder& out)
{
    const QString& path = file.path();
    // Capturing the path by reference is enough, because assembleImage() uses both functions
    // before it returns.
    assembleImage(out, [&path](Origin index) { return segmentPlace(path, index); },
                  [&path](PieceSink& pieces) { readElf(path, pieces); });
}

QString segmentPlace(const QString& path, qsizetype index)
{
    return QStringLiteral("%1 segment %2").arg(path).arg(index);
}

void readElf(const QString& path, PieceSink& sink)
{
    // Segments are read by seeking to their offsets, in address order, which a pipe does not
    // allow.
    if (!QFileInfo(path).isFile())
        throw Error(QStringLiteral("%1 is an ELF image, which is read from a file, not from a pipe or device").arg(path));
    QFile file(path);
    // Unbuffered, because libelf moves the position of the same handle: QFile then holds no bytes
    // read ahead from another place.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
    // libelf requires this call before elf_begin(), which fails without it.
    if (elf_version(EV_CURRENT) == EV_NONE)
        throw Error(QStringLiteral("%1 cannot be read: libelf is out of date (%2)").arg(path, libelfReason()));
    // libelf reads the headers; the segments' contents are read below, a chunk at a time.
    const std::unique_ptr<Elf, ElfEnd> elf(elf_begin(file.handle(), ELF_C_READ, nullptr));
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF)
        throw Error(QStringLiteral("%1 begins with ELF's mark but does not read as an ELF file: %2").arg(path, libelfReason()));
    size_t identSize = 0;
    const char* ident = elf_getident(elf.get(), &identSize);
    if (!ident || identSize < EI_NIDENT)
        throw Error(QStringLiteral("%1 begins with ELF's mark but does not read as an ELF file: %2").arg(path, libelfReason()));
    // Has to come before elf32_getphdr(), which gives no headers for a file of another class.
    if (ident[EI_CLASS] != ELFCLASS32)
        throw Error(QStringLiteral("%1 is a %2 ELF file; only 32-bit ones are images of this device")
                        .arg(path, ident[EI_CLASS] == ELFCLASS64 ? QStringLiteral("64-bit") : QStringLiteral("non-32-bit")));
    if (ident[EI_DATA] != ELFDATA2LSB)
        throw Error(QStringLiteral("%1 is a %2 ELF file; only little-endian ones are images of this device")
                        .arg(path, ident[EI_DATA] == ELFDATA2MSB ? QStringLiteral("big-endian") : QStringLiteral("non-little-endian")));
    // No headers at all is not an error at this point: with a count of 0 the null pointer is
    // accepted, and the file is refused at the end for having no data.
    size_t count = 0;
    const Elf32_Phdr* headers = elf32_getphdr(elf.get());
    if (elf_getphdrnum(elf.get(), &count) != 0 || (count > 0 && !headers))
        throw Error(QStringLiteral("%1: its program headers do not read (%2)").arg(path, libelfReason()));
    const qint64 fileSize = file.size();
    // The loadable segments with contents in the order of their physical addresses, which is not
    // always the order of the program headers (a segment run from RAM or ITCM is listed by its
    // lower virtual address).
    std::vector<size_t> loadable;
    // A segment with no bytes in the file, such as one for zeroed RAM, has nothing to write and is
    // left out.
    for (size_t index = 0; index < count; ++index)
        if (headers[index].p_type == PT_LOAD && headers[index].p_filesz != 0)
            loadable.push_back(index);
    // Since pieces go out by rising address, segments that do not overlap never make the assembler
    // stop with PiecesOutOfOrder.
    std::stable_sort(loadable.begin(), loadable.end(),
                     [&](size_t a, size_t b) { return headers[a].p_paddr < headers[b].p_paddr; });
    bool anyData = false;
    QByteArray buffer(kChunkSize, Qt::Uninitialized);
    for (const size_t index : loadable) {
        const Elf32_Phdr& segment = headers[index];
        // The number is the index in the program header table, counted from 0, and not the place
        // in the sorted list.
        const QString place = segmentPlace(path, qsizetype(index));
        const quint64 start = segment.p_paddr;
        // The sum is made in 64 bits: 0x20 bytes at 0xFFFFFFF0 end at 0x100000010, where 32 bits
        // would give 0x10 and pass the limit. An end exactly at the limit is accepted.
        const quint64 end = start + segment.p_filesz;
        if (end > kElfSegmentLimit)
            throw Error(QStringLiteral("%1: its %2 bytes at %3 reach the non-main flash at %4 and up, where no "
                                       "application image is written")
                            .arg(place)
                            .arg(segment.p_filesz)
                            .arg(hex::addressText(start), hex::addressText(kElfSegmentLimit)));
        if (quint64(segment.p_offset) + segment.p_filesz > quint64(fileSize))
            throw Error(QStringLiteral("%1: its contents (%2 bytes from offset %3) run past the end of the file, "
                                       "which is cut short")
                            .arg(place)
                            .arg(segment.p_filesz)
                            .arg(hex::addressText(segment.p_offset)));
        if (!file.seek(segment.p_offset))
            throw Error(QStringLiteral("%1 cannot be read (%2)").arg(path, file.errorString()));
        // A segment of 150000 bytes goes out as pieces of 65536, 65536 and 18928 bytes, each
        // beginning where the last one ended, so they join into one block.
        for (quint64 done = 0; done < segment.p_filesz;) {
            const qint64 want = qint64(std::min<quint64>(kChunkSize, segment.p_filesz - done));
            const qint64 got = file.read(buffer.data(), want);
            // Covers both a failed read (-1) and a short one, which means that the file changed
            // after its size was taken.
            if (got != want)
                throw Error(QStringLiteral("%1 cannot be read (%2)")
                                .arg(path, got < 0 ? file.errorString() : QStringLiteral("the file got shorter")));
            // The next chunk overwrites the buffer, so the sink has to use or copy the bytes
            // before it returns.
            sink.piece(quint32(start + done), reinterpret_cast<const quint8*>(buffer.constData()), got, qsizetype(index));
            done += quint64(got);
        }
        anyData = true;
    }
    // Reached, for example, by an object file, which has sections but no program headers.
    if (!anyData)
        throw Error(QStringLiteral("%1 has no loadable data: no PT_LOAD segment with file contents").arg(path));
}

}  // namespace pellidor
