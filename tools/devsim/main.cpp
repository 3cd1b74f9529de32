// devsim: plays the device on a pseudo-terminal; prints the pty path and runs until stopped.
#include "common/error.h"
#include "devsim/control_pipe.h"
#include "devsim/fixture.h"
#include "devsim/flash_file.h"
#include "devsim/options.h"
#include "devsim/pty_device.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Block the stop signals before the serving thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that creates them, which is why blocking it here
    // covers the later ones.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    try {
        const devsim::Options options = devsim::parseOptions(app.arguments().mid(1));
        devsim::PtyDevice device(options.config, options.pacing);
        // With --empty no board owns the flash file, so the fixture is given none and will not
        // write to it.
        devsim::Fixture fixture(options.config, options.empty ? QString() : options.flashFile);
        device.withDevice([&](devsim::Device& d) {
            if (options.empty)
                d.takeOut();
            else if (!options.flashFile.isEmpty())
                devsim::loadFlash(d.flash(), options.flashFile);
        });
        std::unique_ptr<devsim::ControlPipe> control;
        if (!options.control.isEmpty())
            control = std::make_unique<devsim::ControlPipe>(options.control, device, fixture);
        // The path is printed only once the board and the control pipe are set up, so whoever
        // waits for it finds both in place.
        std::printf("%s\n", device.path().toLocal8Bit().constData());
        // Into a pipe stdout is buffered, and the path would stay there while sigwait blocks.
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // The control pipe goes before the last save, while the device and fixture it was given
        // still exist.
        control.reset();
        device.withDevice([&](devsim::Device& d) { fixture.end(d); });
    } catch (const pellidor::Error& failure) {
        std::fprintf(stderr, "devsim: %s\n", failure.what());
        return 1;
    }
    return 0;
}
