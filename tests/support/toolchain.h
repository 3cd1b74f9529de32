#pragma once
// Images that binutils writes, for the image format tests: objcopy reads and writes Intel HEX,
// S-record, binary and ELF independently of the program, and the ARM assembler and linker build a
// real Cortex-M ELF. ./test.sh installs them; a test without them is skipped.

#include "support/image_test_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// The ELF that the ARM assembler and linker make of `source` with the linker script `script`, named
// name.elf among the files; an empty text after a failure of the tools.
inline QString linkedElf(const ScratchFiles& files, const QString& name, const QString& source, const QString& script)
{
    const QString object = files.path() + "/" + name + ".o";
    const QString elf = files.path() + "/" + name + ".elf";
    if (!runTool("arm-none-eabi-as", {"-o", object, source}) || !runTool("arm-none-eabi-ld", {"-T", script, "-o", elf, object}))
        return {};
    return elf;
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
    return linkedElf(files, name, source, script);
}

// A Cortex-M image whose fast code runs from ITCM at address 0 and is loaded into flash at
// flash + 0x100, after the vector table and code at `flash`: its segment comes first among the
// program headers (as its virtual address is the lower), though its physical address is the
// higher. Returns the ELF's path, or an empty text after a failure of the tools.
inline QString itcmElf(const ScratchFiles& files, const QString& name, quint32 flash)
{
    const QString source = files.write(name + ".s", QByteArray(R"(
        .syntax unified
        .cpu cortex-m4
        .thumb
        .section .isr_vector, "a"
        .word 0x20001000
        .word reset + 1
        .text
        .thumb_func
    reset:
        bl fast
        b reset
        .section .itcm, "ax"
        .thumb_func
    fast:
        adds r0, r0, #1
        bx lr
        .ascii "code that runs from ITCM"
    )"));
    const QString script = files.write(name + ".ld", QStringLiteral(R"(
        MEMORY {
            ITCM (rwx) : ORIGIN = 0x0, LENGTH = 16K
            FLASH (rx) : ORIGIN = 0x%1, LENGTH = 64K
        }
        PHDRS { itcm PT_LOAD; flash PT_LOAD; }
        SECTIONS {
            .isr_vector : { KEEP(*(.isr_vector)) } > FLASH :flash
            .text : { *(.text*) } > FLASH :flash
            .itcm : AT(0x%2) { *(.itcm*) } > ITCM :itcm
        }
    )").arg(flash, 0, 16).arg(flash + 0x100, 0, 16).toLatin1());
    return linkedElf(files, name, source, script);
}

}  // namespace pellidor::test
