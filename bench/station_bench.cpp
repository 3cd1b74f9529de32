// The production station's costs:
// - StationIdlePolling32: 32 empty fixtures (devsim programs on pseudo-terminals, in processes of
//   their own) polled through the real serial ports for ten seconds: the station's share of one
//   core (counter cpu_percent; goal under 5).
// - StationBoardsAtOnce: 32 boards written at once on in-process devices paced like the 9600-baud
//   line, against one board alone (counter many_over_one; goal about 1), and one board on the
//   station against pellidor-cli download on the same board (counter station_over_download; goal at
//   most 1.02).
#include "bench_files.h"
#include "cli/boards.h"
#include "cli/commands.h"
#include "devsim/device_link.h"
#include "link/serial_link.h"
#include "station/station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>

#ifdef DEVSIM_PROGRAM
#include <sys/resource.h>
#endif

namespace {

// An observer that is told and keeps nothing.
class Quiet : public pellidor::StationObserver {
public:
    void portChanged(const pellidor::PortView&) override {}
    void portLeft(const QString&) override {}
    void boardLog(const QString&, int, const QString&, const QString&) override {}
    void boardDone(const pellidor::StationBoard&) override {}
};

#ifdef DEVSIM_PROGRAM
// Sums user and system time of this process over all its threads. RUSAGE_SELF leaves out child
// processes, so the devsim programs do not count towards the station's share. The value runs from
// the start of the process, so only the difference between two calls says anything.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void StationIdlePolling32(benchmark::State& state)
{
    int argc = 1;
    char name[] = "pellidor-bench";
    char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    constexpr int kPorts = 32;
    constexpr qint64 kWarmUpMs = 3000;
    constexpr qint64 kMeasuredMs = 10000;
    // QProcess can be neither copied nor moved; a deque builds each one in place and leaves the
    // earlier ones where they are as it grows.
    std::deque<QProcess> fixtures;
    QStringList ports;
    for (int i = 0; i < kPorts; ++i) {
        QProcess& fixture = fixtures.emplace_back();
        // The index gives each fixture a control path of its own, /tmp/station-bench-0 to
        // /tmp/station-bench-31.
        fixture.start(QStringLiteral(DEVSIM_PROGRAM), {"--control", QStringLiteral("/tmp/station-bench-%1").arg(i), "--empty"});
        if (!fixture.waitForReadyRead(10000)) {
            state.SkipWithError("devsim did not start");
            return;
        }
        // The first line a fixture prints is taken as the name of its port; trimmed() drops the
        // line break, which would otherwise become part of the name.
        ports.append(QString::fromLocal8Bit(fixture.readLine()).trimmed());
    }
    QTemporaryDir dir;
    pellidor::StationPlan plan;
    plan.download.images = {bench::writeApp2Image(dir, 1024)};
    plan.download.password = bench::writeDevicePassword(dir);
    pellidor::SystemClock clock;
    pellidor::BoardMemoryInMemory records;
    Quiet quiet;
    for (auto _ : state) {
        // The lister has no entries: the station gets its 32 ports by name through the ports
        // argument instead.
        pellidor::Station station(plan,
                                  {std::make_shared<pellidor::FixedPortLister>(QList<pellidor::SerialPortEntry>{}),
                                   std::make_shared<pellidor::SerialLinkOpener>(), clock, records},
                                  ports, quiet);
        std::stop_source stop;
        QElapsedTimer wall;
        wall.start();
        double cpuFrom = 0;
        double cpuTo = 0;
        // The measuring happens inside the callback that run is given. The first call at or after
        // 3 s takes the starting CPU time, which keeps the start-up work out of the figure; a
        // cpuFrom of 0 means it is not taken yet. The first call at or after 13 s takes the end
        // value and requests the stop.
        station.run(stop.get_token(), [&] {
            if (cpuFrom == 0 && wall.elapsed() >= kWarmUpMs)
                cpuFrom = cpuSeconds();
            if (wall.elapsed() >= kWarmUpMs + kMeasuredMs) {
                cpuTo = cpuSeconds();
                stop.request_stop();
            }
        });
        int empty = 0;
        // Each comparison adds 0 or 1, so a ports_empty of 32 shows that every port was in the
        // empty state when the run ended.
        for (const pellidor::PortView& view : station.views())
            empty += view.state == pellidor::PortState::empty;
        state.counters["ports_empty"] = empty;
        // Divides by the nominal 10 s, not by the exact time between the two samples: 0.4 s of CPU
        // time gives 4 percent.
        state.counters["cpu_percent"] = (cpuTo - cpuFrom) / (kMeasuredMs / 1000.0) * 100;
    }
    for (QProcess& fixture : fixtures) {
        fixture.terminate();
        fixture.waitForFinished(5000);
    }
}
BENCHMARK(StationIdlePolling32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
#endif

// Seconds from the station's start until `boards` boards, each in its fixture from the start, have
// passed; -1 when one did not.
double stationSeconds(int boards, const QString& image, const QString& password)
{
    pellidor::SystemClock clock;
    std::deque<devsim::Device> devices;
    auto ports = std::make_shared<devsim::DevicePorts>(clock, devsim::Pacing::Baud9600);
    QStringList names;
    for (int i = 0; i < boards; ++i) {
        names.append(QStringLiteral("board%1").arg(i));
        // emplace_back returns a reference to the new device, and a deque keeps such references
        // valid while more devices are added; a vector could move its elements.
        ports->add(names.back(), devices.emplace_back());
    }
    pellidor::StationPlan plan;
    plan.download.images = {image};
    plan.download.password = password;
    plan.count = boards;
    pellidor::BoardMemoryInMemory records;
    Quiet quiet;
    // The same DevicePorts object is passed twice, as the lister and as the opener.
    pellidor::Station station(plan, {ports, ports, clock, records}, names, quiet);
    QElapsedTimer timer;
    timer.start();
    // A default stop token can never request a stop, so run has to come back by itself; plan.count
    // holds the number of boards.
    station.run({});
    const double seconds = timer.nsecsElapsed() / 1e9;
    return station.totals().passed == boards ? seconds : -1;
}

// Seconds that pellidor-cli download takes for one board, as boards_bench.cpp measures it.
double downloadSeconds(const QString& image, const QString& password)
{
    pellidor::SystemClock clock;
    devsim::Device device;
    auto ports = std::make_shared<devsim::DevicePorts>(clock, devsim::Pacing::Baud9600);
    ports->add(QStringLiteral("board"), device);
    std::FILE* out = std::tmpfile();
    pellidor::cli::Console console(out, out);
    QTemporaryDir state;
    // The record file lies in a temporary folder made for this call, so nothing remembered from an
    // earlier download can affect the time.
    const pellidor::cli::BoardAccess access{ports, ports, clock, console, state.filePath("boards.json")};
    QElapsedTimer timer;
    timer.start();
    const int status = pellidor::cli::download({"--image", image, "--password", password, "--port", "board"}, access);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::fclose(out);
    return status == 0 ? seconds : -1;
}

void StationBoardsAtOnce(benchmark::State& state)
{
    const int many = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString image = bench::writeApp2Image(dir, 8192);
    const QString password = bench::writeDevicePassword(dir);
    for (auto _ : state) {
        const double one = stationSeconds(1, image, password);
        const double all = stationSeconds(many, image, password);
        const double download = downloadSeconds(image, password);
        // Checked before the ratios are formed, so the -1 of a failed run never reaches a counter.
        if (one < 0 || all < 0 || download < 0) {
            state.SkipWithError("a board failed");
            return;
        }
        state.counters["seconds_one"] = one;
        state.counters["seconds_many"] = all;
        state.counters["many_over_one"] = all / one;
        state.counters["seconds_download"] = download;
        // The single-board station run serves both ratios: with 10.0 s for one, 10.5 s for many
        // and 9.9 s for the download, many_over_one is 1.05 and station_over_download about 1.01.
        state.counters["station_over_download"] = one / download;
    }
}
BENCHMARK(StationBoardsAtOnce)->Arg(32)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
