// SPDX-License-Identifier: GPL-3.0-or-later
// The class overview's figures from rows of runs, without a display: the
// questions hardest first with their most frequent wrong answer, the
// median seconds per question, the grades, the second passes, a set's own
// stages and questions, and the order of the rows.
#include "Suite.h"
#include "results/ClassFigures.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using ClassOverview::ClassFigures;
using ClassOverview::RunSummary;

namespace {

// A run's first answers written as the overview names questions: "A3" is
// right, "A3=das" wrong with the answer "das".
RunSummary runOf(const QStringList& answers, std::optional<std::int32_t> secondsPerQuestion = 5)
{
    RunSummary run;
    run.finished = secondsPerQuestion.has_value();
    run.secondsPerQuestion = secondsPerQuestion.value_or(0);
    run.passes = {1, 1, 1, 1};
    for (const QString& answer : answers) {
        const qsizetype equals = answer.indexOf(u'=');
        const Stage stage = Stage(answer.front().unicode() - u'A');
        const std::int32_t question = answer.mid(1, equals < 0 ? -1 : equals - 1).toInt();
        run.first.push_back(
            {stage, question, equals < 0, equals < 0 ? u"richtig"_s : answer.mid(equals + 1)});
    }
    return run;
}

std::vector<RunSummary> runsOf(const QList<QStringList>& answers)
{
    std::vector<RunSummary> runs;
    for (const QStringList& run : answers)
        runs.push_back(runOf(run));
    return runs;
}

// The questions as the overview lists them: "A3 1/3 „das“ 2×".
QStringList listed(const ClassFigures& figures)
{
    QStringList lines;
    for (const ClassOverview::QuestionFigures& question : figures.hardestFirst) {
        QString line = stageLetter(question.stage) + QString::number(question.number)
            + u" %1/%2"_s.arg(question.rightFirst).arg(question.asked);
        if (question.mostWrongCount > 0)
            line += u" „%1“ %2×"_s.arg(question.mostWrong).arg(question.mostWrongCount);
        lines << line;
    }
    return lines;
}

}

class ClassFiguresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hardestFirst_data()
    {
        QTest::addColumn<QList<QStringList>>("runs");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("smallest share first")
            << QList<QStringList> {{u"A1"_s, u"A2=das"_s, u"B1"_s}, {u"A1"_s, u"A2"_s, u"B1=x"_s},
                   {u"A1"_s, u"A2=das"_s, u"B1"_s}}
            << QStringList {u"A2 1/3 „das“ 2×"_s, u"B1 2/3 „x“ 1×"_s, u"A1 3/3"_s};
        // 1 of 2 and 2 of 4 are one share: stage and number decide.
        QTest::newRow("ties by stage and number") << QList<QStringList> {{u"C2=a"_s, u"B1"_s, u"A3=b"_s},
            {u"C2"_s, u"B1"_s, u"A3"_s}, {u"B1=c"_s},
            {u"B1=c"_s}} << QStringList {u"A3 1/2 „b“ 1×"_s, u"B1 2/4 „c“ 2×"_s, u"C2 1/2 „a“ 1×"_s};
        // Shares that round alike but differ: 2 of 3 is harder than 67 of 100.
        QTest::newRow("no rounding") << [] {
            QList<QStringList> runs;
            for (int i = 0; i < 100; ++i)
                runs << QStringList {i < 67 ? u"A1"_s : u"A1=y"_s,
                    i < 2       ? u"D1"_s
                        : i < 3 ? u"D1=z"_s
                                : QString()};
            for (QStringList& run : runs)
                run.removeAll(QString());
            return runs;
        }() << QStringList {u"D1 2/3 „z“ 1×"_s, u"A1 67/100 „y“ 33×"_s};
        // Many questions of one share keep the rule too.
        QStringList allRight;
        for (int question = 15; question >= 1; --question)
            allRight << u"A%1"_s.arg(question) << u"C%1"_s.arg(question);
        QStringList inOrder;
        for (const QString& stage : {u"A"_s, u"C"_s}) {
            for (int question = 1; question <= 15; ++question)
                inOrder << u"%1%2 1/1"_s.arg(stage).arg(question);
        }
        QTest::newRow("thirty ties") << QList<QStringList> {allRight} << inOrder;
        QTest::newRow("blanks around a wrong answer do not count") << QList<QStringList> {
            {u"A1= das"_s}, {u"A1=das "_s}, {u"A1=dass"_s}} << QStringList {u"A1 0/3 „das“ 2×"_s};
        QTest::newRow("two wrong answers as often: Unicode order") << QList<QStringList> {{u"A1=das"_s},
            {u"A1=Dass"_s}, {u"A1=dass"_s}, {u"A1=das"_s}, {u"A1=Dass"_s}}
                                                                   << QStringList {u"A1 0/5 „Dass“ 2×"_s};
        QTest::newRow("an empty answer is an answer")
            << QList<QStringList> {{u"D4="_s}, {u"D4="_s}, {u"D4=Ära"_s}} << QStringList {u"D4 0/3 „“ 2×"_s};
        // A question of no run's answers, and answers outside the built-in
        // exercise's questions, are not listed.
        QTest::newRow("only questions answered")
            << QList<QStringList> {{u"A15"_s, u"A16=x"_s, u"B0=x"_s, u"D14=y"_s}}
            << QStringList {u"D14 0/1 „y“ 1×"_s, u"A15 1/1"_s};
        QTest::newRow("no runs") << QList<QStringList> {} << QStringList {};
    }
    void hardestFirst()
    {
        QFETCH(QList<QStringList>, runs);
        QFETCH(QStringList, listed);
        QCOMPARE(::listed(ClassOverview::figuresOf(RunRules {}, runsOf(runs))), listed);
    }

    // The median of the finished runs' seconds per question; a run that
    // never finished has 0 s, which must not pull the median down.
    void median_data()
    {
        QTest::addColumn<QList<int>>("finished");
        QTest::addColumn<int>("unfinished");
        QTest::addColumn<std::optional<double>>("median");
        QTest::newRow("odd count") << QList<int> {9, 3, 4} << 0 << std::optional(4.0);
        QTest::newRow("even count keeps its half") << QList<int> {7, 4} << 0 << std::optional(5.5);
        QTest::newRow("even count, whole") << QList<int> {4, 8, 6, 2} << 0 << std::optional(5.0);
        QTest::newRow("one run") << QList<int> {12} << 0 << std::optional(12.0);
        QTest::newRow("unfinished runs left out") << QList<int> {10, 12} << 1 << std::optional(11.0);
        QTest::newRow("unfinished runs left out, odd") << QList<int> {8, 9, 30} << 2 << std::optional(9.0);
        QTest::newRow("none finished") << QList<int> {} << 3 << std::optional<double>();
        QTest::newRow("large figures")
            << QList<int> {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max()}
            << 0 << std::optional(double(std::numeric_limits<std::int32_t>::max()));
    }
    void median()
    {
        QFETCH(QList<int>, finished);
        QFETCH(int, unfinished);
        QFETCH(std::optional<double>, median);
        std::vector<RunSummary> runs;
        for (int i = 0; i < unfinished; ++i)
            runs.push_back(runOf({}, std::nullopt));
        for (int perQuestion : finished)
            runs.push_back(runOf({}, perQuestion));
        const ClassFigures figures = ClassOverview::figuresOf(RunRules {}, runs);
        QCOMPARE(figures.medianSecondsPerQuestion, median);
        QCOMPARE(figures.finished, std::int32_t(finished.size()));
        QCOMPARE(figures.runs, std::int32_t(finished.size() + unfinished));
    }

    // Finished runs by the row of the scale, both ends of a row included;
    // a run that never finished has no grade. The row is the program's one
    // scale, the same wherever it is asked.
    void gradeHistogram()
    {
        std::vector<RunSummary> runs;
        for (int perQuestion : {0, 3, 4, 5, 8, 22, 23, 500})
            runs.push_back(runOf({}, perQuestion));
        runs.push_back(runOf({}, std::nullopt));
        const ClassFigures figures = ClassOverview::figuresOf(RunRules {}, runs);
        QCOMPARE(figures.grades, (std::array<std::int32_t, GradeScale.size()> {2, 2, 1, 0, 0, 0, 1, 2}));
        QCOMPARE(runs[2].grade(), &GradeScale[1]);
        QCOMPARE(runs[7].grade(), &GradeScale[7]);
        QCOMPARE(runs[8].grade(), nullptr);
        QCOMPARE((RunFigures {.seconds = 44 * 9 + 43, .at = {}}).grade(), &GradeScale[3]);
    }

    // Runs with two judged passes or more of a stage, for each stage the
    // exercise plays; a stage left out is not named.
    void secondPasses()
    {
        std::vector<RunSummary> runs(4, runOf({}));
        runs[0].passes = {2, 1, 1, 3};
        runs[1].passes = {2, 2, 1, 1};
        runs[2].passes = {1, 0, 0, 0}; // ended in Stage B's first pass
        runs[3].passes = {4, 1, 1, 2};
        const auto named = [](const ClassFigures& figures) {
            QStringList passes;
            for (const ClassOverview::SecondPasses& stage : figures.secondPasses)
                passes << stageLetter(stage.stage) + u": "_s + QString::number(stage.runs);
            return passes;
        };
        QCOMPARE(named(ClassOverview::figuresOf(RunRules {}, runs)),
            (QStringList {u"A: 3"_s, u"B: 1"_s, u"C: 0"_s, u"D: 2"_s}));
        RunRules set;
        set.stages[std::size_t(Stage::B)].questions = 0;
        QCOMPARE(named(ClassOverview::figuresOf(set, runs)), (QStringList {u"A: 3"_s, u"C: 0"_s, u"D: 2"_s}));
    }

    // The kinds of mistake of a class: every wrong answer of every pass
    // counted, the most frequent kind first, none that no answer fell on,
    // up to two different examples, the most frequent first, the pupils
    // who made it; then each named pupil's three most frequent kinds.
    void kindsOfTheClass_data()
    {
        QTest::addColumn<QStringList>("runs"); // "Name|konto: Hund>Hunt, ..."; "2:" marks a second pass
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("pupils");
        QTest::newRow("every pass counts, most first")
            << QStringList {u"Anna|: Hund>Hunt, Wald>Walt, Kreide>kreide"_s,
                   u"Ben|: Hund>Hunt, 2:Hund>Hunt"_s, u"Cem|: "_s}
            << QStringList {u"Auslaut 4, 2 Kinder: Hund (geschrieben: Hunt), Wald (geschrieben: Walt)"_s,
                   u"Groß- und Kleinschreibung 1, 1 Kind: Kreide (geschrieben: kreide)"_s}
            << QStringList {
                   u"Anna: Auslaut 2, Groß- und Kleinschreibung 1"_s, u"Ben: Auslaut 2"_s, u"Cem: –"_s};
        QTest::newRow("one pupil by a name in two cases, a nameless one by the account")
            << QStringList {u"anna|: Sommer>Somer"_s, u"ANNA|: Sommer>Somer"_s, u"|k1: Sommer>Somer"_s,
                   u"|k1: Boot>Bot"_s}
            << QStringList {u"doppelter Mitlaut 3, 2 Kinder: Sommer (geschrieben: Somer)"_s,
                   u"Dehnung 1, 1 Kind: Boot (geschrieben: Bot)"_s}
            << QStringList {u"anna: doppelter Mitlaut 2"_s};
        QTest::newRow("three of four, of two as frequent the table's first")
            << QStringList {u"Dana|: Boot>Bot, Sommer>Somer, Kreide>kreide, Hund>Hunt, 2:Hund>Hunt"_s}
            << QStringList {u"Auslaut 2, 1 Kind: Hund (geschrieben: Hunt)"_s,
                   u"Groß- und Kleinschreibung 1, 1 Kind: Kreide (geschrieben: kreide)"_s,
                   u"doppelter Mitlaut 1, 1 Kind: Sommer (geschrieben: Somer)"_s,
                   u"Dehnung 1, 1 Kind: Boot (geschrieben: Bot)"_s}
            << QStringList {u"Dana: Auslaut 2, Groß- und Kleinschreibung 1, doppelter Mitlaut 1"_s};
        QTest::newRow("two different examples, the most frequent first")
            << QStringList {u"Eva|: Rad>Rat, Wald>Walt, Hund>Hunt, 2:Wald>Walt"_s}
            << QStringList {u"Auslaut 4, 1 Kind: Wald (geschrieben: Walt), Hund (geschrieben: Hunt)"_s}
            << QStringList {u"Eva: Auslaut 4"_s};
        QTest::newRow("one answer of two kinds counts for each")
            << QStringList {u"Fin|: Hund>hunt"_s}
            << QStringList {u"Groß- und Kleinschreibung 1, 1 Kind: Hund (geschrieben: hunt)"_s,
                   u"Auslaut 1, 1 Kind: Hund (geschrieben: hunt)"_s}
            << QStringList {u"Fin: Groß- und Kleinschreibung 1, Auslaut 1"_s};
        QTest::newRow("no wrong answer")
            << QStringList {u"Gul|: "_s} << QStringList {} << QStringList {u"Gul: –"_s};
    }
    void kindsOfTheClass()
    {
        QFETCH(QStringList, runs);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, pupils);
        std::vector<RunSummary> summaries;
        const QDateTime at(QDate(2026, 12, 16), QTime(8, 0));
        for (const QString& written : runs) {
            RunRecord record {.begun = at};
            record.name = written.section(u'|', 0, 0);
            record.account = written.section(u'|', 1).section(u':', 0, 0);
            int question = 0;
            for (QString answer : written.section(u": "_s, 1).split(u", "_s, Qt::SkipEmptyParts)) {
                const int pass = answer.startsWith(u"2:"_s) ? 2 : 1;
                answer.remove(u"2:"_s);
                const QString right = answer.section(u'>', 0, 0);
                const QString wrong = answer.section(u'>', 1);
                record.answers.push_back({Stage::C, pass, pass == 1 ? ++question : question, wrong, false, at,
                    classify(right, wrong), right});
            }
            record.answers.push_back({Stage::C, 1, 15, u"Kontakt"_s, true, at});
            summaries.push_back(RunSummary::of(record));
        }
        const ClassFigures figures = ClassOverview::figuresOf(RunRules {}, summaries);
        QStringList kindLines;
        for (const ClassOverview::KindFigures& kind : figures.kinds)
            kindLines << u"%1 %2, %3 %4: %5"_s.arg(kindName(kind.kind))
                             .arg(kind.answers)
                             .arg(kind.pupils)
                             .arg(kind.pupils == 1 ? u"Kind"_s : u"Kinder"_s, kind.examples.join(u", "_s));
        QCOMPARE(kindLines, kinds);
        QStringList pupilLines;
        for (const ClassOverview::PupilKinds& pupil : figures.pupils) {
            QStringList most;
            for (const auto& [kind, count] : pupil.most)
                most << u"%1 %2"_s.arg(kindName(kind)).arg(count);
            pupilLines << pupil.name + u": "_s + (most.isEmpty() ? u"–"_s : most.join(u", "_s));
        }
        QCOMPARE(pupilLines, pupils);
    }

    // However many different wrong answers a run holds, its summary keeps
    // a bounded number of examples, and counts them all.
    void aRunKeepsABoundedNumberOfExamples()
    {
        RunRecord record;
        for (int i = 0; i < 500; ++i)
            record.answers.push_back({Stage::D, 1 + i / 14, 1 + i % 14, u"x%1"_s.arg(i), false, {},
                {MistakeKind::Other}, u"Ära"_s});
        const RunSummary run = RunSummary::of(record);
        QCOMPARE(run.kinds[std::size_t(MistakeKind::Other)], 500);
        QCOMPARE(run.examples.size(), RunSummary::MostExamples);
    }

    // A set's run from its record: its own questions, stages and grade
    // divisor, each question's first answer only, a repeat in a later pass
    // changing nothing.
    void aSetIsReckonedByItsOwnRules()
    {
        PlayedExercise set {.title = u"Fremdwörter"_s, .id = u"0123456789abcdef"_s};
        set.rules.stages = {{{2, 2}, {0, 0}, {1, 1}, {0, 0}}};
        set.rules.gradeDivisor = 5;
        const QDateTime begun(QDate(2026, 12, 16), QTime(8, 0));
        RunRecord record {.exercise = set, .begun = begun};
        const auto answer = [&](Stage stage, int pass, int question, const QString& response, bool right) {
            record.answers.push_back({stage, pass, question, response, right, begun});
        };
        answer(Stage::A, 1, 1, u"Rytmus"_s, false);
        answer(Stage::A, 1, 2, u"Theorie"_s, true);
        answer(Stage::A, 1, 3, u"x"_s, false); // the set has no third question
        record.verdicts.push_back({Stage::A, 1, 1, false});
        answer(Stage::A, 2, 1, u"Rhythmus"_s, true); // the repeat
        answer(Stage::A, 2, 2, u"Teorie"_s, false);
        record.verdicts.push_back({Stage::A, 2, 2, true});
        answer(Stage::B, 1, 1, u"y"_s, false); // a stage the set leaves out
        answer(Stage::C, 1, 1, u"Philosophie"_s, true);
        record.verdicts.push_back({Stage::C, 1, 1, true});
        record.figures = RunFigures {.seconds = 44, .at = begun.addSecs(44), .gradeDivisor = 5};

        const RunSummary run = RunSummary::of(record);
        QCOMPARE(run.secondsPerQuestion, 8); // 44 / 5, not / 44
        QCOMPARE(run.grade(), &GradeScale[2]);
        QCOMPARE(run.day, begun.date());
        QCOMPARE(run.passes, (std::array<std::int32_t, AllStages.size()> {2, 0, 1, 0, 0}));
        const ClassFigures figures = ClassOverview::figuresOf(set.rules, {run});
        QCOMPARE(listed(figures), (QStringList {u"A1 0/1 „Rytmus“ 1×"_s, u"A2 1/1"_s, u"C1 1/1"_s}));
        QCOMPARE(figures.secondPasses.size(), std::size_t(2));
        QCOMPARE(figures.medianSecondsPerQuestion, std::optional(8.0));
        // The same answers read by the built-in exercise's rules would count
        // its third question and Stage B.
        QCOMPARE(listed(ClassOverview::figuresOf(RunRules {}, {run})).size(), qsizetype(3));
        QCOMPARE(RunSummary::of({.exercise = PlayedExercise {}, .answers = record.answers}).first.size(),
            std::size_t(5));
    }

    // A dictated sentence is listed with the word its runs misspelt most and
    // that word's most frequent wrong form; one that could not be played
    // was not asked.
    void aDictationsSentencesNameTheirMostMisspeltWords()
    {
        PlayedExercise set {.title = u"Diktat"_s, .id = u"0123456789abcdef"_s};
        set.rules.stages = {};
        set.rules.stages[std::size_t(Stage::A)] = {1, 1};
        set.rules.stages[std::size_t(Stage::Dictation)] = {2, 1};
        const QDateTime at(QDate(2026, 12, 16), QTime(8, 0));
        using W = JudgedWord;
        const W der {WordVerdict::Right, u"Der"_s, u"Der"_s};
        const W bellt {WordVerdict::Right, u"bellt."_s, u"bellt."_s};
        const W wir {WordVerdict::Right, u"Wir"_s, u"Wir"_s};
        const W gehen {WordVerdict::Right, u"gehen."_s, u"gehen."_s};
        const auto wrong = [](const QString& typed, const QString& right) {
            return W {WordVerdict::Wrong, typed, right};
        };
        const std::vector<std::array<std::vector<W>, 2>> sentences {
            {{{der, wrong(u"Hunt"_s, u"Hund"_s), bellt}, {wir, gehen}}},
            {{{der, wrong(u"Hunt"_s, u"Hund"_s), wrong(u"belt."_s, u"bellt."_s)},
                {wir, {WordVerdict::Missing, {}, u"gehen."_s}}}},
            {{{der, wrong(u"Hunnd"_s, u"Hund"_s), bellt}, {}}}, // the second could not be played
        };
        std::vector<RunSummary> runs;
        for (const auto& written : sentences) {
            RunRecord record {.exercise = set, .begun = at};
            for (std::size_t i = 0; i < written.size(); ++i) {
                const bool right = !written[i].empty() && std::ranges::all_of(written[i], [](const W& w) {
                    return w.verdict == WordVerdict::Right;
                });
                record.answers.push_back({.stage = Stage::Dictation,
                    .pass = 1,
                    .question = std::int32_t(i + 1),
                    .response = u"…"_s,
                    .right = right,
                    .at = at,
                    .plays = 1,
                    .words = written[i]});
            }
            runs.push_back(RunSummary::of(record));
        }
        const ClassFigures figures = ClassOverview::figuresOf(set.rules, runs);
        QCOMPARE(figures.hardestFirst.size(), std::size_t(2));
        const ClassOverview::QuestionFigures& first = figures.hardestFirst[0];
        QCOMPARE(first.number, 1);
        QCOMPARE(first.asked, 3);
        QCOMPARE(first.rightFirst, 0);
        QCOMPARE(first.mostWrongWord, u"Hund"_s);
        QCOMPARE(first.mostWrong, u"Hunt"_s);
        QCOMPARE(first.mostWrongCount, 2);
        const ClassOverview::QuestionFigures& second = figures.hardestFirst[1];
        QCOMPARE(second.asked, 2);
        QCOMPARE(second.rightFirst, 1);
        QCOMPARE(second.mostWrongWord, u"gehen."_s);
        QCOMPARE(second.mostWrong, QString()); // left out
        QCOMPARE(second.mostWrongCount, 1);
    }

    // The head's counts and the rows' order: names by German order, case
    // aside and numbers as numbers; runs of one name and those without one,
    // which follow, by their accounts.
    void headAndRows()
    {
        const struct {
            QString name;
            QString account;
            QDate day;
        } rows[] = {
            {u"Kind 10"_s, u"s10"_s, QDate(2026, 11, 5)},
            {QString(), u"s7"_s, QDate(2026, 11, 2)},
            {u"Kind 2"_s, u"s2"_s, QDate()},
            {u"Özlem"_s, u"s3"_s, QDate(2026, 11, 9)},
            {u"kind 2"_s, u"s1"_s, QDate(2026, 11, 3)},
            {QString(), u"s5"_s, QDate(2026, 11, 4)},
            {u"Paul"_s, u"s4"_s, QDate(2026, 11, 3)},
        };
        std::vector<RunSummary> runs;
        for (const auto& row : rows) {
            RunSummary run = runOf({});
            run.name = row.name;
            run.account = row.account;
            run.day = row.day;
            runs.push_back(run);
        }
        runs[5].finished = false;
        const ClassFigures figures = ClassOverview::figuresOf(RunRules {}, runs);
        QCOMPARE(figures.runs, 7);
        QCOMPARE(figures.finished, 6);
        QCOMPARE(figures.names, 4); // "Kind 2" and "kind 2" are one name
        QCOMPARE(figures.firstDay, QDate(2026, 11, 2));
        QCOMPARE(figures.lastDay, QDate(2026, 11, 9));
        QStringList order;
        for (std::size_t index : figures.byName)
            order << runs[index].name + u'/' + runs[index].account;
        QCOMPARE(order,
            (QStringList {u"kind 2/s1"_s, u"Kind 2/s2"_s, u"Kind 10/s10"_s, u"Özlem/s3"_s, u"Paul/s4"_s,
                u"/s5"_s, u"/s7"_s}));
        QVERIFY(!ClassOverview::figuresOf(RunRules {}, {}).firstDay.isValid());
    }
};

MELVARO_GUILESS_TEST_MAIN(ClassFiguresTest)
#include "tst_class_figures.moc"
