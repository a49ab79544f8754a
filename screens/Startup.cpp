// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Program.h"
#include "screenkit/Fonts.h"

#include <QApplication>

int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady)
{
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    if (applicationReady)
        applicationReady();
    Program program;
    // exit(), not quit(): quit() asks every window to close first, and the
    // desk answers a close request by closing only its active screen.
    program.desk.OnEnd = [] { QCoreApplication::exit(0); };
    program.start();
    return QApplication::exec();
}
