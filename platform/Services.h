// SPDX-License-Identifier: GPL-3.0-or-later
// The few services of the system that a test replaces: the beep, the
// default printer, the supply of timers, a hook told how long each handler
// took (benchmarks), the wall clock, and the disk results are written to.
// The desk holds them and passes them on to whatever writes the run's
// results; a part of the program without a desk (a tool, a suite) makes
// its own.
#pragma once

#include "Speech.h"

#include "Disk.h"

#include <QDateTime>
#include <chrono>
#include <functional>
#include <memory>

class Printer;

// A timer handed out by the supply; it ticks until it is destroyed.
class RunningTimer {
public:
    virtual ~RunningTimer() = default;
};

// Starts a timer that calls `tick` on the event thread once per interval;
// null when no timer can be had.
using TimerSupply = std::function<std::unique_ptr<RunningTimer>(
    std::chrono::milliseconds interval, std::function<void()> tick)>;

struct Services {
    // Empty: no sound.
    std::function<void()> beep = {};
    std::function<std::unique_ptr<Printer>()> defaultPrinter = {};
    // Without one, no timer can be had.
    TimerSupply startTimer = {};
    // When set, told how long each handler took (benchmarks).
    std::function<void(std::chrono::nanoseconds)> handlerTimed = {};
    // The wall clock; empty where none is needed.
    std::function<QDateTime()> now = {};
    // Where results are written; the real disk unless a test stands in.
    std::shared_ptr<Disk> disk = std::make_shared<Disk>();
    // Opens the voice and the player of a dictation, once a run plays one:
    // Speech::open() unless a test stands in; never null.
    std::function<std::unique_ptr<Speech>()> openSpeech = [] { return Speech::open(); };

    // The real ones. Defined in the desktop's part of the platform
    // (platform/Desktop.cpp): the system's beep is a call into Qt Widgets,
    // which the libraries below the screen kit never link.
    static Services system();
    // The real ones of a program without a desk, and the default of what
    // below the screen kit takes services: those of system() without the
    // beep.
    static Services withoutDesk();
};
