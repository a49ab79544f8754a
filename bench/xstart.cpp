// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and measures it from outside, as a pupil sees it.
//
//   bench_xstart [--exit] [--then CMD] [--idle SECONDS] -- PROGRAM [ARGS]
//
// On an X server (DISPLAY) it polls one pixel of the root window from the
// moment before fork() until the title colour appears there: that is the
// start-up time. Half a second later, start-up over, it reads the peak
// memory (VmHWM), optionally runs a shell command (xdotool clicks; the
// program's process id is in MELVARO_PID), and measures the CPU time the
// program takes while idle.
// With --exit no pixel is watched: the start-up time ends when the program
// exits (the offscreen builds that stop at their first paint).
//
// Prints one line of key=value pairs.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned long TitleColour = 0xFF80FF;
constexpr int WatchX = 2;
constexpr int WatchY = 2;
constexpr auto PollInterval = std::chrono::microseconds(250);
constexpr auto StartTimeout = std::chrono::seconds(20);
constexpr auto StartupEnds = std::chrono::milliseconds(500);

[[noreturn]] void fail(const std::string& text)
{
    std::fprintf(stderr, "bench_xstart: %s\n", text.c_str());
    std::exit(2);
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long long peakKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

// utime + stime in clock ticks, fields 14 and 15 of /proc/PID/stat.
long long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto afterName = text.rfind(')');
    if (afterName == std::string::npos)
        fail("cannot read /proc/PID/stat");
    std::istringstream fields(text.substr(afterName + 2));
    std::string field;
    long long utime = 0;
    long long stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoll(field);
        if (index == 15) {
            stime = std::stoll(field);
            break;
        }
    }
    return utime + stime;
}

// Nanoseconds on a CPU, summed over the live threads: finer than the ticks.
long long cpuNanoseconds(pid_t pid)
{
    long long sum = 0;
    std::error_code error;
    for (const auto& task :
        std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long running = 0;
        if (schedstat >> running)
            sum += running;
    }
    return sum;
}

bool showsTitleColour(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), WatchX, WatchY, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return false;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel == TitleColour;
}

}

int main(int argc, char* argv[])
{
    bool untilExit = false;
    std::string then;
    double idleSeconds = 0;
    double settleSeconds = 2;
    int first = 1;
    for (; first < argc; ++first) {
        const std::string argument = argv[first];
        if (argument == "--") {
            ++first;
            break;
        }
        if (argument == "--exit")
            untilExit = true;
        else if (argument == "--then" && first + 1 < argc)
            then = argv[++first];
        else if (argument == "--idle" && first + 1 < argc)
            idleSeconds = std::atof(argv[++first]);
        else if (argument == "--settle" && first + 1 < argc)
            settleSeconds = std::atof(argv[++first]);
        else
            fail("unknown argument " + argument);
    }
    if (first >= argc)
        fail("no program given");

    Display* display = nullptr;
    if (!untilExit) {
        display = XOpenDisplay(nullptr);
        if (!display)
            fail("cannot open the display");
        if (showsTitleColour(display))
            fail("the title colour is on the screen before the start");
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        if (display)
            close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        std::perror("execvp");
        _exit(127);
    }

    double startMs = 0;
    long long peak = -1;
    if (untilExit) {
        int status = 0;
        waitpid(pid, &status, 0);
        startMs = millisecondsSince(start);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            fail("the program did not exit cleanly");
        std::printf("first_paint_ms=%.2f\n", startMs);
        return 0;
    }

    while (!showsTitleColour(display)) {
        if (Clock::now() - start > StartTimeout) {
            kill(pid, SIGKILL);
            fail("no title colour within the time limit");
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            fail("the program ended before its first paint");
        std::this_thread::sleep_for(PollInterval);
    }
    startMs = millisecondsSince(start);
    // The peak once start-up is over: the program creates its other screens
    // just after the first paint.
    std::this_thread::sleep_for(StartupEnds);
    peak = peakKib(pid);
    std::printf("first_paint_ms=%.2f vmhwm_kib=%lld", startMs, peak);

    if (!then.empty()) {
        setenv("MELVARO_PID", std::to_string(pid).c_str(), 1);
        if (std::system(then.c_str()) != 0) {
            kill(pid, SIGKILL);
            fail("the command after start-up failed: " + then);
        }
    }
    if (idleSeconds > 0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(settleSeconds));
        const long long ticksBefore = cpuTicks(pid);
        const long long nanosecondsBefore = cpuNanoseconds(pid);
        const Clock::time_point idleStart = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
        const double minutes = millisecondsSince(idleStart) / 60000.0;
        const double tickMs = 1000.0 / double(sysconf(_SC_CLK_TCK));
        std::printf(" idle_ms_per_min=%.1f idle_sched_ms_per_min=%.1f",
            double(cpuTicks(pid) - ticksBefore) * tickMs / minutes,
            double(cpuNanoseconds(pid) - nanosecondsBefore) / 1e6 / minutes);
    }
    std::printf("\n");
    std::fflush(stdout);

    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    // The next start must not see this one's pixels.
    const Clock::time_point gone = Clock::now();
    while (showsTitleColour(display) && Clock::now() - gone < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XCloseDisplay(display);
    return 0;
}
