// SPDX-License-Identifier: GPL-3.0-or-later
// Times a page turn from outside, as a pupil sees it.
//
//   bench_pageturn --at X,Y [--rounds N] -- PROGRAM [ARGS]
//
// Starts the program on the X server (DISPLAY), waits for the title colour,
// lets it settle, then clicks at X,Y (display pixels) through XTest. The
// page turn runs from the release of the button to the last pixel that
// lands on the X server for it: the root window's damage, reported rectangle
// by rectangle, until the screen has been still for a while. The new page
// must show: the pixel watched for the title turns another colour.
// With --rounds N the program is started N times; each start gives one turn.
//
// Prints one line of key=value pairs per round.
#include "OutsideWatch.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace outside;

namespace {

constexpr unsigned long TitleColour = 0xFF80FF;
// The screen counts as still once no damage came for this long; the pages
// have nothing that moves by itself.
constexpr auto Stillness = std::chrono::milliseconds(400);

struct DamageWatch {
    int eventBase = 0;
    ::Damage handle = 0;
    int rectangles = 0;
    Clock::time_point last;
};

// Reads damage until the screen has been still for Stillness (or until the
// deadline); remembers when the last rectangle came.
void collect(Display* display, DamageWatch& damage, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(display);
    Clock::time_point stillSince = Clock::now();
    while (Clock::now() - stillSince < Stillness && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage.eventBase + XDamageNotify) {
                damage.last = stillSince = Clock::now();
                ++damage.rectangles;
            }
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait {0, 2000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
}

}

[[noreturn]] void outside::fail(const std::string& text)
{
    std::fprintf(stderr, "bench_pageturn: %s\n", text.c_str());
    std::exit(2);
}

int main(int argc, char* argv[])
{
    int x = -1, y = -1, rounds = 1, first = 1;
    for (; first < argc; ++first) {
        const std::string argument = argv[first];
        if (argument == "--") {
            ++first;
            break;
        }
        if (argument == "--at" && first + 1 < argc)
            std::sscanf(argv[++first], "%d,%d", &x, &y);
        else if (argument == "--rounds" && first + 1 < argc)
            rounds = std::atoi(argv[++first]);
        else
            fail("unknown argument " + argument);
    }
    if (first >= argc || x < 0 || y < 0)
        fail("usage: bench_pageturn --at X,Y [--rounds N] -- PROGRAM [ARGS]");

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    DamageWatch damage;
    int damageError = 0, major = 0, minor = 0, xtestEvent = 0, xtestError = 0;
    if (!XDamageQueryExtension(display, &damage.eventBase, &damageError))
        fail("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        fail("the X server has no XTEST extension");
    if (watchedPixel(display) == TitleColour)
        fail("the title colour is on the screen before the start");

    for (int round = 0; round < rounds; ++round) {
        const pid_t pid = start(display, TitleColour, argv + first);
        damage.handle = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
        // The start-up's last frames, then the pointer over the button and
        // the button pressed, each with whatever it repaints.
        collect(display, damage, Clock::now() + std::chrono::seconds(5));
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
        collect(display, damage, Clock::now() + std::chrono::seconds(5));
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XSync(display, False);
        collect(display, damage, Clock::now() + std::chrono::seconds(5));

        damage.rectangles = 0;
        const Clock::time_point released = Clock::now();
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        collect(display, damage, Clock::now() + std::chrono::seconds(10));
        const unsigned long shown = watchedPixel(display);
        XDamageDestroy(display, damage.handle);
        XSync(display, False);
        stop(pid);
        if (damage.rectangles == 0 || shown == TitleColour)
            fail("the click did not turn the page");
        std::printf(
            "turn_ms=%.2f rectangles=%d\n", millisecondsBetween(released, damage.last), damage.rectangles);
        std::fflush(stdout);
        // The last frame gone before the next start.
        while (watchedPixel(display) == TitleColour)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
    return 0;
}
