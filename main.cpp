// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the application object, then the thirteen screens in their
// order, then the event loop until the title screen is closed.
#include "screens/Startup.h"

int main(int argc, char* argv[])
{
    return runProgram(argc, argv);
}
