#pragma once
// Images in every format for the format tests: written by the program's own writers and by
// binutils (objcopy, and the ARM assembler and linker for a real Cortex-M ELF), which read and
// write these formats independently of the program.

#include "txt_image/image_contents.h"
#include "txt_image/raw_binary.h"
#include "support/image_test_support.h"
#include "support/test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <vector>

namespace pellidor::test {

// Runs a tool; its exit code, or a failure that names it and what it printed.
inline ::testing::AssertionResult runTool(const QString& program, const QStringList& args,
                                          const QString& workingDirectory = {})
{
    QProcess tool;
    tool.setWorkingDirectory(workingDirectory);
    tool.start(program, args);
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << " " << args.join(' ').toStdString() << ": "
                                             << tool.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// Whether every tool is on the PATH; the test skips otherwise (./test.sh installs them).
inline QString missingTool(const QStringList& programs)
{
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty())
            return program;
    return {};
}

#define PELLIDOR_NEEDS_TOOLS(...)                                                                                      \
    if (const QString missing = ::pellidor::test::missingTool({__VA_ARGS__}); !missing.isEmpty())                      \
    GTEST_SKIP() << missing.toStdString() << " is not installed"

// Blocks as plain pairs, for comparing and printing.
struct Block {
    quint32 address;
    QByteArray bytes;
    bool operator==(const Block&) const = default;
};
inline void PrintTo(const Block& block, std::ostream* os)
{
    *os << "{0x" << std::hex << block.address << std::dec << ", " << block.bytes.size() << " bytes: "
        << block.bytes.left(20).toHex(' ').toStdString() << (block.bytes.size() > 20 ? " …" : "") << "}";
}

inline std::vector<Block> plainBlocks(const std::vector<ImageBlock>& blocks)
{
    std::vector<Block> plain;
    for (const ImageBlock& block : blocks)
        plain.push_back({block.address, block.bytes});
    return plain;
}

inline std::vector<ImageBlock> imageBlocks(const std::vector<Block>& blocks)
{
    std::vector<ImageBlock> image;
    for (const Block& block : blocks)
        image.push_back({block.address, block.bytes, 0});
    return image;
}

// The image at path (raw binary at binaryAddress when given) read as the program reads images.
inline ImageContents contentsOf(const QString& path, std::optional<quint32> binaryAddress = {})
{
    return readImageContents(binaryAddress ? binaryImage(path, *binaryAddress) : ImageSource(path));
}

inline std::vector<Block> blocksOf(const QString& path, std::optional<quint32> binaryAddress = {})
{
    return plainBlocks(contentsOf(path, binaryAddress).blocks);
}

// The blocks as a download writes them and the readers hand them on: each last line filled with
// 0xFF to 16 bytes.
inline std::vector<Block> filled(std::vector<Block> blocks)
{
    for (Block& block : blocks)
        block.bytes.append((16 - block.bytes.size() % 16) % 16, char(0xFF));
    return blocks;
}

// Bytes that count up from `first`, none 0xFF.
inline QByteArray countingBytes(int count, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((first + i) % 0xFF));
    return bytes;
}

// A Cortex-M image built from a few lines of assembly: the vector table and code in flash at
// `flash`, and initialised data that runs from RAM at 0x20000000 but is loaded into flash after
// the code (its physical address), so the ELF has two loadable segments whose virtual and
// physical addresses differ in the second. Returns the ELF's path, or an empty text after a
// failure of the tools.
inline QString cortexMElf(const ScratchFiles& files, const QString& name, quint32 flash)
{
    const QString source = files.write(name + ".s", QByteArray(R"(
        .syntax unified
        .cpu cortex-m0
        .thumb
        .section .isr_vector, "a"
        .word 0x20001000
        .word reset + 1
        .text
        .thumb_func
    reset:
        ldr r0, =value
        ldr r1, [r0]
        adds r1, r1, #1
        str r1, [r0]
        b reset
        .data
    value:
        .word 0x12345678
        .ascii "initialised data in RAM, loaded from flash"
    )"));
    const QString script = files.write(name + ".ld", QStringLiteral(R"(
        MEMORY {
            FLASH (rx) : ORIGIN = 0x%1, LENGTH = 64K
            RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
        }
        SECTIONS {
            .isr_vector : { KEEP(*(.isr_vector)) } > FLASH
            .text : { *(.text*) } > FLASH
            .data : { *(.data*) } > RAM AT > FLASH
            .bss : { *(.bss*) } > RAM
        }
    )").arg(flash, 0, 16).toLatin1());
    const QString object = files.path() + "/" + name + ".o";
    const QString elf = files.path() + "/" + name + ".elf";
    if (!runTool("arm-none-eabi-as", {"-o", object, source}) || !runTool("arm-none-eabi-ld", {"-T", script, "-o", elf, object}))
        return {};
    return elf;
}

}  // namespace pellidor::test
