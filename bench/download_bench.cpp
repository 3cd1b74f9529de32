// A whole download against the device stand-in paced like the 9600-baud line on the system clock:
// how long an image takes from the first probe to the start-application packet. The figure that
// matters at the bench is the projection for a 64 KiB image, reported as seconds_per_64KiB.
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
    const BslPacket startApp = BSL_Pack().start_app_pack();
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
        if (!pellidor::runDownload(link, firmware, password, startApp, {clock, log, memory}).finished)
            state.SkipWithError(log.text().toStdString().c_str());
        seconds += timer.nsecsElapsed() / 1e9;
    }
    state.SetBytesProcessed(state.iterations() * imageBytes);
    // Projected by the bytes' share of the time; the fixed costs (wake-up, password, erase) are
    // counted in full for every size.
    state.counters["seconds_per_64KiB"] = seconds / static_cast<double>(state.iterations()) * 65536.0 / imageBytes;
}
BENCHMARK(PacedDownload)->Arg(2048)->Arg(8192)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
