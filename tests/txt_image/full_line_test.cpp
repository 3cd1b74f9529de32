// The fast path for full data lines against the plain decoder that reads every other line: where
// the fast path takes a line it finds the plain decoder's bytes and end, and it takes the full lines
// as application images write them.
#include "support/image_test_support.h"
#include "txt_image/hex_text.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

// A full line as application images write it, "00 01 ... 0F " and its line break.
QByteArray written(int first, const char* lineBreak = "\n")
{
    QByteArray line = test::fullLine(first).toLatin1();
    line.chop(1);
    return line + lineBreak;
}

// The line with its character at `at` replaced.
QByteArray with(QByteArray line, int at, char c)
{
    line[at] = c;
    return line;
}

TEST(FullLine, FastPathAgreesWithThePlainDecoder)
{
    const QByteArray full = written(0xA0);
    const QByteArray lastBlankless = full.left(47) + "\n";
    const struct {
        const char* name;
        QByteArray line;
        bool fast;  // whether the fast path takes it
    } cases[] = {
        {"a full line", full, true},
        {"a full line, CR LF", written(0x10, "\r\n"), true},
        {"a full line, lone CR", written(0x10, "\r"), true},
        {"without the blank after the 16th byte", lastBlankless, true},
        {"without the blank, CR", full.left(47) + "\r" + QByteArray(4, 'x'), true},
        {"lowercase and uppercase digits", QByteArray("ab CD eF 0a 9B fF 00 99 AA bb Cc dD eE Ff 12 34 \n"), true},
        {"every digit", QByteArray("01 23 45 67 89 AB CD EF ab cd ef 10 32 54 76 98 \n"), true},
        {"two blanks after the 16th byte", full.left(48) + " \n", false},
        {"a tab after the 16th byte", with(full, 47, '\t'), false},
        {"a tab between bytes", with(full, 5, '\t'), false},
        {"two blanks between bytes", full.left(5) + " " + full.mid(5, 43) + "\n", false},
        {"a G", with(full, 3, 'G'), false},
        {"a g", with(full, 46, 'g'), false},
        {"a colon (after 9)", with(full, 0, ':'), false},
        {"a slash (before 0)", with(full, 1, '/'), false},
        {"an at sign (before A)", with(full, 4, '@'), false},
        {"a backquote (before a)", with(full, 6, '`'), false},
        {"a byte above 0x7F", with(full, 9, char(0xC1)), false},
        {"a byte 0xE1 (a with its top bit)", with(full, 10, char(0xE1)), false},
        {"a NUL", with(full, 12, '\0'), false},
        {"a digit where a blank stands", with(full, 2, '0'), false},
        {"a line break inside", with(full, 20, '\n'), false},
        {"17 bytes", full.left(48) + "00 \n", false},
        {"16 bytes and more after the blank", full.left(48) + "x\n", false},
        {"15 bytes", full.left(45) + "\n" + QByteArray(8, 'x'), false},
        {"a byte of three digits", full.left(47) + "0 \n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = c.line;
        text.append(QByteArray(64, 'z'));  // room to read past the line, as a file's chunk has
        quint8 fast[16] = {};
        const qsizetype length = hex::fullLine(text.constData(), fast);
        EXPECT_EQ(length != 0, c.fast);
        EXPECT_EQ(hex::fullLine(text.constData(), nullptr), length);
        quint8 plain[128] = {};
        const hex::Scan read = hex::spacedBytesToBreak(text, plain, 128);
        if (length == 0)
            continue;
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.count, 16);
        EXPECT_EQ(read.end, length);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(fast), 16),
                  QByteArray(reinterpret_cast<const char*>(plain), 16));
    }
}

// Every character in every place of a full line: the fast path takes the line only where the plain
// decoder reads 16 bytes from it to the same end, and finds the same bytes.
TEST(FullLine, NoCharacterAnywhereMakesTheFastPathDifferFromThePlainDecoder)
{
    const QByteArray full = written(0x3C) + QByteArray(16, 'z');
    for (int at = 0; at < 49; ++at) {
        for (int c = 0; c < 256; ++c) {
            const QByteArray text = with(full, at, static_cast<char>(c));
            quint8 fast[16];
            const qsizetype length = hex::fullLine(text.constData(), fast);
            if (length == 0)
                continue;
            quint8 plain[128];
            const hex::Scan read = hex::spacedBytesToBreak(text, plain, 128);
            ASSERT_TRUE(read.ok() && read.count == 16 && read.end == length) << "character " << c << " at " << at;
            ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(fast), 16), QByteArray(reinterpret_cast<const char*>(plain), 16))
                << "character " << c << " at " << at;
        }
    }
}

}  // namespace
}  // namespace pellidor
