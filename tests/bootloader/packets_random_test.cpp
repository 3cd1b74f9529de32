// Random images and password files, good and broken, through the readers and the packet
// builder: a failure must be a pellidor::Error, never a crash or undefined behaviour, and what is
// built must be well-formed. The seed is fixed so that a failure can be replayed.
#include "bootloader/bsl_pack.h"
#include "common/error.h"
#include "support/random_text.h"
#include "support/image_test_support.h"
#include "txt_image/get_files.h"

#include <gtest/gtest.h>
#include <algorithm>

namespace pellidor {
namespace {

quint64 parseAddressText(const QString& text)
{
    return text.mid(2).toULongLong(nullptr, 16);
}

// What the packets of an accepted image must satisfy.
void checkPackets(const TxtImage& image, const QList<BslPacket>& packets, const QString& start, const QString& end)
{
    ASSERT_GE(packets.size(), 2);
    quint64 highest = 0;
    qsizetype total = 0;
    for (const BslPacket& packet : packets) {
        const test::ProgramPacket program = test::readProgram(packet);
        EXPECT_LE(program.data.size(), 128);
        total += program.data.size();
        if (!program.data.isEmpty())
            highest = std::max(highest, program.address + quint64(program.data.size()));
    }
    // Every byte of the data lines is sent once; the first line goes last, at the start.
    qsizetype lineBytes = 0;
    for (const QString& line : image)
        if (!line.startsWith(u'@') && !line.startsWith(u'q'))
            lineBytes += QByteArray::fromHex(line.toLatin1()).size();
    EXPECT_EQ(total, lineBytes);
    EXPECT_EQ(test::readProgram(packets.last()).address, parseAddressText(start));
    // The erase range reaches past the highest byte programmed.
    if (!end.isEmpty()) {
        EXPECT_EQ(parseAddressText(end), std::max(highest, parseAddressText(start)));
    }
}

TEST(RandomInput, ImagesEitherPackCleanlyOrFailWithAnError)
{
    test::RandomText random(20240601);
    test::ScratchFiles files;
    const BSL_Pack pack;
    int packed = 0;
    int refused = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray text = random.image();
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.toStdString());
        Get_files reader;
        try {
            const TxtImage image = reader.get_firmware(files.write(QStringLiteral("image%1.txt").arg(round), text));
            const QString start = reader.get_app_start(image);
            const QString end = reader.get_app_end(image);
            const BslPacket erase = pack.range_erase_pack(start, end);
            QByteArray payload;
            EXPECT_EQ(test::readFrame(erase, payload), 0x23);
            const QList<BslPacket> packets = pack.firmware_pack(image);
            checkPackets(image, packets, start, end);
            ++packed;
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            ++refused;
        }
        if (testing::Test::HasFailure())
            break;
    }
    // The inputs reach both the packets and the refusals.
    EXPECT_GT(packed, rounds / 10);
    EXPECT_GT(refused, rounds / 10);
}

TEST(RandomInput, PasswordFilesGiveThirtyTwoBytesNothingOrAnError)
{
    test::RandomText random(7);
    test::ScratchFiles files;
    int found = 0;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round) {
        const QByteArray text = random.passwordFile();
        SCOPED_TRACE(testing::Message() << "round " << round << ": " << text.toStdString());
        Get_files reader;
        try {
            const QByteArray password = reader.get_password(files.write(QStringLiteral("password%1.txt").arg(round), text));
            EXPECT_TRUE(password.isEmpty() || password.size() == 32);
            EXPECT_EQ(reader.password1, password);
            if (!password.isEmpty()) {
                ++found;
                EXPECT_EQ(BSL_Pack().password_pack(password).size(), 40);
            }
        } catch (const Error& e) {
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_TRUE(reader.password1.isEmpty());
        }
        if (testing::Test::HasFailure())
            break;
    }
    EXPECT_GT(found, 0);
}

}  // namespace
}  // namespace pellidor
