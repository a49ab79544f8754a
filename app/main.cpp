// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up (runProgram): the command-line modes that need no display are
// answered first; otherwise the application object, the exercise to play,
// the title screen, the other twelve screens in their order just after its
// first paint, then the event loop until the title screen is closed.
#include "Startup.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv);
}
