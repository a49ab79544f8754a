// SPDX-License-Identifier: GPL-3.0-or-later
// The files a run leaves in a results folder: its record holding each
// answer as it is given, read back as the class table a spreadsheet reads,
// its statements checked by an xAPI validator, the certificate as PDF read
// back with pdftotext, two certificates of one name on one day; the run's
// end with the program's, and a session that outlives its results.
#include "Reference.h"
#include "ResultsFolder.h"
#include "Road.h"
#include "results/RunFiles.h"
#include "results/RunKeeper.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <set>

using namespace Qt::Literals::StringLiterals;

class RunFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // Stages A and B are each failed once, D too, C passed at once; the
    // run's record holds each answer as it is given, the name as it is
    // typed, the figures only once Stage D is passed; the table made of it
    // holds what the last pass of each stage got right, the statements
    // every answer of every pass.
    void aRoadWithRepeatsLeavesItsRunFiles()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.folder = folder.path()});
        const QUuid run = s.program.session.id;
        QVERIFY(s.throughIntroduction());
        QVERIFY(s.stageA(2));
        QVERIFY(s.stageA(1));
        QTRY_COMPARE(recordIn(folder.path(), run).value_or(RunRecord {}).answers.size(), std::size_t(30));
        QVERIFY(s.stageB(3));
        QVERIFY(s.stageB(1));
        QVERIFY(s.stageC(0));
        QVERIFY(s.stageD(2));
        QTRY_COMPARE(recordIn(folder.path(), run).value_or(RunRecord {}).verdicts.size(), std::size_t(6));
        QVERIFY(!recordIn(folder.path(), run)->figures); // a failed Stage D gives no figures
        QCOMPARE(recordIn(folder.path(), run)->account, login());
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
        QTRY_VERIFY(recordIn(folder.path(), run).value_or(RunRecord {}).figures.has_value());

        s.clock.tick(30);
        s.pupil.click(findScreen<Result>(s.program)->Button1); // "Ergebnis:"
        const int seconds = s.program.session.ElapsedSeconds;
        s.pupil.click(findScreen<Result>(s.program)->Button2); // "ja"
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        // The name is in the run's file within a second, before any print:
        // a lesson that ends now loses nothing.
        QTRY_COMPARE_WITH_TIMEOUT(
            recordIn(folder.path(), run).value_or(RunRecord {}).name, u"Jürgen Weiß"_s, 1000);
        s.pupil.click(findScreen<Certificate>(s.program)->Button1); // "drucken"
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isHidden());
        s.program.keeper->finish(std::chrono::seconds(10));

        const std::vector<GivenAnswer>& answers = s.program.session.record().answers;
        const ReadBack back = readBack(folder.path());
        QVERIFY(back.bom);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.table[0].size(), RunColumns);
        QCOMPARE(back.table[1].size(), RunColumns);
        QCOMPARE(back.unfinished.size(), 1); // the header alone
        const struct {
            QString column;
            QString value;
        } expected[] = {
            {u"Name"_s, u"Jürgen Weiß"_s},
            {u"Sekunden"_s, QString::number(seconds)},
            {u"Sekunden pro Frage"_s, QString::number(seconds / 44)},
            {u"Note"_s, gradeName(seconds)},
            {u"A Durchgänge"_s, u"2"_s},
            {u"A Punkte"_s, u"14"_s},
            {u"B Durchgänge"_s, u"2"_s},
            {u"B Punkte"_s, u"13"_s},
            {u"C Durchgänge"_s, u"1"_s},
            {u"C Punkte"_s, u"15"_s},
            {u"D Durchgänge"_s, u"2"_s},
            {u"D Punkte"_s, u"13"_s},
            {u"Datum"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s)},
            {u"Lauf"_s, run.toString(QUuid::WithoutBraces)},
            {u"Konto"_s, login()},
        };
        for (const auto& [column, value] : expected)
            QVERIFY2(back.cell(1, column) == value, qPrintable(column + u": "_s + back.cell(1, column)));
        QVERIFY(!back.cell(1, u"Beginn"_s).isEmpty());
        // Each question column is the last pass's verdict on it.
        for (const GivenAnswer& answer : answers) {
            if (answer.pass != s.program.session.passesJudged(answer.stage))
                continue;
            const QString column
                = QString(QChar(u'A' + int(answer.stage))) + QString::number(answer.question);
            QCOMPARE(back.cell(1, column), answer.right ? u"1"_s : u"0"_s);
        }

        // One statement per answer, repeats included, then the run's end;
        // one learner throughout, named once the name was typed.
        QCOMPARE(back.runs, 1);
        QCOMPARE(back.statements.size(), qsizetype(answers.size() + 1));
        QCOMPARE(back.broken.size(), 0);
        std::set<QString> ids;
        for (qsizetype i = 0; i < back.statements.size(); ++i) {
            const QJsonValue statement = back.statements[i];
            ids.insert(statement[u"id"_s].toString());
            QCOMPARE(statement[u"context"_s][u"registration"_s].toString(), back.cell(1, u"Lauf"_s));
            QCOMPARE(statement[u"actor"_s][u"account"_s][u"name"_s].toString(), back.cell(1, u"Lauf"_s));
            QVERIFY(statement[u"timestamp"_s].toString().contains(
                QRegularExpression(u"(Z|[+-]\\d\\d:\\d\\d)$"_s)));
            if (i == back.statements.size() - 1)
                break;
            const GivenAnswer& answer = answers[std::size_t(i)];
            QCOMPARE(statementVerb(statement), u"answered"_s);
            QVERIFY(!statement[u"actor"_s].toObject().contains(u"name"_s)); // not typed yet
            QCOMPARE(statement[u"result"_s][u"success"_s].toBool(), answer.right);
            QCOMPARE(statement[u"result"_s][u"response"_s].toString(), answer.response);
            QVERIFY(statement[u"object"_s][u"id"_s].toString().endsWith(
                u"/frage-"_s + QString::number(answer.question)));
        }
        QCOMPARE(ids.size(), std::size_t(back.statements.size()));
        const QJsonValue completed = back.statements.last();
        QCOMPARE(statementVerb(completed), u"completed"_s);
        QCOMPARE(completed[u"actor"_s][u"name"_s].toString(), u"Jürgen Weiß"_s);
        QCOMPARE(completed[u"result"_s][u"duration"_s].toString(), u"PT%1S"_s.arg(seconds));
        QCOMPARE(validatorVerdict(QDir(folder.path()).filePath(RunFiles::statementsName(run))), QString());

        // The PDF holds the printed page's lines.
        const QString pdf = folder.filePath(u"Urkunde Jürgen Weiß %1.pdf"_s.arg(fileDate()));
        QVERIFY2(QFile::exists(pdf), qPrintable(QDir(folder.path()).entryList().join(u", "_s)));
        const QString page = pdfText(pdf);
        for (const QString& line : {u"Jürgen Weiß"_s, u"Melvaro 2 intensiv"_s, u"Sekunden benötigt."_s,
                 QString::fromUtf16(reference::gradeSentence(seconds)), DateToStr(QDate::currentDate())})
            QVERIFY2(page.contains(line), qPrintable(line + u" not in: "_s + page));

        // Every file the run wrote is its owner's alone.
        for (const QString& name :
            {RunFiles::recordName(run), RunFiles::statementsName(run), QFileInfo(pdf).fileName()})
            QCOMPARE(modeOf(folder.filePath(name)), 0600);
    }

    void twoCertificatesOfOneNameOnOneDayAreBothKept()
    {
        QTemporaryDir folder;
        RunFiles files(folder.path(), false, QUuid::createUuid(), std::make_shared<Disk>());
        QCOMPARE(QFileInfo(files.keepCertificate(u" Anna "_s, u"16.12.2026"_s, "1").path).fileName(),
            u"Urkunde Anna 16.12.2026.pdf"_s);
        QCOMPARE(QFileInfo(files.keepCertificate(u"Anna"_s, u"16.12.2026"_s, "2").path).fileName(),
            u"Urkunde Anna 16.12.2026 (2).pdf"_s);
        QCOMPARE(QFileInfo(files.keepCertificate(u" "_s, u"16.12.2026"_s, "3").path).fileName(),
            u"Urkunde 16.12.2026.pdf"_s);
        // Only the certificates: nothing half-written is left beside them.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Closing the window on the result screen ends the run too; a run that
    // never reached it is listed apart, without a "completed".
    void theRunEndsWhenTheProgramDoes()
    {
        QTemporaryDir folder;
        {
            Road s;
            s.program.keepResults({.folder = folder.path()});
            s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
            QVERIFY(s.stageA(0));
            s.program.desk.OnEnd(); // the program ends on Stage B
        }
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 1);
        QCOMPARE(back.unfinished.size(), 2);
        QCOMPARE(back.statements.size(), 15);
        QCOMPARE(statementVerb(back.statements.last()), u"answered"_s);
    }

    // Writers that outlive their session's hooks would be called on freed
    // memory: the session goes on answering after its results are gone.
    void theSessionOutlivesItsResults()
    {
        QTemporaryDir folder;
        Session session;
        {
            RunKeeper results({.folder = folder.path()}, session);
            session.recordAnswer(Stage::A, 1, u"das"_s, true);
        }
        session.recordAnswer(Stage::A, 2, u"dass"_s, true);
        session.judgePass(Stage::A);
        QCOMPARE(recordIn(folder.path(), session.id).value_or(RunRecord {}).answers.size(), std::size_t(1));
    }
};

MELVARO_TEST_MAIN(RunFilesTest)
#include "tst_results_files.moc"
