// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Program.h"
#include "results/Options.h"
#include "results/Results.h"
#include "screenkit/Fonts.h"

#include <QApplication>

namespace {

// How long the end of the program waits for statements on their way to a
// record store; the rest go at the next start.
constexpr std::chrono::milliseconds StatementsGrace(1500);

}

int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady,
    const std::function<void(Program&)>& programReady)
{
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    // The user's data folder (the record store's outbox) is named after it.
    QApplication::setApplicationName(QStringLiteral("Melvaro2"));
    QApplication::setApplicationVersion(QStringLiteral(MELVARO_VERSION));
    const ResultsOptions options = readOptions(QApplication::arguments());
    if (applicationReady)
        applicationReady();
    // A hook that needs the screens gets them all before the desk shows.
    Program program(Platform::system(), programReady ? Building::allFirst : Building::titleFirst);
    if (Results::wanted(options))
        program.keepResults(options);
    // The run's end for its results first, then the event loop's. exit(),
    // not quit(): quit() asks every window to close first, and the desk
    // answers a close request by closing only its active screen.
    program.desk.OnEnd = [&program, endRun = program.desk.OnEnd] {
        endRun();
        if (program.results)
            program.results->finish(StatementsGrace);
        QCoreApplication::exit(0);
    };
    if (programReady)
        programReady(program);
    program.start();
    return QApplication::exec();
}
