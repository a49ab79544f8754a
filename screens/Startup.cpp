// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Program.h"
#include "results/ClassTable.h"
#include "results/Options.h"
#include "results/Results.h"
#include "screenkit/Fonts.h"

#include <QApplication>
#include <QTextStream>
#include <optional>

namespace {

// How long the end of the program waits for the run's files and for
// statements on their way to a record store; statements not taken go at the
// next start, and files left unwritten are said.
constexpr std::chrono::milliseconds StatementsGrace(1500);

void nameTheProgram()
{
    // The user's data folder (the record store's outbox) is named after it.
    QCoreApplication::setApplicationName(QStringLiteral("Melvaro2"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVARO_VERSION));
}

// The modes that need no display (help, version, the teacher's table) and
// mistakes on the command line are answered here, before a window could be
// opened, so that they work over ssh on a server. A plain start has no
// arguments and skips this.
std::optional<int> answerWithoutDisplay(int argc, char* argv[])
{
    if (argc < 2)
        return std::nullopt;
    QCoreApplication application(argc, argv);
    nameTheProgram();
    const CommandLine line = readCommandLine(QCoreApplication::arguments());
    QTextStream out(stdout);
    QTextStream errors(stderr);
    switch (line.mode) {
    case CommandLine::Mode::Exercise:
        return std::nullopt;
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
        out << line.text;
        return 0;
    case CommandLine::Mode::Mistake:
        errors << line.text << u'\n';
        return 1;
    case CommandLine::Mode::ClassTable: {
        Disk disk;
        return ClassTable::make(line.classFolder, disk, out, errors);
    }
    }
    return 1;
}

}

int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady,
    const std::function<void(Program&)>& programReady)
{
    if (const std::optional<int> status = answerWithoutDisplay(argc, argv))
        return *status;
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    nameTheProgram();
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
