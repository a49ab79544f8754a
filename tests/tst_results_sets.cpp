// SPDX-License-Identifier: GPL-3.0-or-later
// The runs of teachers' sets: named in their records and statements and
// read back, a record of an invalid set refused, kept apart in tables of
// their own whatever their titles, spaced otherwise still one set, a
// hostile title naming no path outside the folder.
#include "ResultsFolder.h"
#include "Road.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/RunKeeper.h"
#include "results/Statements.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <set>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// Runs of teachers' sets are built with teachersSet and runOf, or played through a Session watched
// by a RunKeeper, and stored as JSON records in temporary folders. The teacher's side is then run
// over such a folder with --auswertung, and its exit code, messages, CSV tables and PDF overview
// are compared with what the records hold. A set is known by its id, whose first eight characters
// also appear in the names of its tables; the title is only for reading. Records have to be in
// place before the teacher's side is started, and its tables are read back after it has ended.
class SetResultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // The built-in exercise's record is what it always was, byte for byte:
    // the teacher's side of an older version reads it. A set's record names
    // the set and what it asked, and reads back as it was written.
    void aSetsRecordNamesTheSetAndReadsBack()
    {
        // A fixed offset of 3600 seconds makes the times end in +01:00 whatever the time zone of
        // the machine, which a comparison byte by byte needs. The id is fixed for the same reason.
        const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
        RunRecord builtIn {.id = QUuid::fromString(u"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5"_s)};
        builtIn.begun = at;
        builtIn.answers.push_back({Stage::A, 1, 1, u"dass"_s, true, at});
        builtIn.verdicts.push_back({Stage::A, 1, 14, true});
        builtIn.figures = RunFigures {300, at.addSecs(300)};
        builtIn.name = u"Anna"_s;
        builtIn.ended = true;
        // QJsonObject keeps its keys sorted, so the order here is by key and not by the order of
        // assignment above, with "übung" after all the ASCII keys. The record has no
        // "übungskennung", "notenteiler" or "teile": those belong to sets alone, and a new key
        // here would change the form that older readers know.
        QCOMPARE(QString::fromUtf8(RunJson::write(builtIn)),
            u"{\n"
            "    \"antworten\": [\n"
            "        {\n"
            "            \"antwort\": \"dass\",\n"
            "            \"durchgang\": 1,\n"
            "            \"frage\": 1,\n"
            "            \"richtig\": true,\n"
            "            \"teil\": \"A\",\n"
            "            \"zeit\": \"2026-12-16T08:00:00.000+01:00\"\n"
            "        }\n"
            "    ],\n"
            "    \"beendet\": true,\n"
            "    \"begonnen\": \"2026-12-16T08:00:00.000+01:00\",\n"
            "    \"ergebnis\": {\n"
            "        \"sekunden\": 300,\n"
            "        \"zeit\": \"2026-12-16T08:05:00.000+01:00\"\n"
            "    },\n"
            "    \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\",\n"
            "    \"name\": \"Anna\",\n"
            "    \"programm\": \"Melvaro2\",\n"
            "    \"urteile\": [\n"
            "        {\n"
            "            \"bestanden\": true,\n"
            "            \"durchgang\": 1,\n"
            "            \"punkte\": 14,\n"
            "            \"teil\": \"A\"\n"
            "        }\n"
            "    ],\n"
            "    \"übung\": \"Melvaro 2 intensiv\"\n"
            "}\n"_s);
        const RunJson::Read builtInRead = RunJson::read(RunJson::write(builtIn));
        QVERIFY(builtInRead.run && builtInRead.run->exercise.builtIn());
        QCOMPARE(builtInRead.exercise, BuiltInExerciseName.toString());
        // The record holds no divisor for the built-in exercise, so reading it has to supply the
        // constant.
        QCOMPARE(builtInRead.run->figures->gradeDivisor, GradeDivisor);

        const PlayedExercise set = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        // The list names the questions answered wrongly, here the second of Stage C, and 123 is
        // the run's time in seconds.
        const QByteArray written = RunJson::write(runOf(set, u"Anna"_s, {{Stage::C, 2}}, 123));
        const QJsonObject record = QJsonDocument::fromJson(written).object();
        QCOMPARE(record[u"übung"_s].toString(), set.title);
        QCOMPARE(record[u"übungskennung"_s].toString(), set.id);
        // The set has three questions in Stage A and two in Stage C, and its divisor is 5.
        QCOMPARE(record[u"notenteiler"_s].toInt(), 5);
        // Stages B and D have no questions in this set and are left out of the record, not written
        // as empty.
        QCOMPARE(record[u"teile"_s].toObject().keys(), (QStringList {u"A"_s, u"C"_s}));
        QCOMPARE(record[u"teile"_s][u"A"_s][u"punkteZumWeiterkommen"_s].toInt(), 2);
        QCOMPARE(record[u"teile"_s][u"C"_s][u"fragen"_s].toArray(),
            QJsonArray::fromStringList(set.questions[std::size_t(Stage::C)]));
        const RunJson::Read read = RunJson::read(written);
        QVERIFY2(read.run, qPrintable(read.failure));
        QCOMPARE(read.exercise, set.title);
        const PlayedExercise& back = read.run->exercise;
        QCOMPARE(back.title, set.title);
        QCOMPARE(back.id, set.id);
        QCOMPARE(back.rules.gradeDivisor, 5);
        // All the stages are compared, also those missing from the record, which must come back
        // with no questions and the same pass mark.
        for (Stage stage : AllStages) {
            QCOMPARE(back.rules.of(stage).questions, set.rules.of(stage).questions);
            QCOMPARE(back.rules.of(stage).passMark, set.rules.of(stage).passMark);
            QCOMPARE(back.questions[std::size_t(stage)], set.questions[std::size_t(stage)]);
        }
        // The division is between whole numbers: 123 / 5 gives 24, the remainder dropped.
        QCOMPARE(read.run->figures->secondsPerQuestion(), 123 / 5);
        // Writing what was read must give the same bytes, which also covers the fields not
        // compared one by one above.
        QCOMPARE(RunJson::write(*read.run), written);
    }

    // A set's part made or changed by hand is refused with its reason: no
    // count without a bound, no id that could become a path.
    void aRecordWithAnInvalidSetIsRefused_data()
    {
        // "change" holds the keys in which the record differs from a valid one, and "reason" a
        // part of the message that must name the fault.
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("reason");
        // Gives the whole "teile" object with Stage A as its one stage, so a refusal can only
        // concern that stage.
        const auto stages = [](const QJsonArray& questions, int passMark) {
            return QJsonObject {{u"teile"_s,
                QJsonObject {{u"A"_s,
                    QJsonObject {{u"fragen"_s, questions}, {u"punkteZumWeiterkommen"_s, passMark}}}}}};
        };
        QJsonArray many;
        // One question more than the 40 allowed. The row using them sets a pass mark of 40, which
        // 41 questions could reach, so the count alone is at fault.
        for (int question = 1; question <= 41; ++question)
            many.append(u"Frage %1 [x]"_s.arg(question));
        QTest::newRow("an id that is a path")
            << QJsonObject {{u"übungskennung"_s, u"../../../etc/x"_s}} << u"Kennung"_s;
        // Hex digits count only in lower case. Taken in both cases, one id could be written in two
        // ways.
        QTest::newRow("an id in capitals")
            << QJsonObject {{u"übungskennung"_s, u"0123456789ABCDEF"_s}} << u"Kennung"_s;
        QTest::newRow("an id as a number") << QJsonObject {{u"übungskennung"_s, 1234}} << u"Kennung"_s;
        // A title of blanks counts as none.
        QTest::newRow("no title") << QJsonObject {{u"übung"_s, u" "_s}} << u"Titel"_s;
        // One character above the limit; a title of 80 is played in the last test of this class.
        QTest::newRow("a title of 81 characters")
            << QJsonObject {{u"übung"_s, QString(81, u'x')}} << u"Titel"_s;
        // The seconds per question are the run's seconds divided by this number, so 0 must never
        // get as far as that division.
        QTest::newRow("divisor 0") << QJsonObject {{u"notenteiler"_s, 0}} << u"Notenteiler"_s;
        QTest::newRow("divisor 1000") << QJsonObject {{u"notenteiler"_s, 1000}} << u"Notenteiler"_s;
        // A number in quotes is refused and not converted.
        QTest::newRow("divisor as text") << QJsonObject {{u"notenteiler"_s, u"44"_s}} << u"Notenteiler"_s;
        QTest::newRow("41 questions") << stages(many, 40) << u"Teil A hat keine oder mehr als 40 Fragen"_s;
        QTest::newRow("no questions") << stages({}, 1) << u"Teil A hat keine"_s;
        // The first question is valid, so the check has to go through every entry of the list and
        // not just the first.
        QTest::newRow("a question that is no text")
            << stages({u"a [b]"_s, 7}, 1) << u"eine Frage in Teil A ist kein Text"_s;
        // Two points can never be reached with one question.
        QTest::newRow("a pass mark above the questions")
            << stages({u"a [b]"_s}, 2) << u"Punkte zum Weiterkommen in Teil A"_s;
        QTest::newRow("a stage E") << QJsonObject {{u"teile"_s,
            QJsonObject {
                {u"E"_s, QJsonObject {{u"fragen"_s, QJsonArray {u"a"_s}}, {u"punkteZumWeiterkommen"_s, 1}}}}}}
                                   << u"einen Teil „E“ gibt es nicht"_s;
        QTest::newRow("no stage") << QJsonObject {{u"teile"_s, QJsonObject {}}} << u"keinen Teil"_s;
    }

    void aRecordWithAnInvalidSetIsRefused()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, reason);
        // Without this check a fault in the record common to all rows would let each of them pass
        // for the wrong reason.
        QVERIFY(RunJson::read(setRecordWith({})).run); // the record as written is read
        const RunJson::Read read = RunJson::read(setRecordWith(change));
        QVERIFY(!read.run);
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
    }

    // Every activity of a set's run is named under the set's id, the set's
    // question texts go with its questions, and the statements still pass
    // the validator.
    void aSetsStatementsCarryItsIdInTheirActivities()
    {
        QTemporaryDir folder;
        const PlayedExercise set = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        Session session;
        {
            RunKeeper results({.folder = folder.path()}, session);
            // The set is chosen before the run begins, so that the record and the statements are
            // made under its id from the first answer on.
            session.play(set);
            // The key holds the right answer for each question of Stage C. Against "Theorie" the
            // answer "Teori" below is sorted into its kinds of mistake, so the key has to be
            // handed over before any answer is recorded.
            ExerciseKey key;
            key[std::size_t(Stage::C)].assign(
                std::size_t(set.rules.of(Stage::C).questions), {.right = u"Theorie"_s});
            session.sortMistakesBy(key);
            session.begin();
            for (Stage stage : {Stage::A, Stage::C}) {
                // Score is counted by the test itself, afresh for each stage: it ends at 3 in
                // Stage A and at 2 in Stage C, enough for judgePass. The wrong answer is recorded
                // ahead of the right one to the same question and adds no point.
                session.Score = 0;
                if (stage == Stage::C)
                    session.recordAnswer(stage, 1, u"Teori"_s, false);
                for (int question = 1; question <= set.rules.of(stage).questions; ++question) {
                    session.recordAnswer(stage, question, u"richtig"_s, true);
                    ++session.Score;
                }
                // Two stages of 60 seconds make the 120 seconds that the completed statement is
                // checked against below.
                session.ElapsedSeconds += 60;
                QVERIFY(session.judgePass(stage));
            }
            session.nameTyped(u"Anna"_s);
            session.end();
            results.finish(std::chrono::seconds(10));
        }
        // A missing record becomes an empty one here, so the comparison fails with a message where
        // reading an empty optional would be undefined.
        QCOMPARE(recordIn(folder.path(), session.id).value_or(RunRecord {}).exercise.id, set.id);

        const QString setIri = Statements::ProgramIri + u"/uebung/"_s + set.id;
        const ReadBack back = readBack(folder.path());
        // Three answers in Stage A, the wrong one and two right ones in Stage C, and one statement
        // for the completed run make 7. They stand in the order played, so index 3 is the wrong
        // answer and index 4 the right one to the same question, which must carry no kinds of
        // mistake.
        QCOMPARE(back.statements.size(), 3 + 1 + 2 + 1);
        // The wrong answer's kinds of mistake, as a result extension.
        QCOMPARE(back.statements[3][u"result"_s][u"extensions"_s][Statements::ProgramIri + u"/fehlerarten"_s],
            QJsonArray({u"Dehnung"_s, u"Fremdwort"_s}));
        QVERIFY(!back.statements[4][u"result"_s].toObject().contains(u"extensions"_s));
        for (const QJsonValue statement : back.statements) {
            const QString object = statement[u"object"_s][u"id"_s].toString();
            QVERIFY2(object.startsWith(setIri), qPrintable(object));
            // The completed statement is about the set itself. The others are about single
            // questions, and the checks after this branch hold only for those.
            if (statementVerb(statement) == u"completed"_s) {
                QCOMPARE(object, setIri);
                QCOMPARE(
                    statement[u"object"_s][u"definition"_s][u"name"_s][u"de-DE"_s].toString(), set.title);
                // 120 seconds over the divisor 5 are 24 for each question.
                QCOMPARE(
                    statement[u"result"_s][u"extensions"_s][Statements::ProgramIri + u"/sekunden-pro-frage"_s]
                        .toInt(),
                    120 / 5);
                continue;
            }
            const QJsonValue activities = statement[u"context"_s][u"contextActivities"_s];
            // The activities nest: the set is the grouping, the stage the parent, and the
            // question's id begins with the stage's, as the stage's begins with the set's.
            QCOMPARE(activities[u"grouping"_s][0][u"id"_s].toString(), setIri);
            const QString stage = activities[u"parent"_s][0][u"id"_s].toString();
            QVERIFY2(stage == setIri + u"/teil-a"_s || stage == setIri + u"/teil-c"_s, qPrintable(stage));
            QVERIFY(object.startsWith(stage + u"/frage-"_s));
        }
        // Index 1 is the second answer of Stage A, and so its second question.
        QCOMPARE(back.statements[1][u"object"_s][u"definition"_s][u"description"_s][u"de-DE"_s].toString(),
            u"Die [Theorie] hält."_s);
        // An empty verdict means that the validator had nothing to object to.
        QCOMPARE(
            validatorVerdict(QDir(folder.path()).filePath(RunFiles::statementsName(session.id))), QString());
    }

    // Two sets whose tables would share a name on a file system that
    // ignores case (Windows, a share) or once their titles are made safe
    // for a file name keep a table each, with every run.
    void setsWhoseTablesReadAlikeKeepATableEach_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("titles in other case") << u"Gross"_s << u"GROSS"_s;
        // Colon and slash both turn into an underscore in a file name, so both titles read "Klasse
        // 5a_ Diktat" there.
        QTest::newRow("titles alike in a file name") << u"Klasse 5a: Diktat"_s << u"Klasse 5a/ Diktat"_s;
        // With one title for both sets only the ids tell them apart.
        QTest::newRow("one title") << u"Diktat"_s << u"Diktat"_s;
    }

    void setsWhoseTablesReadAlikeKeepATableEach()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir klasse;
        // Ids that begin alike, as a record made by hand may give them.
        for (const auto& [title, id] :
            {std::pair(first, u"1234abcd00000001"_s), std::pair(second, u"1234abcd00000002"_s)}) {
            // The two ids share their first eight characters, the part that table names usually
            // carry, so the shortened id cannot keep these tables apart either.
            const PlayedExercise set = teachersSet(title, id);
            QVERIFY(keepRecord(klasse.path(), runOf(set, u"Anna"_s)));
            // The last argument makes a run that was not finished, so each set has one run for
            // each of its two tables.
            QVERIFY(keepRecord(klasse.path(), runOf(set, u"Ben"_s, {}, 100, true)));
        }
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ReadBack back = readBack(klasse.path());
        std::set<QString> folded;
        int finished = 0;
        int unfinished = 0;
        for (const auto& [name, rows] : back.tables) {
            // insert reports false for a name already there. Names are folded first, so two that
            // differ only in case count as the same, as they would on a file system that ignores
            // case.
            QVERIFY2(folded.insert(name.toCaseFolded()).second, qPrintable(name));
            if (name.contains(u"1234abcd"_s)) {
                // The header and one run: no run has strayed into the other set's table or gone
                // missing.
                QCOMPARE(rows.size(), 2);
                ++(name.startsWith(u"ergebnisse-unvollständig "_s) ? unfinished : finished);
            }
        }
        // Two sets with a finished and an unfinished table each make four files.
        QCOMPARE(finished, 2);
        QCOMPARE(unfinished, 2);
    }

    // The teacher's side over runs of the built-in exercise and of two
    // sets: the built-in table as it always was, a table and its unfinished
    // twin for each set with the set's own columns, a section of the
    // overview for each; a run naming a known set with other questions is
    // skipped with its reason.
    void theTeachersSideKeepsEachSetApart()
    {
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        // Runs in "a" are read before those in "z", which settles whose questions count as the
        // set's own when two records disagree.
        QVERIFY(dir.mkpath(u"a"_s) && dir.mkpath(u"z"_s));
        for (const QString& name : {u"Anna"_s, u"Ben"_s})
            QCOMPARE(
                runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"a"_s), name}).exitCode, 0);
        const PlayedExercise fremd = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        PlayedExercise ss = teachersSet(u"s, ss oder ß"_s, u"fedcba9876543210"_s);
        // Each pair is a stage's number of questions and its pass mark, from A to D: this set has
        // two questions in Stage B and needs one point there.
        ss.rules.stages = {{{0, 0}, {2, 1}, {0, 0}, {0, 0}}};
        ss.rules.gradeDivisor = 2;
        // The texts that teachersSet filled in are cleared first, so that the stages without
        // questions hold no texts either and agree with the counts above.
        ss.questions = {};
        ss.questions[std::size_t(Stage::B)] = QStringList {u"der [Fluss]"_s, u"die [Straße]"_s};
        // Cem began Stage A again from the title after one wrong answer: his
        // table row is the pass judged, which is his second.
        RunRecord cem = runOf(fremd, u"Cem"_s, {{Stage::A, 2}}, 101);
        // The answers are moved to the second pass before the wrong one of the first pass is
        // inserted below; the other way round, that one would be moved as well. Answers of Stage C
        // keep their pass.
        for (GivenAnswer& answer : cem.answers)
            answer.pass += answer.stage == Stage::A ? 1 : 0;
        cem.verdicts.front().pass = 2;
        cem.answers.insert(cem.answers.begin(), {Stage::A, 1, 1, u"falsch"_s, false, *cem.begun});
        QVERIFY(keepRecord(dir.filePath(u"a"_s), cem));
        // Dana left during her first answer of Stage C.
        RunRecord dana = runOf(fremd, u"Dana"_s, {}, 100, true);
        // Stage C gets an answer but no verdict, so her row shows the answer while the passes and
        // points of Stage C stay empty.
        dana.answers.push_back({Stage::C, 1, 1, u"richtig"_s, true, *dana.begun});
        QVERIFY(keepRecord(dir.filePath(u"a"_s), dana));
        QVERIFY(keepRecord(dir.filePath(u"a"_s), runOf(ss, u"Emil"_s, {{Stage::B, 1}}, 7)));
        PlayedExercise forged = fremd;
        // Same id and title, but one question text differs, so these answers cannot share columns
        // with the set's other runs.
        forged.questions[std::size_t(Stage::A)][0] = u"Der [Rythmus] stimmt."_s;
        const RunRecord other = runOf(forged, u"Fritz"_s);
        QVERIFY(keepRecord(dir.filePath(u"z"_s), other));

        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        // One record was skipped, which gives status 1 even though all the tables are written.
        QCOMPARE(made.exitCode, 1);
        const QString fremdTable = u"ergebnisse Fremdwörter, Klasse 6b 01234567.csv"_s;
        const QString ssTable = u"ergebnisse s, ss oder ß fedcba98.csv"_s;
        // Five files are read, those of Anna, Ben, Cem, Dana and Emil, and Fritz's is skipped. The
        // tables go into the folder that was named, not into "a", where the records lie.
        for (const QString& said :
            {
                QDir(dir.filePath(u"z"_s)).filePath(RunFiles::recordName(other.id))
                    + u": die Übung „Fremdwörter, Klasse 6b“ (0123456789abcdef) hatte in einem zuvor gelesenen Lauf andere Fragen"_s,
                dir.filePath(u"ergebnisse.csv"_s) + u": 2 Läufe mit Ergebnis, 0 unvollständige; "_s,
                dir.filePath(fremdTable) + u": 1 Lauf mit Ergebnis, 1 unvollständiger; "_s,
                dir.filePath(ssTable)
                    + u": 1 Lauf mit Ergebnis, 0 unvollständige (5 Dateien gelesen, 1 übersprungen)"_s,
            })
            QVERIFY2(made.output.contains(said), qPrintable(said + u" not in: "_s + made.output));

        const ReadBack back = readBack(klasse.path());
        // The header, Anna and Ben. The unfinished table of the built-in exercise is written too,
        // with its header alone.
        QCOMPARE(back.table.size(), 3);
        QCOMPARE(back.table[0].size(), RunColumns);
        QCOMPARE(back.unfinished.size(), 1);
        QStringList tables;
        for (const auto& [name, rows] : back.tables)
            tables << name;
        // The names are expected in sorted order: a blank comes before a hyphen and a hyphen
        // before a full stop.
        QCOMPARE(tables,
            (QStringList {u"ergebnisse Fremdwörter, Klasse 6b 01234567.csv"_s,
                u"ergebnisse s, ss oder ß fedcba98.csv"_s,
                u"ergebnisse-unvollständig Fremdwörter, Klasse 6b 01234567.csv"_s,
                u"ergebnisse-unvollständig s, ss oder ß fedcba98.csv"_s, u"ergebnisse-unvollständig.csv"_s,
                u"ergebnisse.csv"_s}));
        // Both sets' tables begin with these columns. The columns after them follow from the
        // stages and questions that each set has.
        const QStringList figures {
            u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Name"_s, u"Sekunden"_s, u"Sekunden pro Frage"_s, u"Note"_s};
        // An empty header means that it is not compared. Cem's 101 seconds end at 08:01:41 and
        // give 101 / 5 = 20 per question, Emil's 7 give 7 / 2 = 3. For a question 1 stands for
        // right, 0 for wrong and an empty cell for not reached. Cem has 1 under "A Durchgänge"
        // although the pass judged is numbered 2, as his first got no verdict.
        const struct {
            QString table;
            QStringList header;
            QStringList row; // without the run's id and its account
        } expected[] = {
            {fremdTable,
                figures
                    + QStringList {u"A Durchgänge"_s, u"A Punkte"_s, u"C Durchgänge"_s, u"C Punkte"_s,
                        u"A1 Der [Rhythmus] stimmt."_s, u"A2 Die [Theorie] hält."_s, u"A3 =SUMME(A1) [ß]"_s,
                        u"C1 Rhythmus"_s, u"C2 Philosophie"_s, u"Lauf"_s, u"Konto"_s}
                    + kindColumns(),
                {u"16.12.2026"_s, u"08:00:00"_s, u"08:01:41"_s, u"Cem"_s, u"101"_s, u"20"_s, u"fünf-sechs"_s,
                    u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s, u"1"_s}},
            // No figures, no grade, and nothing where she never came.
            {u"ergebnisse-unvollständig Fremdwörter, Klasse 6b 01234567.csv"_s, {},
                {u"16.12.2026"_s, u"08:00:00"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"1"_s, u"3"_s, u""_s,
                    u""_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u""_s}},
            {ssTable,
                figures
                    + QStringList {u"B Durchgänge"_s, u"B Punkte"_s, u"B1 der [Fluss]"_s,
                        u"B2 die [Straße]"_s, u"Lauf"_s, u"Konto"_s}
                    + kindColumns(),
                {u"16.12.2026"_s, u"08:00:00"_s, u"08:00:07"_s, u"Emil"_s, u"7"_s, u"3"_s, u"eins"_s, u"1"_s,
                    u"1"_s, u"0"_s, u"1"_s}},
        };
        for (const auto& [table, header, row] : expected) {
            const QList<QStringList>& read = back.tableNamed(table);
            QCOMPARE(read.size(), 2);
            if (!header.isEmpty())
                QCOMPARE(read[0], header);
            QCOMPARE(read[1].size(), read[0].size());
            // The last columns are cut off before comparing: run id, account and one for each kind
            // of mistake. Cem's id and account are checked separately below.
            QCOMPARE(read[1].mid(0, read[1].size() - 2 - kindColumns().size()), row);
        }
        const QStringList cemsRow = back.tableNamed(fremdTable)[1];
        // The id is written without braces, and the account is empty for this run.
        QCOMPARE(cemsRow.mid(cemsRow.size() - 2 - kindColumns().size(), 2),
            (QStringList {cem.id.toString(QUuid::WithoutBraces), QString()}));

        const QString overview = pdfText(dir.filePath(u"Klassenübersicht.pdf"_s));
        const qsizetype builtIn = overview.indexOf(u"Klassenübersicht: Melvaro 2 intensiv"_s);
        const qsizetype first = overview.indexOf(u"Klassenübersicht: Fremdwörter, Klasse 6b"_s);
        const qsizetype second = overview.indexOf(u"Klassenübersicht: s, ss oder ß"_s);
        // The built-in exercise comes first, then the sets. The section cut out below relies on
        // this order, since it runs from the first set's heading to the second's.
        QVERIFY2(builtIn >= 0 && builtIn < first && first < second, qPrintable(overview));
        // The set's section names its own questions and who played it.
        const QString fremdSection = overview.mid(first, second - first);
        // Cem and Dana make two runs, one of them finished and one with a name. Question A2 has 1
        // of 2 right because Cem missed it, A1 has 2 of 2, and C2 only 1 of 1, as Dana never
        // reached it.
        for (const QString& text :
            {u"A2"_s, u"Die [Theorie] hält."_s, u"Cem"_s, u"ohne Namen"_s, u"2 Läufe (1 beendet), 1 Name"_s,
                u"50 % (1 von 2)"_s, u"100 % (2 von 2)"_s, u"100 % (1 von 1)"_s})
            QVERIFY2(fremdSection.contains(text), qPrintable(text + u" not in: "_s + fremdSection));
        // Anna played only the built-in exercise, so her name here would mean that runs had
        // crossed between sections.
        QVERIFY(!fremdSection.contains(u"Anna"_s));
    }

    // An earlier version wrote a set's question texts with a space before
    // a comma ("[Wolken] , bald"): its runs and today's are one set's.
    void aSetsRunsSpacedOtherwiseAreOneSet()
    {
        QTemporaryDir klasse;
        PlayedExercise set = teachersSet(u"Wetter"_s);
        set.questions[std::size_t(Stage::A)][0] = u"Am Himmel ziehen [Wolken], bald regnet es."_s;
        // Copied after the first question is set, so the two differ in nothing but the space
        // before the comma.
        PlayedExercise earlier = set;
        earlier.questions[std::size_t(Stage::A)][0] = u"Am Himmel ziehen [Wolken] , bald regnet es."_s;
        QVERIFY(keepRecord(klasse.path(), runOf(earlier, u"Anna"_s)));
        QVERIFY(keepRecord(klasse.path(), runOf(set, u"Ben"_s)));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        // Status 0 shows that neither record was skipped, unlike a set whose questions really
        // differ, which gives 1.
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        // The header, Anna and Ben, all in one table.
        QCOMPARE(readBack(klasse.path(), false).tableNamed(u"ergebnisse Wetter 01234567.csv"_s).size(), 3);
    }

    // A set's title is outside input: its tables stay in the folder, under
    // a name that is no path, not hidden and free of controls, however the
    // title reads; the summary names them as they are.
    void aHostileSetTitleNamesNoPathOutsideTheFolder_data()
    {
        // "inName" is what remains of the title in the table's name, and it is empty when nothing
        // remains.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("inName");
        // The leading dots are dropped and each slash becomes an underscore. The dots further in
        // may stay, since without slashes they lead nowhere.
        QTest::newRow("parent folders") << u"../../x"_s << u"_.._x"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s << u"_etc_passwd"_s;
        // Colon and backslash are replaced one for one, hence the two underscores after C.
        QTest::newRow("windows path") << u"C:\\Windows\\win.ini"_s << u"C__Windows_win.ini"_s;
        QTest::newRow("hidden") << u".versteckt"_s << u"versteckt"_s;
        QTest::newRow("dots and blanks only") << u". . ."_s << QString();
        // Quotes, colon and slashes are replaced, while the equals sign may stay, because the name
        // of the file begins with "ergebnisse" and not with the title.
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"=HYPERLINK(_http___x_)"_s;
        // U+202E turns the reading direction, so that the end of the name would be shown as
        // "exe.jpg". It is replaced just like the control character U+0001.
        QTest::newRow("controls and a turned direction")
            << u"Klasse\u00016b\u202Egpj.exe"_s << u"Klasse_6b_gpj.exe"_s;
        // Both characters take two UTF-16 units. The invisible tag U+E0041 becomes one underscore,
        // not two, and the emoji is kept whole.
        QTest::newRow("a mark beyond the first 65,536")
            << u"Klasse\U000E00416b\U0001F600"_s << u"Klasse_6b\U0001F600"_s;
        // A title put into a text with QString::arg could have its own %1 filled in by a later
        // arg, so it has to come through unchanged.
        QTest::newRow("placeholders") << u"100%2 %1"_s << u"100%2 %1"_s;
        // The longest title allowed is cut to 60 characters in the name. Each ä takes two bytes in
        // UTF-8, so these come to 120 bytes, which leaves room for the rest of the name within the
        // 255 bytes common file systems allow.
        QTest::newRow("80 characters") << QString(80, u'ä') << QString(60, u'ä');
    }

    void aHostileSetTitleNamesNoPathOutsideTheFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, inName);
        QTemporaryDir parent;
        // The folder lies one level down in a parent of its own, so a file that climbed out of it
        // would show up beside it.
        QVERIFY(QDir(parent.path()).mkdir(u"klasse"_s));
        const QDir klasse(parent.filePath(u"klasse"_s));
        const RunRecord run = runOf(teachersSet(title), u"Anna"_s);
        QVERIFY(keepRecord(klasse.path(), run));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        // The blank after the title goes with it: with nothing left of the title the name is
        // "ergebnisse 01234567.csv", with a single blank.
        const QString stem = inName.isEmpty() ? QString() : inName + u' ';
        const QString table = u"ergebnisse "_s + stem + u"01234567.csv"_s;
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList {u"klasse"_s});
        // Only the set was played: no table of the built-in exercise.
        QStringList expected {RunFiles::recordName(run.id), u"Klassenübersicht.pdf"_s, table,
            u"ergebnisse-unvollständig "_s + stem + u"01234567.csv"_s};
        // Both lists are sorted by the same comparison, because entryList may order names by other
        // rules. Hidden files are listed too, so a table whose name began with a dot would be
        // noticed.
        expected.sort();
        QStringList files = klasse.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
        files.sort();
        QCOMPARE(files, expected);
        QVERIFY2(made.output.contains(
                     klasse.filePath(table) + u": 1 Lauf mit Ergebnis, 0 unvollständige (1 Datei gelesen"_s),
            qPrintable(made.output));
        // ... and no page of it.
        const QString overview = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s));
        QVERIFY2(overview.contains(u"1 Lauf (1 beendet), 1 Name"_s), qPrintable(overview));
        QVERIFY2(!overview.contains(BuiltInExerciseName), qPrintable(overview));
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.tableNamed(table).size(), 2);
        // Column 3 is the name, after date, beginning and end.
        QCOMPARE(back.tableNamed(table)[1][3], u"Anna"_s);
    }
};

// The class is defined in a source file, so the code that moc generates for it has to be included
// after its definition, as the next line does.
MELVARO_TEST_MAIN(SetResultsTest)
#include "tst_results_sets.moc"
