// devsim: plays the device on a pseudo-terminal; prints the pty path and runs until stopped.
#include "common/error.h"
#include "devsim/flash_file.h"
#include "devsim/options.h"
#include "devsim/pty_device.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Block the stop signals before the serving thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        const devsim::Options options = devsim::parseOptions(app.arguments().mid(1));
        devsim::PtyDevice device(options.config, options.pacing);
        if (!options.flashFile.isEmpty())
            device.withDevice([&](devsim::Device& d) { devsim::loadFlash(d.flash(), options.flashFile); });
        std::printf("%s\n", device.path().toLocal8Bit().constData());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (!options.flashFile.isEmpty())
            device.withDevice([&](devsim::Device& d) { devsim::saveFlash(d.flash(), options.flashFile); });
    } catch (const pellidor::Error& failure) {
        std::fprintf(stderr, "devsim: %s\n", failure.what());
        return 1;
    }
    return 0;
}
