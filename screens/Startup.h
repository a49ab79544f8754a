// SPDX-License-Identifier: GPL-3.0-or-later
// The program's whole start-up: its own font configuration, the application
// object, the thirteen screens in their order, then the event loop until the
// title screen is closed. The program's main() is this call; the start-up
// benchmark makes the same call, so it measures the same start-up.
#pragma once

#include <functional>

// applicationReady runs once the application object exists, before any
// screen is created (the benchmark installs its first-paint watch there).
int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady = {});
