#include "bootloader/reply_codes.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

struct Case {
    const char* reply;
    bool verdict;
    const char* line;
    QByteArray sent = {};  // the secret the exchange sent: an unknown code that is one of its bytes is masked
};

void expectDecodes(bool (*decode)(const QString&, LogSink&, QByteArrayView), const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        RecordingLogSink log;
        EXPECT_EQ(decode(QString::fromLatin1(c.reply), log, c.sent), c.verdict);
        const std::vector<LogLine> expected{{QString::fromUtf8(c.line) + "\n", c.verdict ? tag::normal : tag::error}};
        EXPECT_EQ(log.lines(), expected);
    }
}

TEST(ReplyCodes, AcknowledgementsDecodeToOneLineAndAVerdict)
{
    expectDecodes(check_pack, {
                                  {"00", true, "Send package successfully!"},
                                  {"51", false, "Error: Header incorrect!"},
                                  {"52", false, "Error: Checksum incorrect!"},
                                  {"56", false, "Error: Unknown baud rate!"},
                                  {"0A", false, "Error: Unknow ack error!0A"},  // compared as lowercase text
                                  {"57", false, "Error: Unknow ack error!57"},
                                  {"", false, "Error: Unknow ack error!"},
                                  {"57", false, "Error: Unknow ack error!<masked>", QByteArray::fromHex("a1 57 03")},
                                  {"58", false, "Error: Unknow ack error!58", QByteArray::fromHex("a1 57 03")},
                                  {"52", false, "Error: Checksum incorrect!", QByteArray::fromHex("52")},
                              });
}

TEST(ReplyCodes, StatusesDecodeToOneLineAndAVerdict)
{
    expectDecodes(check_reponse, {
                                     {"00", true, "Operation success!"},
                                     {"01", false, "Error: flash program failed!"},
                                     {"04", false, "Error: BSL locked!!"},
                                     {"0b", false, "Error: Factory reset disabled!"},
                                     {"11", false, "Error: standalone verification invalid length!"},
                                     {"0B", false, "Error: Unknow error!0B"},
                                     {"03", false, "Error: Unknow error!03"},
                                     {"0", false, "Error: Unknow error!0"},
                                     {"", false, "Error: Unknow error!"},
                                     {"e9", false, "Error: Unknow error!<masked>", QByteArray::fromHex("7c03e9")},
                                 });
}

TEST(ReplyCodes, AnAcknowledgementIsNamedWithoutItsErrorPrefix)
{
    EXPECT_EQ(ackMeaning("52"), "Checksum incorrect!");
    EXPECT_EQ(ackMeaning("00"), "Send package successfully!");
    EXPECT_EQ(ackMeaning("ff"), "Unknow ack error!");
}

}  // namespace
}  // namespace pellidor
