// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side over a large school's year of runs:
//   bench_overview make FOLDER RUNS   writes RUNS runs' records, each with
//                                     repeats and wrong answers drawn from a
//                                     fixed seed, into FOLDER
//   bench_overview read FOLDER        makes the table and the overview of
//                                     them, as --auswertung does, and says
//                                     how long it took and the peak memory
// The two are separate processes, so the peak is the reading's alone.
#include "platform/Disk.h"
#include "results/ClassTable.h"
#include "results/RunJson.h"
#include "screenkit/Fonts.h"
#include "screens/Program.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <random>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

RunRecord drawnRun(std::mt19937& random, int number)
{
    RunRecord run;
    run.id = QUuid::createUuid();
    const QDateTime start
        = QDateTime(QDate(2026, 9, 1), QTime(8, 0)).addDays(number % 200).addSecs(number % 3600);
    run.begun = start;
    QDateTime at = start;
    std::uniform_int_distribution<int> percent(0, 99);
    for (Stage stage : AllStages) {
        // A third of the runs need a second pass of a stage.
        const int passes = percent(random) < 33 ? 2 : 1;
        for (int pass = 1; pass <= passes; ++pass) {
            int points = 0;
            for (int question = 1; question <= ruleOf(stage).questions; ++question) {
                // Question 3 of each stage is the hard one.
                const bool right = percent(random) >= (question == 3 ? 60 : 8) || pass == passes;
                at = at.addSecs(5);
                run.answers.push_back({stage, pass, question,
                    right ? u"richtig"_s : u"falsch%1"_s.arg(percent(random) % 4), right, at});
                points += right ? 1 : 0;
            }
            run.verdicts.push_back({stage, pass, points, pass == passes});
        }
    }
    run.figures = RunFigures {std::int32_t(start.secsTo(at)), at};
    run.name = u"Kind %1"_s.arg(number);
    run.ended = true;
    return run;
}

int make(const QString& folder, int runs)
{
    QDir().mkpath(folder);
    std::mt19937 random(2026);
    for (int number = 1; number <= runs; ++number) {
        const RunRecord run = drawnRun(random, number);
        QFile file(QDir(folder).filePath(u"lauf-"_s + run.id.toString(QUuid::WithoutBraces) + u".json"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(RunJson::write(run)) < 0)
            return 1;
    }
    return 0;
}

int read(const QString& folder, int argc, char* argv[])
{
    Fonts::useOwnConfiguration();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QString skipped;
    QTextStream errors(&skipped);
    Disk disk;
    QElapsedTimer clock;
    clock.start();
    const ClassTable::Made made = ClassTable::make(folder, folder, disk, errors, Program::questionText);
    const qint64 elapsed = clock.elapsed();
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream(stdout) << made.summary << u"\n"_s
                        << u"%1 ms, peak %2 MiB\n"_s.arg(elapsed).arg(
                               double(usage.ru_maxrss) / 1024.0, 0, 'f', 1);
    return made.status;
}

}

int main(int argc, char* argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "make")
        return make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && QByteArray(argv[1]) == "read")
        return read(QString::fromLocal8Bit(argv[2]), argc, argv);
    QTextStream(stderr) << u"bench_overview make FOLDER RUNS | read FOLDER\n"_s;
    return 2;
}
