// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own start-up, the very function its main() calls, with
// Stage B brought to the top before the desk is shown, so that the drag
// benchmark can drag its tiles without answering Stage A first. The title
// screen stays beneath, as on the road.
#include "app/Startup.h"
#include "screens/Program.h"
#include "session/Rules.h"

int main(int argc, char* argv[])
{
    return runProgram(
        argc, argv, {}, [](Program& program) { program.desk.ShowScreen(program.stage(Stage::B)); });
}
