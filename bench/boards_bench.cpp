// Several boards at once: pellidor-cli download on four devices paced like the 9600-baud line, all
// at once, against the same download on one. Target: four take at most 1.1 times as long as one
// (counter four_over_one).
#include "bench_files.h"
#include "cli/boards.h"
#include "cli/commands.h"
#include "devsim/device_link.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>

namespace {

// Seconds that pellidor-cli download takes to write image into `boards` paced devices at once.
double downloadSeconds(int boards, const QString& image, const QString& password)
{
    pellidor::SystemClock clock;
    std::deque<devsim::Device> devices;
    auto ports = std::make_shared<devsim::DevicePorts>(clock, devsim::Pacing::Baud9600);
    QList<pellidor::SerialPortEntry> entries;
    QStringList args{"--image", image, "--password", password};
    for (int i = 0; i < boards; ++i) {
        const QString port = QStringLiteral("board%1").arg(i);
        ports->add(port, devices.emplace_back());
        entries.append({port, pellidor::kProbePortDescription});
        args << "--port" << port;
    }
    std::FILE* out = std::tmpfile();
    pellidor::cli::Console console(out, out);
    const pellidor::cli::BoardAccess access{std::make_shared<pellidor::FixedPortLister>(entries), ports, clock, console};
    QElapsedTimer timer;
    timer.start();
    const int status = pellidor::cli::download(args, access);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::fclose(out);
    return status == 0 ? seconds : -1;
}

void FourBoardsAgainstOne(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString image = bench::writeApp2Image(dir, 8192);
    const QString password = bench::writeDevicePassword(dir);

    for (auto _ : state) {
        const double one = downloadSeconds(1, image, password);
        const double four = downloadSeconds(4, image, password);
        if (one < 0 || four < 0) {
            state.SkipWithError("a download failed");
            return;
        }
        state.counters["seconds_one"] = one;
        state.counters["seconds_four"] = four;
        state.counters["four_over_one"] = four / one;
    }
}
BENCHMARK(FourBoardsAgainstOne)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
