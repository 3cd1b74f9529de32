// Choosing an image: reading a 1 MiB TXT image and turning it into packets, through the TxtImage
// line by line and through the one-pass reader that the download uses; the packets handed on one
// at a time as pellidor-cli packets lists them (the image read twice: checked, then cut); and the
// CRC-32 that frames every packet (target at least 1 GB/s on a 140-byte packet).
#include "bench_files.h"
#include "bootloader/bsl_pack.h"
#include "bootloader/crc32.h"
#include "bootloader/image_packets.h"
#include "txt_image/get_files.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 65,536 full lines of 16 bytes at 0x10000, then "q".
QString writeImage(const QTemporaryDir& dir)
{
    QByteArray text = "@10000\n";
    for (int line = 0; line < 65536; ++line) {
        for (int i = 0; i < 16; ++i)
            text += QByteArray::number((line + i) & 0xFF, 16).rightJustified(2, '0').toUpper() + ' ';
        text += '\n';
    }
    text += "q\n";
    return bench::writeFile(dir, QStringLiteral("image.txt"), text);
}

void ReadAndPackImage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir);
    Get_files files;
    const BSL_Pack pack;
    for (auto _ : state) {
        const TxtImage image = files.get_firmware(path);
        const BslPacket erase = pack.range_erase_pack(files.get_app_start(image), files.get_app_end(image));
        const QList<BslPacket> packets = pack.firmware_pack(image);
        benchmark::DoNotOptimize(erase.data());
        benchmark::DoNotOptimize(packets.data());
    }
}
BENCHMARK(ReadAndPackImage)->Unit(benchmark::kMillisecond);

void ReadImagePacketsInOnePass(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir);
    for (auto _ : state) {
        const pellidor::ImagePackets image = pellidor::readImagePackets(path);
        benchmark::DoNotOptimize(image.program.data());
    }
}
BENCHMARK(ReadImagePacketsInOnePass)->Unit(benchmark::kMillisecond);

void HandOnImagePackets(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeImage(dir);
    for (auto _ : state) {
        qsizetype bytes = 0;
        pellidor::forEachImagePacket(path, false, [&](const BslPacket& packet) { bytes += packet.size(); });
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(HandOnImagePackets)->Unit(benchmark::kMillisecond);

void Crc32(benchmark::State& state)
{
    const QByteArray bytes(static_cast<qsizetype>(state.range(0)), '\x5A');
    for (auto _ : state)
        benchmark::DoNotOptimize(pellidor::crc32(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    // bytes_per_second counts in units of 1024; the goal is set in units of 1000.
    state.counters["decimal_bytes_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * state.range(0)), benchmark::Counter::kIsRate,
        benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(Crc32)->Arg(140)->Arg(1 << 20);

}  // namespace
