// The wire trace of a whole board run (status query, download, confirmation): every exchange decoded,
// and the password in no form.
#include "bootloader/bsl_pack.h"
#include "bootloader/crc32.h"
#include "download/board_download.h"
#include "download/protocol_trace.h"
#include "support/board_fixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace pellidor {
namespace {

QStringList tracedRun(devsim::Device& device, const DownloadPlan& plan)
{
    test::FakeClock clock;
    auto ports = std::make_shared<devsim::DevicePorts>(clock);
    ports->add(QStringLiteral("board"), device);
    QStringList trace;
    QElapsedTimer started;
    started.start();
    const auto writer = [&](const QString& line) { trace << line; };
    const UART_send uart(FixedPortLister::probeAt(QStringLiteral("board")),
                         std::make_shared<TracingOpener>(ports, protocolDecoder, writer, started));
    RecordingLogSink log;
    BoardMemoryInMemory memory;
    EXPECT_TRUE(downloadBoard({uart, memory, clock, log}, plan).succeeded) << log.text().toStdString();
    return trace;
}

TEST(Trace, DecodesEveryExchangeOfABoardRun)
{
    const test::BoardFiles files;
    devsim::Device device(test::boardConfig());
    const QStringList trace = tracedRun(device, {{files.app2}, files.password, true, 2000});

    static const QRegularExpression form(QStringLiteral(R"(^ *\d+ ms (->|<-) (\(nothing\)|[0-9A-F]{2}( [0-9A-F]{2})*.*) \| \S.*$)"));
    for (const QString& line : trace)
        EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();

    // In this order, with other lines between them.
    const QStringList expected = {
        "-> 55 | status query",
        "<- 51 01 00 40 00 01 20 00 | status reply: App1 runs",
        "-> 11 | probe",
        "<- 22 | application answers",
        "-> AA | wake-up",
        "<- BB | wake-up accepted",
        "-> 11 | probe",
        "<- 51 | bootloader answers",
        "-> 80 21 00 21 <32 bytes masked> <CRC masked> | password",
        "<- 00 | ack 00",
        "| status 00",
        "-> 80 09 00 23 00 20 01 00 80 22 01 00 FA AA E0 69 | erase 0x12000..0x12280",
        "| program at 0x12010 with 128 bytes",
        "| program at 0x12210 with 112 bytes",
        "| program at 0x12000 with 16 bytes",
        "| start",
        "<- 00 | ack 00",
        "-> 55 | status query",
        "<- 51 02 00 40 00 01 20 00 | status reply: App2 runs",
    };
    qsizetype at = 0;
    for (const QString& part : expected) {
        while (at < trace.size() && !trace[at].contains(part))
            ++at;
        ASSERT_LT(at, trace.size()) << "not found in order: " << part.toStdString() << "\n"
                                    << trace.join('\n').toStdString();
        ++at;
    }
}

TEST(Trace, HoldsThePasswordInNoForm)
{
    const test::BoardFiles files;
    devsim::Device device(test::boardConfig());
    const QByteArray text = tracedRun(device, {{files.app2}, files.password, false, 0}).join('\n').toUtf8();

    const QByteArray password = test::boardPassword();
    QByteArray crc(4, '\0');
    qToLittleEndian(crc32(char(0x21) + password), crc.data());
    // Every four bytes in a row of the password, and its packet's CRC: raw, as hex digits and as
    // spaced hex pairs, in either case.
    QList<QByteArray> secrets{crc};
    for (int i = 0; i + 4 <= password.size(); ++i)
        secrets << password.mid(i, 4);
    for (const QByteArray& secret : secrets) {
        for (const QByteArray& form : {secret, secret.toHex(), secret.toHex().toUpper(), secret.toHex(' '),
                                       secret.toHex(' ').toUpper()}) {
            EXPECT_FALSE(text.contains(form)) << form.toStdString();
        }
    }
    EXPECT_TRUE(text.contains("<32 bytes masked> <CRC masked> | password"));
}

// A loop-back cable: every byte written comes back.
class EchoLink : public Link {
public:
    void write(const QByteArray& bytes) override { line_ += bytes; }
    QByteArray read(int n, int) override
    {
        const QByteArray got = line_.left(n);
        line_.remove(0, got.size());
        return got;
    }

private:
    QByteArray line_;
};

// Every four bytes in a row of the password, raw and as hex in either case, spaced or not.
QList<QByteArray> passwordForms(const QByteArray& password)
{
    QList<QByteArray> forms;
    for (int i = 0; i + 4 <= password.size(); ++i) {
        const QByteArray run = password.mid(i, 4);
        forms << run << run.toHex() << run.toHex().toUpper() << run.toHex(' ') << run.toHex(' ').toUpper();
    }
    return forms;
}

TEST(Trace, MasksThePasswordWhereverItComesBackAndWhateverIsSent)
{
    const QByteArray password = test::boardPassword();
    QStringList lines;
    QElapsedTimer started;
    started.start();
    TraceLink link(std::make_unique<EchoLink>(), protocolDecoder(), [&](const QString& line) { lines << line; }, started);

    // The password packet comes back cut as the download reads it; then raw bytes with a run of it.
    link.write(BSL_Pack().password_pack(password));
    link.read(1, 500);
    link.read(9, 500);
    link.read(64, 500);
    link.write(QByteArray::fromHex("0102") + password.mid(10, 5) + QByteArray::fromHex("0304"));
    link.read(64, 500);

    const QByteArray text = lines.join('\n').toUtf8();
    for (const QByteArray& form : passwordForms(password))
        EXPECT_FALSE(text.contains(form)) << form.toHex().toStdString() << "\n" << text.toStdString();
    // What is no run of the password stays readable.
    EXPECT_TRUE(text.contains("-> 01 02 <5 bytes masked> 03 04 |")) << text.toStdString();
    EXPECT_TRUE(text.contains("<- 01 02 <5 bytes masked> 03 04 |")) << text.toStdString();
}

}  // namespace
}  // namespace pellidor
