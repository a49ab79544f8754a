// SPDX-License-Identifier: GPL-3.0-or-later
// Times the frames of a drag from outside, as a pupil sees them.
//
//   bench_drag --colour RRGGBB --from X,Y --step DX,DY [--moves N]
//              [--rounds R] [--verbose] -- PROGRAM [ARGS]
//
// Starts the program on the X server (DISPLAY) and waits until the watched
// pixel shows the colour and the screen has been still for a while. Then,
// through XTest, it presses the left button at X,Y (display pixels), moves
// the pointer far enough for the drag to begin and lets that settle. Each
// of the N frames that follow is one pointer move by DX,DY: it runs from the
// move to the last change that lands on the X server for it, until nothing
// has changed for a while. A change is a rectangle of the root window's
// damage, or the pointer taking another shape (XFixes), which is all a
// drag the platform's way shows: the dragged widget stays where it is.
// A move that changes nothing is no frame; the figures are of the moves
// that change something. The button is released at the end. With
// --rounds R the program is started R times.
//
// The blinking caret of a focused field is no part of a frame: rectangles
// at most CaretWidth pixels wide are not counted.
//
// Prints one line of key=value pairs per round: the median frame, the
// slowest, the moves and how many of them changed nothing.
#include "OutsideWatch.h"

#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace outside;

namespace {

constexpr auto Settle = std::chrono::milliseconds(400);
// A frame is over once no damage came for this long.
constexpr auto FrameStillness = std::chrono::milliseconds(150);
// The caret of a field at 3840 x 2160 is 10 pixels wide, margins and all.
constexpr int CaretWidth = 12;

bool verbose = false;

struct DamageWatch {
    int eventBase = 0;
    int cursorEventBase = 0;
    ::Damage handle = 0;
    int rectangles = 0;
    Clock::time_point last;
};

// Reads damage until the screen has been still for `stillness` (or until
// the deadline); remembers when the last counted rectangle came.
void collect(Display* display, DamageWatch& damage, Clock::duration stillness, Clock::time_point deadline)
{
    const int fd = ConnectionNumber(display);
    const Clock::time_point begun = Clock::now();
    Clock::time_point stillSince = begun;
    while (Clock::now() - stillSince < stillness && Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage.cursorEventBase + XFixesCursorNotify) {
                damage.last = stillSince = Clock::now();
                ++damage.rectangles;
                if (verbose)
                    std::fprintf(
                        stderr, "  +%.2f ms: pointer shape\n", millisecondsBetween(begun, damage.last));
                continue;
            }
            if (event.type != damage.eventBase + XDamageNotify)
                continue;
            const auto& area = reinterpret_cast<const XDamageNotifyEvent&>(event).area;
            const Clock::time_point now = Clock::now();
            if (verbose)
                std::fprintf(stderr, "  +%.2f ms: %dx%d+%d+%d\n", millisecondsBetween(begun, now), area.width,
                    area.height, area.x, area.y);
            if (area.width <= CaretWidth)
                continue;
            damage.last = stillSince = now;
            ++damage.rectangles;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait {0, 1000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
}

void settle(Display* display, DamageWatch& damage)
{
    collect(display, damage, Settle, Clock::now() + std::chrono::seconds(5));
}

void moveTo(Display* display, int x, int y)
{
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}

[[noreturn]] void outside::fail(const std::string& text)
{
    std::fprintf(stderr, "bench_drag: %s\n", text.c_str());
    std::exit(2);
}

int main(int argc, char* argv[])
{
    int x = -1, y = -1, dx = 0, dy = 0, moves = 30, rounds = 1, first = 1;
    unsigned long colour = 0;
    for (; first < argc; ++first) {
        const std::string argument = argv[first];
        if (argument == "--") {
            ++first;
            break;
        }
        if (argument == "--from" && first + 1 < argc)
            std::sscanf(argv[++first], "%d,%d", &x, &y);
        else if (argument == "--step" && first + 1 < argc)
            std::sscanf(argv[++first], "%d,%d", &dx, &dy);
        else if (argument == "--colour" && first + 1 < argc)
            colour = std::strtoul(argv[++first], nullptr, 16);
        else if (argument == "--moves" && first + 1 < argc)
            moves = std::atoi(argv[++first]);
        else if (argument == "--rounds" && first + 1 < argc)
            rounds = std::atoi(argv[++first]);
        else if (argument == "--verbose")
            verbose = true;
        else
            fail("unknown argument " + argument);
    }
    if (first >= argc || x < 0 || y < 0 || (dx == 0 && dy == 0) || moves < 1)
        fail("usage: bench_drag --colour RRGGBB --from X,Y --step DX,DY [--moves N] [--rounds R] -- PROGRAM");

    Display* display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    DamageWatch damage;
    int damageError = 0, major = 0, minor = 0, xtestEvent = 0, xtestError = 0;
    if (!XDamageQueryExtension(display, &damage.eventBase, &damageError))
        fail("the X server has no DAMAGE extension");
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        fail("the X server has no XTEST extension");
    int fixesError = 0;
    if (!XFixesQueryExtension(display, &damage.cursorEventBase, &fixesError))
        fail("the X server has no XFIXES extension");
    XFixesSelectCursorInput(display, DefaultRootWindow(display), XFixesDisplayCursorNotifyMask);
    if (watchedPixel(display) == colour)
        fail("the colour is on the screen before the start");

    for (int round = 0; round < rounds; ++round) {
        // The pointer away from where the drag starts, so that the start
        // does not already hover over it.
        moveTo(display, 0, 0);
        const pid_t pid = start(display, colour, argv + first);
        damage.handle = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
        settle(display, damage);
        if (verbose)
            std::fprintf(stderr, "press\n");
        moveTo(display, x, y);
        settle(display, damage);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XFlush(display);
        settle(display, damage);
        // Past the drag threshold (5 design pixels, at most 15 display
        // pixels on a 3840 x 2160 display).
        int px = x + 2 * dx, py = y + 2 * dy;
        if (verbose)
            std::fprintf(stderr, "lift\n");
        moveTo(display, px, py);
        settle(display, damage);

        std::vector<double> frames;
        int still = 0;
        for (int move = 0; move < moves; ++move) {
            px += dx;
            py += dy;
            damage.rectangles = 0;
            if (verbose)
                std::fprintf(stderr, "move %d to %d,%d\n", move, px, py);
            const Clock::time_point moved = Clock::now();
            moveTo(display, px, py);
            collect(display, damage, FrameStillness, moved + std::chrono::seconds(5));
            if (damage.rectangles == 0)
                ++still;
            else
                frames.push_back(millisecondsBetween(moved, damage.last));
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XFlush(display);
        settle(display, damage);
        XDamageDestroy(display, damage.handle);
        XSync(display, False);
        stop(pid);
        if (frames.empty())
            fail("no move changed anything on the screen");
        std::printf("frame_ms=%.2f slowest_ms=%.2f moves=%d still=%d\n", median(frames),
            *std::max_element(frames.begin(), frames.end()), moves, still);
        std::fflush(stdout);
        while (watchedPixel(display) == colour)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    XCloseDisplay(display);
    return 0;
}
