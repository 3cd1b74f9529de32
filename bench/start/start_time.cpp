// How long programs take to start, measured as whole processes in paired runs: two commands, A and
// B, are started one after the other in each round (in turn A first, then B first), and the figures
// are the median with the minimum and maximum of each, and of the ratio B / A within each round.
// bench/start-time.sh runs it.
//
//   start-time window ROUNDS -- A... -- B...   time from starting to the program's first top-level
//                                              window mapped on the X display ($DISPLAY): the map
//                                              event is waited for, nothing is polled; the program
//                                              is then ended with SIGTERM
//   start-time exit ROUNDS -- A... -- B...     time from starting to the program's exit (its output
//                                              discarded); a failed exit fails the measurement
//   start-time exchange ROUNDS PORT            time of the status query alone: open the port at
//                                              9600 8N1, write 0x55, read the 8-byte reply, close
//
// Plain C++, POSIX and xcb: nothing of the measured programs is linked in.
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Command = std::vector<std::string>;

constexpr int kMapTimeoutMs = 20000;
constexpr int kReplyBytes = 8;
constexpr int kReplyTimeoutMs = 2000;
// After each start, before the next: the ended program's windows go, the system settles.
constexpr auto kSettle = std::chrono::milliseconds(300);

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

pid_t start(const Command& command, bool quiet)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        if (quiet) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return pid;
}

// The X connection that watches the root window for top-level windows being mapped.
class MapWatch {
public:
    MapWatch()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            fail("cannot connect to the X display (DISPLAY)");
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~MapWatch() { xcb_disconnect(connection_); }
    MapWatch(const MapWatch&) = delete;
    MapWatch& operator=(const MapWatch&) = delete;

    // Forgets every event so far.
    void drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    // Waits for the next top-level window (not a menu or tooltip) mapped on the root window; false
    // when the program ended first or nothing was mapped in time.
    bool waitForMap(pid_t pid)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
                std::free(event);
                if (mapped)
                    return true;
            }
            if (xcb_connection_has_error(connection_))
                fail("the X connection broke");
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0 || waitpid(pid, nullptr, WNOHANG) == pid)
                return false;
            // Sleeps until the X server sends something; wakes now and then to see whether the
            // program is still there.
            pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
            poll(&fd, 1, std::min(left, 1000));
        }
    }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

double timeToMap(MapWatch& watch, const Command& command)
{
    watch.drain();
    const auto started = Clock::now();
    const pid_t pid = start(command, true);
    const bool mapped = watch.waitForMap(pid);
    const double ms = msSince(started);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (!mapped)
        fail(command[0] + " mapped no window");
    std::this_thread::sleep_for(kSettle);
    return ms;
}

double timeToExit(const Command& command)
{
    const auto started = Clock::now();
    const pid_t pid = start(command, true);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(started);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(command[0] + " failed");
    std::this_thread::sleep_for(kSettle);
    return ms;
}

double timeExchange(const std::string& port)
{
    const auto started = Clock::now();
    const int fd = open(port.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        fail("cannot open " + port + ": " + std::strerror(errno));
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd, TCSANOW, &tio);
    const unsigned char query = 0x55;
    if (write(fd, &query, 1) != 1)
        fail("cannot write to " + port);
    int got = 0;
    unsigned char reply[kReplyBytes];
    while (got < kReplyBytes) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, kReplyTimeoutMs) <= 0)
            fail("no status reply from " + port);
        const ssize_t n = read(fd, reply + got, kReplyBytes - got);
        if (n <= 0)
            fail("cannot read from " + port);
        got += static_cast<int>(n);
    }
    close(fd);
    const double ms = msSince(started);
    std::this_thread::sleep_for(kSettle);
    return ms;
}

struct Spread {
    double median, min, max;
};

Spread spread(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

void print(const char* what, const std::vector<double>& values, const char* unit)
{
    const Spread s = spread(values);
    std::printf("%-8s %8.2f%s (%.2f-%.2f) over %zu runs\n", what, s.median, unit, s.min, s.max, values.size());
}

// Splits "-- A... -- B..." into the two commands.
std::pair<Command, Command> twoCommands(int argc, char** argv, int first)
{
    std::vector<Command> commands;
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            commands.emplace_back();
        else if (!commands.empty())
            commands.back().push_back(argv[i]);
    }
    if (commands.size() != 2 || commands[0].empty() || commands[1].empty())
        fail("give two commands: -- A... -- B...");
    return {commands[0], commands[1]};
}

int usage()
{
    std::fputs("usage: start-time window|exit ROUNDS -- A... -- B...\n"
               "       start-time exchange ROUNDS PORT\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return usage();
    const std::string mode = argv[1];
    const int rounds = std::atoi(argv[2]);
    if (rounds < 1)
        return usage();
    try {
        if (mode == "exchange") {
            std::vector<double> times;
            for (int i = 0; i < rounds; ++i)
                times.push_back(timeExchange(argv[3]));
            print("exchange", times, " ms");
            return 0;
        }
        if (mode != "window" && mode != "exit")
            return usage();
        const auto [a, b] = twoCommands(argc, argv, 3);
        std::unique_ptr<MapWatch> watch;
        if (mode == "window")
            watch = std::make_unique<MapWatch>();
        const auto time = [&](const Command& command) {
            return watch ? timeToMap(*watch, command) : timeToExit(command);
        };
        time(a);  // once each before counting: files in the cache, as for every later start
        time(b);
        std::vector<double> timesA, timesB, ratios;
        for (int i = 0; i < rounds; ++i) {
            double ta = 0, tb = 0;
            if (i % 2 == 0) {
                ta = time(a);
                tb = time(b);
            } else {
                tb = time(b);
                ta = time(a);
            }
            timesA.push_back(ta);
            timesB.push_back(tb);
            ratios.push_back(tb / ta);
        }
        print("A", timesA, " ms");
        print("B", timesB, " ms");
        print("B / A", ratios, "");
        std::printf("medians  %8.2f\n", spread(timesB).median / spread(timesA).median);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "start-time: %s\n", failure.what());
        return 1;
    }
    return 0;
}
