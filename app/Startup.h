// SPDX-License-Identifier: GPL-3.0-or-later
// The program's whole start-up: its own font configuration, the application
// object, the title screen, the other twelve screens in their order just
// after its first paint, then the event loop until the title screen is
// closed. The program's main() is this call; the start-up
// benchmark makes the same call, so it measures the same start-up.
#pragma once

#include <functional>

class Program;

// applicationReady runs once the application object exists, before any
// screen is created (the benchmark installs its first-paint watch there);
// programReady once the screens exist, before the desk is shown (the drag
// benchmark brings Stage B to the top there); with it, all thirteen are
// created before the desk is shown.
int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady = {},
    const std::function<void(Program&)>& programReady = {});
