// The wire trace of a whole board run (status query, download, confirmation): every exchange decoded,
// and the password in no form.
#include "bootloader/bsl_pack.h"
#include "bootloader/crc32.h"
#include "download/board_download.h"
#include "download/download_session.h"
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

// The bytes the trace shows as received, read by a person across its lines: masked stretches are gaps.
QList<QByteArray> shownReceivedRuns(const QStringList& lines)
{
    QList<QByteArray> runs{{}};
    for (const QString& line : lines) {
        const qsizetype from = line.indexOf("<- ");
        if (from < 0)
            continue;
        for (const QString& token : line.mid(from + 3).section(" |", 0, 0).split(' ')) {
            bool ok = false;
            const uint value = token.toUInt(&ok, 16);
            if (ok && token.size() == 2)
                runs.last() += char(value);
            else if (!runs.last().isEmpty())
                runs.append(QByteArray());
        }
    }
    return runs;
}

// Replies as scripted, one a read, whatever is written.
class ScriptedReplies : public Link {
public:
    explicit ScriptedReplies(QList<QByteArray> replies) : replies_(std::move(replies)) {}
    void write(const QByteArray&) override {}
    QByteArray read(int, int) override { return replies_.isEmpty() ? QByteArray() : replies_.takeFirst(); }

private:
    QList<QByteArray> replies_;
};

// A device that echoes a few bytes of the password, cut into two reads at every place: no run of
// four of its bytes shows in the trace, though each read alone holds fewer than four.
TEST(Trace, MasksThePasswordSplitAcrossReadsAtEveryOffset)
{
    const QByteArray password = test::boardPassword();
    for (int at = 0; at + 4 <= password.size(); ++at)
        for (int cut = 1; cut < 4; ++cut) {
            SCOPED_TRACE(QStringLiteral("run at %1, cut after %2").arg(at).arg(cut).toStdString());
            const QByteArray run = password.mid(at, 4);
            QStringList lines;
            QElapsedTimer started;
            started.start();
            TraceLink link(std::make_unique<ScriptedReplies>(QList<QByteArray>{
                               QByteArray::fromHex("0823003b0021") + run.left(cut), run.mid(cut) + QByteArray(1, '\0')}),
                           protocolDecoder(), [&](const QString& line) { lines << line; }, started);
            link.write(BSL_Pack().password_pack(password));
            link.read(9, 500);
            link.read(9, 500);
            for (const QByteArray& shown : shownReceivedRuns(lines))
                for (qsizetype i = 0; i + 4 <= shown.size(); ++i)
                    EXPECT_FALSE(password.contains(shown.mid(i, 4))) << lines.join('\n').toStdString();
        }
}

// A device that answers the password packet with the password itself: the acknowledgement the
// download reads is a password byte, and the log line that shows an unknown code masks it; so do
// the trace's bytes and decode, which -v and --log show too.
TEST(Trace, AnUnknownReplyByteThatIsThePasswordIsMaskedInTheLogAndTheTrace)
{
    // A bootloader that answers 0x51 to the status query and the probe, and echoes a packet's payload.
    class PasswordEcho : public Link {
    public:
        void write(const QByteArray& bytes) override
        {
            line_ += bytes.size() == 1 ? QByteArray("\x51") : bytes.mid(frame::kPayloadAt);
        }
        QByteArray read(int n, int) override
        {
            const QByteArray got = line_.left(n);
            line_.remove(0, got.size());
            return got;
        }

    private:
        QByteArray line_;
    };
    const test::BoardFiles files;
    RecordingLogSink log;
    test::FakeClock clock;
    BoardMemoryInMemory memory;
    const BoardKnowledge waits{readStatusReply(QByteArray("\x51")).status, {}, UserWord{SlotLayout{0x4000, 0x12000}}};
    const PreparedImage image = prepareImage(files.app2, waits, {}, log);
    const PreparedPassword password = preparePassword(files.password, log);
    log.clear();
    QStringList trace;
    QElapsedTimer started;
    started.start();
    TraceLink echo(std::make_unique<PasswordEcho>(), protocolDecoder(), [&](const QString& line) { trace << line; },
                   started);
    EXPECT_FALSE(runDownload(echo, image, password, {clock, log, memory}).finished);
    const QString first = QString::fromLatin1(test::boardPassword().left(1).toHex());
    EXPECT_TRUE(log.text().endsWith("Error: Unknow ack error!<masked>\nError: No response！01\n")) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("error!" + first));
    const QString text = trace.join('\n');
    EXPECT_TRUE(text.contains("<- <1 bytes masked> | ack <masked>")) << text.toStdString();
    EXPECT_FALSE(text.contains("ack " + first)) << text.toStdString();
    EXPECT_FALSE(text.contains("<- " + first.toUpper())) << text.toStdString();
}

