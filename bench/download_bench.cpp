// A whole download against the device stand-in paced like the 9600-baud line on the system clock:
// how long an image takes from the first probe to the start-application packet. The figures that
// matter at the bench are the projection for a 64 KiB image, reported as seconds_per_64KiB, and
// the time a mostly blank 64 KiB image takes with blank lines skipped against in full (about 100 s
// of line time in all; run it alone with --benchmark_filter=PacedBlankTailDownload).
#include "bench_files.h"
#include "bootloader/bsl_pack.h"
#include "common/clock.h"
#include "devsim/device_link.h"
#include "download/download_session.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void PacedDownload(benchmark::State& state)
{
    const int imageBytes = static_cast<int>(state.range(0));
    double seconds = 0;
    QTemporaryDir dir;
    const QString imagePath = bench::writeApp2Image(dir, imageBytes);
    const QString passwordPath = bench::writeDevicePassword(dir);

    pellidor::RecordingLogSink log;
    const auto app1Runs = pellidor::readStatusReply(QByteArray::fromHex("5101004000012000")).status;
    const pellidor::PreparedImage firmware = pellidor::prepareImage(imagePath, {app1Runs, {}}, {}, log);
    const pellidor::PreparedPassword password = pellidor::preparePassword(passwordPath, log);
    pellidor::SystemClock clock;

    for (auto _ : state) {
        state.PauseTiming();
        devsim::Device device;
        devsim::DeviceLink link(device, clock, devsim::Pacing::Baud9600);
        log.clear();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        pellidor::BoardMemoryInMemory memory;
        if (!pellidor::runDownload(link, firmware, password, {clock, log, memory}).finished)
            state.SkipWithError(log.text().toStdString().c_str());
        seconds += timer.nsecsElapsed() / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * imageBytes);
    // Projected by the bytes' share of the time; the fixed costs (wake-up, password, erase) are
    // counted in full for every size.
    state.counters["seconds_per_64KiB"] = seconds / static_cast<double>(state.iterations()) * 65536.0 / imageBytes;
}
BENCHMARK(PacedDownload)->Arg(2048)->Arg(8192)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// An image whose last three quarters are blank (code, then reserved space), downloaded in full and
// then with blank lines skipped, each into a fresh device whose flash must then hold the image byte
// for byte. Goal: skip_blank_ratio, the second time over the first, at most 0.3 at 64 KiB.
void PacedBlankTailDownload(benchmark::State& state)
{
    const int imageBytes = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString imagePath = bench::writeApp2Image(dir, imageBytes, imageBytes / 4);
    const QByteArray expected = bench::app2ImageBytes(imageBytes, imageBytes / 4);
    const QString passwordPath = bench::writeDevicePassword(dir);
    pellidor::RecordingLogSink log;
    const auto app1Runs = pellidor::readStatusReply(QByteArray::fromHex("5101004000012000")).status;
    const pellidor::PreparedPassword password = pellidor::preparePassword(passwordPath, log);
    pellidor::SystemClock clock;

    // A flash that holds App2's slot whole.
    devsim::DeviceConfig config;
    config.flashSize = 0x12000 + static_cast<quint32>(imageBytes);
    double seconds[2] = {0, 0};  // in full, skipping blank lines
    QString failure;
    for (auto _ : state) {
        for (const bool skipBlank : {false, true}) {
            state.PauseTiming();
            const pellidor::PreparedImage firmware = pellidor::prepareImage(imagePath, {app1Runs, {}}, {}, log, skipBlank);
            devsim::Device device(config);
            devsim::DeviceLink link(device, clock, devsim::Pacing::Baud9600);
            pellidor::BoardMemoryInMemory memory;
            log.clear();
            state.ResumeTiming();
            QElapsedTimer timer;
            timer.start();
            const bool finished = pellidor::runDownload(link, firmware, password, {clock, log, memory}).finished;
            seconds[skipBlank] += timer.nsecsElapsed() / 1e9;
            if (!finished)
                failure = log.text();
            else if (device.flash().read(0x12000, imageBytes) != expected)
                failure = QStringLiteral("the flash does not hold the image");
        }
    }
    if (!failure.isEmpty())
        state.SkipWithError(failure.toStdString().c_str());
    const double runs = static_cast<double>(state.iterations());
    state.counters["seconds_in_full"] = seconds[0] / runs;
    state.counters["seconds_skip_blank"] = seconds[1] / runs;
    state.counters["skip_blank_ratio"] = seconds[1] / seconds[0];
}
BENCHMARK(PacedBlankTailDownload)->Arg(65536)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
