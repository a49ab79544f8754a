// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, the very function its main() calls, stopping
// at the first paint of the title screen (offscreen, callgrind).
#include "FirstPaint.h"

#include "app/Startup.h"

#include <optional>

int main(int argc, char* argv[])
{
    std::optional<StopAtFirstPaint> stop;
    return runProgram(argc, argv, [&stop] { stop.emplace(); });
}