// After the password packet, the acknowledgement and the status that are an unknown code and a
// byte of the password are masked, as the log masks them, however short their run; a known code
// stays readable, and so do the core response's other bytes.
TEST(Trace, ACodeInTheRepliesToThePasswordThatIsAPasswordByteIsMasked)
{
    QByteArray password;
    for (int i = 0; i < 32; ++i)
        password += char(0xC0 + i);  // holds 0xC3 and 0xC5
    password[30] = 0x08;             // and 0x08, the core response's first byte
    password[31] = 0x00;             // and 0x00, a known code
    const struct {
        const char* name;
        int n;  // the bytes the read asks for
        QByteArray reply;
        QString shown;
    } cases[] = {
        {"an acknowledgement that is a password byte", 1, QByteArray::fromHex("c3"), "<1 bytes masked> | ack <masked>"},
        {"an acknowledgement that is no password byte", 1, QByteArray::fromHex("52"), "52 | ack 52"},
        {"the known acknowledgement 00", 1, QByteArray::fromHex("00"), "00 | ack 00"},
        {"a core response whose status is a password byte", 9, QByteArray::fromHex("0823003bc5c30a0b0c"),
         "08 23 00 3B <1 bytes masked> C3 0A 0B 0C | status <masked>"},
        {"a core response with a known status", 9, QByteArray::fromHex("082300c300000a0b0c"),
         "08 23 00 C3 00 00 0A 0B 0C | status 00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        QElapsedTimer started;
        started.start();
        TraceLink link(std::make_unique<ScriptedReplies>(QList<QByteArray>{c.reply}), protocolDecoder(),
                       [&](const QString& line) { lines << line; }, started);
        link.write(BSL_Pack().password_pack(password));
        link.read(c.n, 500);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().endsWith("<- " + c.shown)) << lines.join('\n').toStdString();
    }
    // Once another packet is sent, a reply is the device's own again.
    QStringList lines;
    QElapsedTimer started;
    started.start();
    TraceLink link(std::make_unique<ScriptedReplies>(QList<QByteArray>{QByteArray::fromHex("c3")}), protocolDecoder(),
                   [&](const QString& line) { lines << line; }, started);
    link.write(BSL_Pack().password_pack(password));
    link.write(BSL_Pack().start_app_pack());
    link.read(1, 500);
    EXPECT_TRUE(lines.last().endsWith("<- C3 | ack c3")) << lines.join('\n').toStdString();
}

// A device that echoes the password packet whole shows neither the password nor the packet's CRC.
TEST(Trace, AnEchoedPasswordPacketShowsNoCrc)
{
    const QByteArray password = test::boardPassword();
    const BslPacket packet = BSL_Pack().password_pack(password);
    QStringList lines;
    QElapsedTimer started;
    started.start();
    TraceLink link(std::make_unique<EchoLink>(), protocolDecoder(), [&](const QString& line) { lines << line; }, started);
    link.write(packet);
    link.read(int(packet.size()), 500);
    const QString crc = QString::fromLatin1(QByteArray(packet).right(4).toHex(' ').toUpper());
    EXPECT_FALSE(lines.join('\n').contains(crc)) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.last().contains("<- 80 21 00 21 <36 bytes masked> |")) << lines.join('\n').toStdString();
}

}  // namespace
}  // namespace pellidor
