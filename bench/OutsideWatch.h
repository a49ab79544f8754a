// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks that watch a program from outside share: the clock,
// the pixel they watch on the X server, and starting a program until that
// pixel shows its colour and stopping it again. Each benchmark defines
// fail(), which names it.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace outside {

using Clock = std::chrono::steady_clock;

constexpr int WatchX = 2;
constexpr int WatchY = 2;
constexpr auto StartTimeout = std::chrono::seconds(20);

// Says what went wrong on standard error and ends the benchmark.
[[noreturn]] void fail(const std::string& text);

inline double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

inline unsigned long watchedPixel(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), WatchX, WatchY, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
}

// Starts the program and waits until the watched pixel shows the colour.
inline pid_t start(Display* display, unsigned long colour, char* argv[])
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        close(ConnectionNumber(display));
        execvp(argv[0], argv);
        std::perror("execvp");
        _exit(127);
    }
    const Clock::time_point begun = Clock::now();
    while (watchedPixel(display) != colour) {
        if (Clock::now() - begun > StartTimeout) {
            kill(pid, SIGKILL);
            fail("the colour did not come within the time limit");
        }
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            fail("the program ended before its first paint");
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return pid;
}

inline void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}
