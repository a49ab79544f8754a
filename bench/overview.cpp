// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side over a large school's year of runs:
//   bench_overview make FOLDER RUNS   writes RUNS runs' records, each with
//                                     repeats and wrong answers drawn from a
//                                     fixed seed, into FOLDER; the wrong
//                                     answers are the exercise's own wrong
//                                     forms, sorted into their kinds of
//                                     mistake as a run does, and says how
//                                     long that sorting took
//   bench_overview older FOLDER RUNS  the same runs as an older version
//                                     wrote them, without kinds or right
//                                     forms, which the teacher's side
//                                     sorts afresh as it reads them
//   bench_overview hostile FOLDER N   adds N records of nearly 4 MB each,
//                                     as a hostile pupil writes them: a name
//                                     of four million characters, an answer
//                                     of two million given twice, every
//                                     text as long as a field takes, or
//                                     eighty thousand answers
//   bench_overview read FOLDER        makes the table and the overview of
//                                     them, as --auswertung does, and says
//                                     how long it took and the peak memory
// The two are separate processes, so the peak is the reading's alone.
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "platform/Disk.h"
#include "platform/Fonts.h"
#include "results/ClassTable.h"
#include "results/RunJson.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <random>
#include <sys/resource.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The time spent sorting the drawn runs' wrong answers into their kinds.
qint64 classifyingNanoseconds = 0;
qint64 classified = 0;

// A wrong answer as a pupil gives it: one of the question's wrong forms
// (Stage D's as typed from the list), sorted into its kinds as the run
// does.
GivenAnswer wrongAnswer(Stage stage, int pass, int question, int pick, const QDateTime& at)
{
    static const ExerciseKey key = answerKeyOf(BuiltIn::exercise());
    const SetItem& item = BuiltIn::exercise().stage(stage)->items[std::size_t(question - 1)];
    const QString& form = item.forms[1 + pick % (item.forms.size() - 1)];
    GivenAnswer answer {
        stage, pass, question, stage == Stage::D ? asTypedFromList(form, item.right()) : form, false, at};
    QElapsedTimer clock;
    clock.start();
    const AnswerKey& forQuestion = key[std::size_t(stage)][std::size_t(question - 1)];
    answer.kinds = forQuestion.kindsOf(answer.response);
    answer.rightForm = forQuestion.right;
    classifyingNanoseconds += clock.nsecsElapsed();
    ++classified;
    return answer;
}

RunRecord drawnRun(std::mt19937& random, int number)
{
    RunRecord run;
    run.id = QUuid::createUuid();
    const QDateTime start
        = QDateTime(QDate(2026, 9, 1), QTime(8, 0)).addDays(number % 200).addSecs(number % 3600);
    run.begun = start;
    QDateTime at = start;
    std::uniform_int_distribution<int> percent(0, 99);
    for (Stage stage : SetStages) {
        // A third of the runs need a second pass of a stage.
        const int passes = percent(random) < 33 ? 2 : 1;
        for (int pass = 1; pass <= passes; ++pass) {
            int points = 0;
            for (int question = 1; question <= ruleOf(stage).questions; ++question) {
                // Question 3 of each stage is the hard one.
                const bool right = percent(random) >= (question == 3 ? 60 : 8) || pass == passes;
                at = at.addSecs(5);
                run.answers.push_back(right ? GivenAnswer {stage, pass, question, u"richtig"_s, true, at}
                                            : wrongAnswer(stage, pass, question, percent(random), at));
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

int make(const QString& folder, int runs, bool older = false)
{
    QDir().mkpath(folder);
    std::mt19937 random(2026);
    for (int number = 1; number <= runs; ++number) {
        RunRecord run = drawnRun(random, number);
        for (GivenAnswer& answer : run.answers) {
            if (older) {
                answer.kinds = {};
                answer.rightForm.clear();
            }
        }
        QFile file(QDir(folder).filePath(u"lauf-"_s + run.id.toString(QUuid::WithoutBraces) + u".json"_s));
        if (!file.open(QIODevice::WriteOnly) || file.write(RunJson::write(run)) < 0)
            return 1;
    }
    QTextStream(stdout) << u"%1 wrong answers sorted into their kinds in %2 ms\n"_s.arg(classified)
                               .arg(double(classifyingNanoseconds) / 1e6, 0, 'f', 1);
    return 0;
}

// A record of `kind` (0 to 3) just under the teacher's side's 4 MB.
RunRecord hostileRun(int kind, int number)
{
    std::mt19937 random(number);
    RunRecord run = drawnRun(random, number);
    switch (kind) {
    case 0:
        run.name = QString(4'000'000, u'x');
        break;
    case 1:
        run.answers[0].response = QString(1'950'000, u'a');
        run.answers[1].response = run.answers[0].response;
        break;
    case 2:
        // Accepted: the longest name and answers the program can write,
        // each answer of its own, all of them wrong.
        run.name = QString(RunJson::LongestName, u'n');
        for (std::size_t at = 0; at < run.answers.size() && at < 50; ++at) {
            run.answers[at].response
                = QString(RunJson::LongestAnswer - 8, u'ä') + QString::number(number * 100 + int(at));
            run.answers[at].right = false;
        }
        break;
    default: {
        // Accepted too: a pass repeated until the file is nearly full.
        const GivenAnswer answer = run.answers.front();
        for (int more = 0; more < 18'000; ++more)
            run.answers.push_back(answer);
        break;
    }
    }
    return run;
}

int hostile(const QString& folder, int runs)
{
    QDir().mkpath(folder);
    for (int number = 1; number <= runs; ++number) {
        const RunRecord run = hostileRun(number % 4, number);
        QFile file(QDir(folder).filePath(u"lauf-"_s + run.id.toString(QUuid::WithoutBraces) + u".json"_s));
        const QByteArray bytes = RunJson::write(run);
        if (bytes.size() > 4 * 1024 * 1024 || !file.open(QIODevice::WriteOnly) || file.write(bytes) < 0)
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
    const ClassTable::Made made
        = ClassTable::writeTablesAndOverview(folder, folder, disk, errors, BuiltIn::questionText);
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
    if (argc == 4 && QByteArray(argv[1]) == "older")
        return make(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), true);
    if (argc == 4 && QByteArray(argv[1]) == "hostile")
        return hostile(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    if (argc == 3 && QByteArray(argv[1]) == "read")
        return read(QString::fromLocal8Bit(argv[2]), argc, argv);
    QTextStream(stderr)
        << u"bench_overview make FOLDER RUNS | older FOLDER RUNS | hostile FOLDER RUNS | read FOLDER\n"_s;
    return 2;
}
