// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side over a folder of runs: the table's fields and names
// stay data, never formulas, also from a record written by hand; the
// tables go where the teacher says; the overview says what the class got
// wrong; runs without a name are told apart by their accounts, whose names
// are checked as a record is read; nested copies are read and what cannot
// be used is skipped.
#include "ResultsFolder.h"
#include "Road.h"
#include "exercises/BuiltIn.h"
#include "exercises/Dictation.h"
#include "results/ClassTable.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/RunKeeper.h"
#include "results/Table.h"
#include "screens/Certificate.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <ranges>
#include <tuple>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class ClassTableTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // A spreadsheet takes a field starting with = + - @ for a formula, also
    // after the white space and invisible characters it drops; a quote or
    // ";" would split the field without quotes; a control character is
    // never written (a NUL cuts the cell).
    void fieldsAreDataNeverFormulas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << u"Jürgen Weiß"_s << u"Jürgen Weiß"_s;
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
        QTest::newRow("plus") << u"+1"_s << u"\"'+1\""_s;
        QTest::newRow("minus") << u"-1+2"_s << u"\"'-1+2\""_s;
        QTest::newRow("at") << u"@SUMME(A1)"_s << u"\"'@SUMME(A1)\""_s;
        QTest::newRow("tab") << u"\t=1"_s << u"\"' =1\""_s;
        QTest::newRow("carriage return") << u"\r+1"_s << u"\"' +1\""_s;
        QTest::newRow("space") << u" =1"_s << u"\"' =1\""_s;
        QTest::newRow("no-break space") << u"\u00A0=1"_s << u"\"'\u00A0=1\""_s;
        QTest::newRow("zero-width space") << u"\u200B=1"_s << u"\"'\u200B=1\""_s;
        QTest::newRow("joiners and marks")
            << u"\u200D\u2060\uFEFF\u200E\u202E@A1"_s << u"\"'\u200D\u2060\uFEFF\u200E\u202E@A1\""_s;
        QTest::newRow("invisible beyond 16 bits") << u"\U000E0020-1"_s << u"\"'\U000E0020-1\""_s;
        QTest::newRow("nul") << QString(QChar(0)) + u"=1"_s << u"\"'=1\""_s;
        QTest::newRow("nul inside") << u"An"_s + QChar(0) + u"na"_s << u"Anna"_s;
        QTest::newRow("other controls") << u"a\u0001\u001B\u007F\u0085b"_s << u"a b"_s;
        QTest::newRow("space before a word") << u" Anna"_s << u" Anna"_s;
        QTest::newRow("minus inside") << u"\u00A0Anna-Lena"_s << u"\u00A0Anna-Lena"_s;
        QTest::newRow("quotes") << u"Anna \"Banane\""_s << u"\"Anna \"\"Banane\"\"\""_s;
        QTest::newRow("semicolon") << u"a;b"_s << u"\"a;b\""_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"a  b"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void fieldsAreDataNeverFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Table::field(text), written);
    }

    // Whatever the name, the table keeps one whole row for the run and the
    // certificate stays in the folder, under a name a Windows share takes.
    void namesStayDataInTheTableAndTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("formula after a zero-width space") << u"\u200B=1+1"_s << u"'\u200B=1+1"_s;
        QTest::newRow("quotes and semicolon") << u"Anna \"Banane\"; Klaus"_s << u"Anna \"Banane\"; Klaus"_s;
        QTest::newRow("line break") << u"Zeile\neins"_s << u"Zeile eins"_s;
        QTest::newRow("parent folders") << u"../../Urkunde"_s << u"../../Urkunde"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s << u"/etc/passwd"_s;
        QTest::newRow("windows path") << u"C:\\Windows\\win.ini"_s << u"C:\\Windows\\win.ini"_s;
        QTest::newRow("class after a colon") << u"Anna: 5a"_s << u"Anna: 5a"_s;
        QTest::newRow("dots only") << u".."_s << u".."_s;
    }

    void namesStayDataInTheTableAndTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir(u"klasse"_s));
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder, name}).exitCode == 0);
        const ReadBack back = readBack(folder);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.cell(1, u"Name"_s), cell);
        QCOMPARE(back.table[1].size(), RunColumns);

        RunFiles files(folder, false, QUuid::createUuid(), std::make_shared<Disk>());
        const RunFiles::Kept kept = files.keepCertificate(name, u"16:12:2026"_s, "%PDF-1.4 x");
        QVERIFY(!kept.failure);
        QCOMPARE(QFileInfo(kept.path).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(QFileInfo(kept.path).fileName().startsWith(u"Urkunde "_s));
        QVERIFY2(!QFileInfo(kept.path).fileName().contains(QRegularExpression(u"[:\\\\/*?\"<>|]"_s)),
            qPrintable(kept.path));
        QVERIFY(QFile::exists(kept.path));
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList {u"klasse"_s});
    }

    // A record written by hand may give a name what typing never does:
    // blanks first, a NUL, a tab. Its cell is data all the same, and no
    // control character reaches the table.
    void aNameInAHandWrittenRecordStaysData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula after a space") << u" =1+1"_s << u"' =1+1"_s;
        QTest::newRow("formula after a no-break space") << u"\u00A0=1+1"_s << u"'\u00A0=1+1"_s;
        QTest::newRow("formula after a nul") << QChar(0) + u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("formula after a tab and a byte order mark") << u"\t\uFEFF@A1"_s << u"' \uFEFF@A1"_s;
        QTest::newRow("a nul inside") << u"An"_s + QChar(0) + u"na"_s << u"Anna"_s;
    }

    void aNameInAHandWrittenRecordStaysData()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QTemporaryDir folder;
        QVERIFY(keepRecord(folder.path(), runOf(PlayedExercise {}, name)));
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QCOMPARE(readBack(folder.path()).cell(1, u"Name"_s), cell);
        QFile table(QDir(folder.path()).filePath(u"ergebnisse.csv"_s));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QByteArray bytes = table.readAll();
        QVERIFY(std::ranges::none_of(
            bytes, [](char c) { return (c >= 0 && c < 0x20 && c != '\r' && c != '\n') || c == 0x7F; }));
    }

    // --ziel names where the tables go: a folder that is missing is made,
    // its owner's alone, and nothing is written into the folder read;
    // without --auswertung it is a mistake.
    void theTablesGoWhereTheTeacherSays()
    {
        QTemporaryDir klasse;
        QTemporaryDir elsewhere;
        QCOMPARE(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {klasse.path(), u"Anna"_s}).exitCode, 0);
        const QString into = elsewhere.filePath(u"5a/auswertung"_s);
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path(), u"--ziel"_s, into});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QVERIFY2(made.output.contains(QDir(into).filePath(u"ergebnisse.csv"_s) + u": 1 Lauf mit Ergebnis"_s),
            qPrintable(made.output));
        QCOMPARE(modeOf(into), 0700);
        QStringList files = QDir(into).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files,
            (QStringList {
                u"Klassenübersicht.pdf"_s, u"ergebnisse-unvollständig.csv"_s, u"ergebnisse.csv"_s}));
        QCOMPARE(QDir(klasse.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(readBack(into, false).cell(1, u"Name"_s), u"Anna"_s);

        // A mistyped class folder makes no folder for its tables.
        const QString unused = elsewhere.filePath(u"6b"_s);
        QCOMPARE(
            teachersSide({u"--auswertung"_s, klasse.filePath(u"fehlt"_s), u"--ziel"_s, unused}).exitCode, 2);
        QVERIFY(!QFileInfo::exists(unused));
        const ToolOutput alone = teachersSide({u"--ziel"_s, into});
        QCOMPARE(alone.exitCode, 2);
        QVERIFY2(alone.output.contains(u"--ziel gilt nur mit --auswertung."_s), qPrintable(alone.output));
    }

    // A class of 25 runs, nested and copied, with chosen wrong answers: the
    // overview puts the hardest question first with its most frequent
    // wrong answer, counts the class's grades and names every pupil.
    void theOverviewSaysWhatTheClassGotWrong()
    {
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        QVERIFY(dir.mkpath(u"5a/gruppe1"_s) && dir.mkpath(u"5a/gruppe2"_s));
        for (int pupil = 1; pupil <= 25; ++pupil) {
            Session session;
            RunKeeper results(
                {.folder = dir.filePath(pupil % 2 ? u"5a/gruppe1"_s : u"5a/gruppe2"_s)}, session);
            session.begin();
            // Runs 21 and 22 end after Stage B.
            const int stages = pupil == 21 || pupil == 22 ? 2 : 4;
            for (Stage stage : AllStages) {
                if (int(stage) >= stages)
                    break;
                session.Score = 0;
                for (int question = 1; question <= ruleOf(stage).questions; ++question) {
                    QString response = u"richtig"_s;
                    if (stage == Stage::A && question == 3 && pupil <= 20)
                        response = pupil <= 12 ? u"das"_s : u"dass"_s;
                    if (stage == Stage::D && question == 5 && pupil <= 10)
                        response = u"Revoluzion"_s;
                    session.recordAnswer(stage, question, response, response == u"richtig"_s);
                    session.Score += response == u"richtig"_s ? 1 : 0;
                }
                session.judgePass(stage);
                session.ElapsedSeconds += 60 * pupil;
            }
            // The pupils who reached the certificate, but the last two,
            // typed a name.
            if (pupil < 24 && stages == 4)
                session.nameTyped(u"Kind %1"_s.arg(pupil));
            session.end();
            results.finish(std::chrono::seconds(10));
        }
        // A copy of the first group, as collecting twice leaves it.
        QVERIFY(runTool(u"cp"_s, {u"-r"_s, dir.filePath(u"5a/gruppe1"_s), dir.filePath(u"kopie"_s)}).exitCode
            == 0);

        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const QString pdf = dir.filePath(u"Klassenübersicht.pdf"_s);
        const QStringList lines = pdfText(pdf).split(u'\n', Qt::SkipEmptyParts);
        const auto lineWith = [&](const QString& text) {
            return std::ranges::find_if(lines, [&](const QString& line) { return line.contains(text); })
                - lines.begin();
        };
        QVERIFY2(lineWith(u"25 Läufe (23 beendet), 21 verschiedene Namen"_s) < lines.size(),
            qPrintable(lines.join(u'\n')));
        // Hardest first: A3 (5 of 25 right at first), then D5 (13 of 23).
        const qsizetype hardest = lineWith(u"A3 "_s);
        QVERIFY(hardest < lines.size());
        QVERIFY2(lines[hardest].contains(u"20 % (5 von 25)"_s) && lines[hardest].contains(u"„das“ 12×"_s),
            qPrintable(lines[hardest]));
        QVERIFY2(lines[hardest].contains(u"[, das]"_s), qPrintable(lines[hardest])); // its sentence
        QCOMPARE(lineWith(u"D5 "_s), hardest + 1);
        QVERIFY2(lines[hardest + 1].contains(u"57 % (13 von 23)"_s)
                && lines[hardest + 1].contains(u"„Revoluzion“ 10×"_s),
            qPrintable(lines[hardest + 1]));
        QVERIFY(lines[hardest + 2].contains(u"100 %"_s));
        for (int pupil :
            std::views::iota(1, 24) | std::views::filter([](int p) { return p != 21 && p != 22; }))
            QVERIFY2(lineWith(u"Kind %1 "_s.arg(pupil)) < lines.size(), qPrintable(u"Kind %1"_s.arg(pupil)));
        // Runs 24 and 25 typed no name; 21 and 22 never came to type one.
        QCOMPARE(
            std::ranges::count_if(lines, [](const QString& line) { return line.contains(u"ohne Namen"_s); }),
            4);
        QCOMPARE(std::ranges::count_if(
                     lines, [](const QString& line) { return line.contains(u"nicht beendet"_s); }),
            2);
        // A page as a picture, to look at (tests/…/overview-1.png).
        QCOMPARE(runTool(u"pdftoppm"_s,
                     {u"-r"_s, u"60"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
                         QDir::current().filePath(u"overview"_s)})
                     .exitCode,
            0);
    }

    // After every column of before, one per kind of mistake, named as the
    // table names them, holding how many wrong answers of every pass fell
    // on it, "0" for none.
    void theTableCountsEachKindAfterItsOtherColumns()
    {
        QTemporaryDir klasse;
        RunRecord run = runOf(PlayedExercise {}, u"Anna"_s, {{Stage::C, 1}, {Stage::C, 2}});
        const auto wrongIn = [&](Stage stage, int question, int pass, const QString& typed) {
            GivenAnswer answer {stage, pass, question, typed, false, *run.begun};
            answer.rightForm = BuiltIn::questionText(stage, question);
            answer.kinds = classify(answer.rightForm, typed);
            return answer;
        };
        run.answers[std::size_t(15 + 14)] = wrongIn(Stage::C, 1, 1, u"Ögologie"_s);
        run.answers[std::size_t(15 + 14 + 1)] = wrongIn(Stage::C, 2, 1, u"Kolendioxid"_s);
        run.answers.push_back(wrongIn(Stage::D, 1, 2, u"era"_s));
        QVERIFY(keepRecord(klasse.path(), run));
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 2);
        const QStringList& header = back.table[0];
        QCOMPARE(header.mid(header.size() - kindColumns().size() - 2),
            QStringList({u"Lauf"_s, u"Konto"_s}) + kindColumns());
        QCOMPARE(header.size(), RunColumns);
        QStringList counts;
        for (const QString& kind : kindColumns())
            counts << kind + u' ' + back.cell(1, kind);
        QCOMPARE(counts,
            (QStringList {u"Groß- und Kleinschreibung 1"_s, u"das oder dass 0"_s, u"s, ss oder ß 0"_s,
                u"doppelter Mitlaut 0"_s, u"Dehnung 1"_s, u"Auslaut 0"_s, u"ä oder e, äu oder eu 1"_s,
                u"Fremdwort 1"_s, u"getrennt oder zusammen 0"_s, u"Zeichensetzung 0"_s,
                u"Buchstabe fehlt 0"_s, u"Buchstabe zu viel 0"_s, u"Buchstaben vertauscht 0"_s,
                u"sonstiger Fehler 1"_s}));
    }

    // The overview's page of kinds of mistake: each kind the class's wrong
    // answers fell on, the most first, with its count, its pupils and up to
    // two examples, none that no answer fell on; then each pupil's three
    // most frequent kinds.
    void theOverviewHasAPageOfTheKindsOfMistake()
    {
        QTemporaryDir klasse;
        const auto wrongIn = [](RunRecord& run, Stage stage, int question, const QString& typed) {
            GivenAnswer answer {stage, 2, question, typed, false, *run.begun};
            answer.rightForm = BuiltIn::questionText(stage, question);
            answer.kinds = classify(answer.rightForm, typed);
            run.answers.push_back(answer);
        };
        RunRecord anna = runOf(PlayedExercise {}, u"Anna"_s);
        wrongIn(anna, Stage::C, 1, u"Ögologie"_s);
        wrongIn(anna, Stage::C, 2, u"Kolendioxid"_s);
        wrongIn(anna, Stage::D, 1, u"era"_s);
        RunRecord ben = runOf(PlayedExercise {}, u"Ben"_s);
        wrongIn(ben, Stage::C, 2, u"Kolendioxid"_s);
        wrongIn(ben, Stage::C, 4, u"Athmosphäre"_s);
        QVERIFY(keepRecord(klasse.path(), anna));
        QVERIFY(keepRecord(klasse.path(), ben));
        QVERIFY(keepRecord(klasse.path(), runOf(PlayedExercise {}, u"Cem"_s)));
        (void)readBack(klasse.path());

        QStringList lines = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s)).split(u'\n');
        const qsizetype heading = lines.indexOf(
            QRegularExpression(u"^\\s*Welche Arten von Fehlern die Klasse gemacht hat\\s*$"_s));
        QVERIFY2(heading >= 0, qPrintable(lines.join(u'\n')));
        lines = lines.mid(heading + 1);
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
        const QStringList expected {
            u"^Fehlerart\\s+falsche Antworten aller Durchgänge\\s+Kinder\\s+Beispiele$"_s,
            u"^Fremdwort\\s+3\\s+2\\s+Kohlendioxyd \\(geschrieben: Kolendioxid\\)$"_s,
            u"^Atmosphäre \\(geschrieben: Athmosphäre\\)$"_s,
            u"^Dehnung\\s+2\\s+2\\s+Kohlendioxyd \\(geschrieben: Kolendioxid\\)$"_s,
            u"^Groß- und Kleinschreibung\\s+1\\s+1\\s+Ära \\(geschrieben: era\\)$"_s,
            u"^ä oder e, äu oder eu\\s+1\\s+1\\s+Ära \\(geschrieben: era\\)$"_s,
            u"^sonstiger Fehler\\s+1\\s+1\\s+Ökologie \\(geschrieben: Ögologie\\)$"_s,
            u"^Die häufigsten Fehlerarten jeder Schülerin, jedes Schülers$"_s,
            u"^Anna\\s+Groß- und Kleinschreibung \\(1\\), Dehnung \\(1\\), ä oder e, äu oder eu \\(1\\)$"_s,
            u"^Ben\\s+Fremdwort \\(2\\), Dehnung \\(1\\)$"_s, u"^Cem\\s+–$"_s};
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(lines.value(i).trimmed().contains(QRegularExpression(expected[i])),
                qPrintable(u"line %1: "_s.arg(i) + lines.mid(0, 14).join(u'\n')));
    }

    // A record of an older version names no kinds: its wrong answers count
    // in the kinds' columns and on the overview's page all the same, sorted
    // afresh from their questions; and a dictation's words that differ
    // only by a mark count as "Zeichensetzung" in its set's table.
    void olderRecordsAndDictationsCountByTheirKinds()
    {
        QTemporaryDir klasse;
        RunRecord anna = runOf(PlayedExercise {}, u"Anna"_s);
        for (const auto& [at, stage, question, typed] : {std::tuple {15 + 14, Stage::C, 1, u"Ögologie"_s},
                 std::tuple {15 + 14 + 1, Stage::C, 2, u"Kolendioxid"_s}}) {
            anna.answers[std::size_t(at)] = {stage, 1, question, typed, false, *anna.begun};
        }
        QJsonObject older = QJsonDocument::fromJson(RunJson::write(anna)).object();
        QVERIFY(!QJsonDocument(older).toJson().contains("fehlerarten"));
        QFile file(klasse.filePath(RunFiles::recordName(anna.id)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(older).toJson()) > 0);
        file.close();

        PlayedExercise set {.title = u"Diktat"_s, .id = u"0123456789abcdef"_s};
        set.rules.gradeDivisor = 2;
        set.rules.stages = {};
        set.rules.stages[std::size_t(Stage::A)] = {1, 1};
        set.rules.stages[std::size_t(Stage::Dictation)] = {2, 1};
        set.questions[std::size_t(Stage::A)] = QStringList {u"Er [dass] es"_s};
        set.questions[std::size_t(Stage::Dictation)]
            = QStringList {u"Wenn es regnet, bleiben wir."_s, u"Sie rief: „Komm!“"_s};
        Session session;
        session.play(set);
        session.begin();
        session.recordAnswer(Stage::A, 1, u"dass"_s, true);
        session.Score = 1;
        QVERIFY(session.judgePass(Stage::A));
        session.Score = 0;
        for (const auto& [question, typed] :
            {std::pair {1, u"Wenn es regnet bleiben wir"_s}, std::pair {2, u"Sie rief: \"Kom!\""_s}}) {
            const QString sentence = set.questions[std::size_t(Stage::Dictation)][question - 1];
            session.recordDictated(question, typed, Dictation::judge(typed, sentence).words, 1);
        }
        session.Score = 1; // as a pass of the checkpoint's
        QVERIFY(session.judgePass(Stage::Dictation));
        session.nameTyped(u"Ben"_s);
        session.end();
        QVERIFY(keepRecord(klasse.path(), session.record()));

        const ReadBack back = readBack(klasse.path());
        QStringList counts;
        for (const QString& kind : kindColumns())
            counts << kind + u' ' + back.cell(1, kind);
        QCOMPARE(counts.filter(QRegularExpression(u" [1-9]$"_s)),
            (QStringList {u"Dehnung 1"_s, u"Fremdwort 1"_s, u"sonstiger Fehler 1"_s}));
        const QList<QStringList> dictation = back.tableNamed(ClassTable::setFileName(set, true));
        QCOMPARE(dictation.size(), 2);
        QStringList dictationCounts;
        for (const QString& kind : kindColumns())
            dictationCounts << kind + u' ' + dictation[1].value(dictation[0].indexOf(kind));
        QCOMPARE(dictationCounts.filter(QRegularExpression(u" [1-9]$"_s)),
            (QStringList {u"doppelter Mitlaut 1"_s, u"Zeichensetzung 2"_s}));

        const QString text = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s));
        for (const QString& line : {u"^Fremdwort\\s+1\\s+1\\s+Kohlendioxyd \\(geschrieben: Kolendioxid\\)$"_s,
                 u"^Zeichensetzung\\s+2\\s+1\\s+regnet, \\(geschrieben: regnet\\)$"_s,
                 u"^\\s*wir\\. \\(geschrieben: wir\\)$"_s})
            QVERIFY2(text.contains(QRegularExpression(line, QRegularExpression::MultilineOption)),
                qPrintable(line + u'\n' + text));
    }

    // Three pupils, two of whom typed no name: the table and the overview
    // tell them apart by their accounts, nameless runs after the named
    // ones and by account.
    void runsWithoutANameAreToldApartByTheirAccounts()
    {
        QTemporaryDir klasse;
        const struct {
            QString name;
            QString account;
        } pupils[]
            = {{QString(), u"schueler07"_s}, {u"Anna"_s, u"schueler12"_s}, {QString(), u"schueler03"_s}};
        for (const auto& [name, account] : pupils) {
            RunRecord run = runOf(PlayedExercise {}, name);
            run.account = account;
            QVERIFY(keepRecord(klasse.path(), run));
        }
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 4);
        QCOMPARE(back.table[0][back.table[0].size() - 1 - kindColumns().size()], u"Konto"_s);
        QStringList rows;
        for (int row = 1; row < back.table.size(); ++row)
            rows << back.cell(row, u"Name"_s) + u'/' + back.cell(row, u"Konto"_s);
        rows.sort();
        QCOMPARE(rows, (QStringList {u"/schueler03"_s, u"/schueler07"_s, u"Anna/schueler12"_s}));

        QStringList lines = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s)).split(u'\n');
        const qsizetype heading = lines.indexOf(QRegularExpression(u"^\\s*Name\\s+Datum.*Konto\\s*$"_s));
        QVERIFY2(heading >= 0, qPrintable(lines.join(u'\n')));
        lines = lines.mid(heading + 1, 3);
        const QStringList expected {u"^\\s*Anna\\s.*\\sschueler12$"_s,
            u"^\\s*ohne Namen\\s.*\\sschueler03$"_s, u"^\\s*ohne Namen\\s.*\\sschueler07$"_s};
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(lines.value(i).trimmed().contains(QRegularExpression(expected[i])),
                qPrintable(lines.join(u'\n')));
    }

    // The account read back is bounded and checked like every other field:
    // a run of an older version has none and still reads.
    void aRecordsAccountIsCheckedAsItIsRead_data()
    {
        QTest::addColumn<QJsonValue>("account"); // undefined: no field
        QTest::addColumn<QString>("read"); // "<refused>" where it is refused
        QTest::newRow("none, as older runs have it") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("a login") << QJsonValue(u"anna.k"_s) << u"anna.k"_s;
        QTest::newRow("a domain's login of 256 characters")
            << QJsonValue(QString(256, u'ä')) << QString(256, u'ä');
        QTest::newRow("257 characters") << QJsonValue(QString(257, u'x')) << u"<refused>"_s;
        QTest::newRow("empty") << QJsonValue(u""_s) << u"<refused>"_s;
        QTest::newRow("a number") << QJsonValue(1000) << u"<refused>"_s;
        QTest::newRow("a line break") << QJsonValue(u"anna\r\nben"_s) << u"<refused>"_s;
        QTest::newRow("a control character") << QJsonValue(u"anna\u007f"_s) << u"<refused>"_s;
    }

    void aRecordsAccountIsCheckedAsItIsRead()
    {
        QFETCH(QJsonValue, account);
        QFETCH(QString, read);
        QJsonObject record
            = QJsonDocument::fromJson(RunJson::write(runOf(PlayedExercise {}, u"Anna"_s))).object();
        if (!account.isUndefined())
            record[u"konto"_s] = account;
        const RunJson::Read back = RunJson::read(QJsonDocument(record).toJson());
        if (read == u"<refused>"_s) {
            QVERIFY(!back.run);
            QVERIFY2(back.failure.contains(u"Konto"_s), qPrintable(back.failure));
            // A run never writes what it could not read back: such a login
            // is left out.
            RunRecord run = runOf(PlayedExercise {}, u"Anna"_s);
            run.account = account.toString();
            const RunJson::Read written = RunJson::read(RunJson::write(run));
            QVERIFY2(written.run, qPrintable(written.failure));
            QCOMPARE(written.run->account, QString());
            return;
        }
        QVERIFY2(back.run, qPrintable(back.failure));
        QCOMPARE(back.run->account, read);
        QCOMPARE(RunJson::write(*back.run), QJsonDocument(record).toJson(QJsonDocument::Indented));
    }

    // The teacher's side over a class's folder as collecting leaves it:
    // runs in sub-folders, copies of a run (the latest copy wins), and files
    // it cannot use, each named with its reason and skipped.
    void theTeachersSideReadsNestedCopiesAndSkipsWhatItCannotUse_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing wrong") << QString() << QByteArray() << QString();
        QTest::newRow("cut short") << u"lauf-kurz.json"_s << QByteArray("{\"programm\": \"Melv")
                                   << u"kein JSON"_s;
        QTest::newRow("not a run") << u"lauf-fremd.json"_s << QByteArray("{\"name\": \"Anna\"}")
                                   << u"kein Lauf dieses Programms"_s;
        QTest::newRow("a run of another exercise")
            << u"lauf-andere.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Groß und klein\"}")
            << u"einer anderen Übung"_s;
        QTest::newRow("an answer without its stage")
            << u"lauf-halb.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Melvaro 2 intensiv\", \"antworten\": [{\"frage\": 1}]}")
            << u"eine Antwort ist unvollständig"_s;
        QTest::newRow("a set whose id is a path")
            << u"lauf-satz.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Groß und klein\", \"übungskennung\": \"../../ergebnisse\", "
                          "\"notenteiler\": 44, \"teile\": {\"A\": {\"fragen\": [\"a [b]\"], "
                          "\"punkteZumWeiterkommen\": 1}}}")
            << u"die Übung des Laufs ist ungültig: die Kennung ist nicht 16 Hex-Ziffern lang"_s;
        QTest::newRow("50 MB") << u"lauf-riesig.json"_s << QByteArray("50M") << u"zu groß"_s;
        QTest::newRow("a folder it may not read")
            << u"gesperrt/"_s << QByteArray() << u"kann nicht gelesen werden"_s;
    }

    void theTeachersSideReadsNestedCopiesAndSkipsWhatItCannotUse()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        QVERIFY(dir.mkpath(u"anna/Melvaro"_s) && dir.mkpath(u"ben"_s) && dir.mkpath(u"alt/ben"_s));
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"anna/Melvaro"_s), u"Anna"_s})
                    .exitCode
            == 0);
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"ben"_s), u"Ben"_s}).exitCode
            == 0);
        // An earlier copy of Ben's run, from before he typed his name, in a
        // folder read before his own.
        const QString benRecord = QDir(dir.filePath(u"ben"_s)).entryList({u"lauf-*.json"_s}).value(0);
        QFile record(dir.filePath(u"ben/"_s + benRecord));
        QVERIFY(record.open(QIODevice::ReadOnly));
        std::optional<RunRecord> earlier = RunJson::read(record.readAll()).run;
        QVERIFY(earlier);
        earlier->ended = false;
        earlier->name.clear();
        QFile copy(dir.filePath(u"alt/ben/"_s + benRecord));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(RunJson::write(*earlier));
        copy.close();

        QString path = dir.filePath(file);
        const bool asRoot = geteuid() == 0;
        if (file.endsWith(u'/')) {
            QVERIFY(dir.mkpath(file));
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            path.chop(1);
        } else if (content == "50M") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(50 * 1024 * 1024));
        } else if (!file.isEmpty()) {
            QFile bad(path);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(content);
        }
        // Root reads every folder: the teacher is an account of the machine.
        QStringList asTeacher;
        if (asRoot) {
            const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
            QVERIFY(teacher);
            runTool(u"chown"_s, {u"-R"_s, u"%1:%2"_s.arg(teacher->uid).arg(teacher->gid), klasse.path()});
            if (file.endsWith(u'/'))
                runTool(u"chown"_s, {u"root:root"_s, path});
            QVERIFY(QFile::setPermissions(klasse.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            asTeacher = teacher->runAs() + QStringList {u"env"_s, u"HOME=%1"_s.arg(klasse.path())};
        } else if (file.endsWith(u'/')) {
            QSKIP("a folder its own user may not read is read by no test but root's");
        }
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()}, asTeacher);
        QCOMPARE(made.exitCode, reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty()) {
            QVERIFY2(made.output.contains(QDir::toNativeSeparators(path) + u": "_s), qPrintable(made.output));
            QVERIFY2(made.output.contains(reason), qPrintable(made.output));
        }
        QVERIFY(QFile::exists(dir.filePath(u"Klassenübersicht.pdf"_s)));
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 3); // Anna and Ben once each
        QStringList names {back.cell(1, u"Name"_s), back.cell(2, u"Name"_s)};
        names.sort();
        QCOMPARE(names, (QStringList {u"Anna"_s, u"Ben"_s}));
        QCOMPARE(back.unfinished.size(), 1);
    }
};

MELVARO_TEST_MAIN(ClassTableTest)
#include "tst_results_table.moc"
