// A board's download with blank lines left out, into the device stand-in whose slot holds old data:
// the slot then holds the image byte for byte, the bytes left out were erased and never programmed,
// the progress counts the packets sent, and what the download reports as written is the same as
// without skipping. Without skipping, the bytes on the wire are those of the line-by-line path.
#include "bootloader/bsl_pack.h"
#include "bootloader/image_packets.h"
#include "download/board_download.h"
#include "support/board_fixture.h"
#include "support/in_process_probe.h"
#include "txt_image/get_files.h"

#include <gtest/gtest.h>

#include <set>

namespace pellidor {
namespace {

constexpr quint32 kApp2 = 0x12000;

// Old data in the App2 slot, none of it 0xFF.
QByteArray oldSlotData()
{
    QByteArray bytes;
    for (int i = 0; i < 0x1000; ++i)
        bytes += char(0x30 + i % 0x80);
    return bytes;
}

// Every address the packets program.
std::set<quint64> programmedBy(const QList<BslPacket>& packets)
{
    std::set<quint64> addresses;
    for (const BslPacket& packet : packets) {
        const test::ProgramPacket program = test::readProgram(packet);
        for (qsizetype i = 0; i < program.data.size(); ++i)
            addresses.insert(program.address + quint64(i));
    }
    return addresses;
}

// What a download of the image sends, as the line-by-line path builds it: the status query twice
// (before the preparation and again before the download), the probe, the wake-up and the probe
// again, then the password, the erase, the program packets and the start packet.
QByteArray wireOfLineByLinePath(const QString& image, const QString& password)
{
    Get_files files;
    const BSL_Pack pack;
    const TxtImage lines = files.get_firmware(image);
    QByteArray wire = QByteArray("\x55\x55\x11\xAA\x11", 5) + pack.password_pack(files.get_password(password)) +
                      pack.range_erase_pack(files.get_app_start(lines), files.get_app_end(lines));
    for (const BslPacket& packet : pack.firmware_pack(lines))
        wire += packet;
    return wire + pack.start_app_pack();
}

TEST(SkipBlankDownload, LeavesTheBlankLinesErasedAndTheSlotHoldingTheImage)
{
    const struct {
        const char* name;
        const char* pattern;  // see test::patternImage
    } cases[] = {
        {"all blank but the first line", "d bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb"},
        {"a blank packet between two full ones", "d dddddddd bbbbbbbb dddddddd"},
        {"a blank run across a packet's edge", "d dddddd bbbb dddddd"},
        {"blank lines inside packets: one sent, two not", "d ddd b ddd bb ddd"},
        {"no blank line", "d ddddddddddddddddddddddddddddddddddddddd"},
        {"a blank last line", "d ddddddddd b"},
        {"a blank first line", "b dddddddddd"},
        {"empty and short lines of FF, a blank block after an address line", "d dd ese dd @12400 bbbbbbbb dd"},
    };
    const test::BoardFiles board;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::PatternImage image = test::patternImage(kApp2, c.pattern);
        const QString path = board.files.write("image.txt", image.text);
        std::optional<ImageSummary> writtenInFull;
        for (const bool skipBlank : {false, true}) {
            SCOPED_TRACE(skipBlank ? "skipping blank lines" : "sending every line");
            test::InProcessProbe probe(test::boardConfig());
            ASSERT_EQ(probe.device.flash().program(kApp2, oldSlotData()), 0);
            UART_send uart;
            probe.attach(uart);
            DownloadPlan plan{{path}, board.password};
            plan.skipBlank = skipBlank;
            BoardMemoryInMemory memory;
            test::InstantClock clock;
            RecordingLogSink log;
            std::vector<std::pair<int, int>> progress;
            const BoardOutcome outcome =
                downloadBoard({uart, memory, clock, log, {}, [&](int done, int total) { progress.emplace_back(done, total); }},
                              plan);
            ASSERT_TRUE(outcome.succeeded) << log.text().toStdString();

            const devsim::FlashModel& flash = probe.device.flash();
            EXPECT_EQ(flash.read(kApp2, static_cast<int>(image.flash.size())).toHex(), image.flash.toHex());
            // A byte is programmed exactly when a packet sent carries it; the others were erased.
            const QList<BslPacket> sent = readImagePackets(path, skipBlank).program;
            const std::set<quint64> programmed = programmedBy(sent);
            for (quint32 address = kApp2; address < kApp2 + image.flash.size(); ++address)
                ASSERT_EQ(flash.programmed(address), programmed.count(address) == 1) << "0x" << std::hex << address;
            if (!skipBlank) {
                EXPECT_EQ(probe.device.received().toHex(), wireOfLineByLinePath(path, board.password).toHex());
                EXPECT_FALSE(log.text().contains("blank"));
            } else {
                EXPECT_TRUE(log.text().contains(QStringLiteral("Skipping blank lines: %1 of the image's %2 bytes")
                                                    .arg(writtenInFull->size - qint64(programmed.size()))
                                                    .arg(writtenInFull->size)))
                    << log.text().toStdString();
            }
            // The progress starts at the erase and counts the packets that go out.
            ASSERT_FALSE(sent.isEmpty());
            ASSERT_EQ(progress.size(), size_t(sent.size()) + 1);
            EXPECT_EQ(progress.front(), std::make_pair(0, int(sent.size())));
            EXPECT_EQ(progress.back(), std::make_pair(int(sent.size()), int(sent.size())));
            ASSERT_TRUE(outcome.written);
            if (skipBlank) {
                EXPECT_EQ(outcome.written->size, writtenInFull->size);
                EXPECT_EQ(outcome.written->crc32, writtenInFull->crc32);
            }
            writtenInFull = outcome.written;
        }
    }
}

}  // namespace
}  // namespace pellidor
