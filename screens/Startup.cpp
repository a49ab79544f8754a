// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Program.h"
#include "results/Options.h"
#include "screenkit/Fonts.h"

#include <QApplication>

int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady)
{
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(MELVARO_VERSION));
    const Options options = readOptions(QApplication::arguments());
    if (applicationReady)
        applicationReady();
    Program program;
    if (!options.resultsFolder.isEmpty())
        program.keepResults(options.resultsFolder);
    // The run's end for its results first, then the event loop's. exit(),
    // not quit(): quit() asks every window to close first, and the desk
    // answers a close request by closing only its active screen.
    program.desk.OnEnd = [endRun = program.desk.OnEnd] {
        endRun();
        QCoreApplication::exit(0);
    };
    program.start();
    return QApplication::exec();
}
