// A whole download against the device stand-in paced like the 9600-baud line: how long an image
// takes from the first probe to the start-application packet. The figure that matters at the bench
// is the projection for a 64 KiB image, reported as seconds_per_64KiB.
#include "common/clock.h"
#include "devsim/pty_device.h"
#include "download/download_workflow.h"
#include "download/port_lister.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class GivenPaths : public pellidor::FileChooser {
public:
    QStringList paths;
    QString openFile(const QString&, const QString&, const QString&, const QString&) override { return paths.takeFirst(); }
    QString chooseFolder(const QString&) override { return {}; }
};

void write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

void PacedDownload(benchmark::State& state)
{
    // The serial port wants an application object, as in the programs.
    static int argc = 1;
    static char name[] = "pellidor-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    const int imageBytes = static_cast<int>(state.range(0));
    double seconds = 0;
    QTemporaryDir dir;
    QByteArray image = "@12000\n";
    for (int line = 0; line < imageBytes / 16; ++line)
        image += "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF \n";
    write(dir.filePath("image.txt"), image + "q\n");
    write(dir.filePath("password.txt"), "@password\n" + QByteArray(16, 'F').toHex(' ').replace("46", "FF") + "\n" +
                                            QByteArray(16, 'F').toHex(' ').replace("46", "FF") + "\nq\n");

    for (auto _ : state) {
        state.PauseTiming();
        devsim::PtyDevice device({}, devsim::Pacing::Baud9600);
        UART_send uart(pellidor::FixedPortLister::probeAt(device.path()));
        Get_files files;
        BSL_Pack packets;
        pellidor::SystemClock clock;
        pellidor::DownloadState downloadState;
        downloadState.app_flag = "5101004000012000";
        downloadState.app_add_flag = "0x04000";
        downloadState.app_add_flag2 = "0x12000";
        downloadState.start_app_pack = packets.start_app_pack();
        pellidor::RecordingLogSink log;
        pellidor::DownloadWorkflow workflow({files, packets, uart, clock}, downloadState, log);
        GivenPaths chooser;
        chooser.paths = {dir.filePath("image.txt"), dir.filePath("password.txt")};
        workflow.choosefile(chooser);
        workflow.choosefile1(chooser);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!workflow.download())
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
