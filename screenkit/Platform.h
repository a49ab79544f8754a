// SPDX-License-Identifier: GPL-3.0-or-later
// The few services of the system that a test replaces: the beep, the
// default printer, the supply of timers, and a hook told how long each
// handler took (benchmarks).
#pragma once

#include <chrono>
#include <functional>
#include <memory>

class Printer;

struct Platform {
    std::function<void()> beep;
    std::function<std::unique_ptr<Printer>()> defaultPrinter;
    std::function<bool()> timerAvailable;
    // When set, told how long each handler took (benchmarks).
    std::function<void(std::chrono::nanoseconds)> handlerTimed = {};
    // The real ones.
    static Platform system();
};
