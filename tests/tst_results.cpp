// SPDX-License-Identifier: GPL-3.0-or-later
// The results a teacher collects from a folder: the run's row in the class
// table, read back as a spreadsheet reads it; its statements, checked by an
// xAPI validator; the certificate as PDF, read back with pdftotext; a
// folder that cannot be written; many programs writing into one folder at
// once, and one killed while it writes.
#include "Reference.h"
#include "Road.h"
#include "results/Options.h"
#include "results/ResultsFolder.h"
#include "results/Table.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The folder as Python's csv and json modules read it.
struct ReadBack {
    bool bom = false;
    QList<QStringList> table; // the header first
    QJsonArray statements;
    QJsonArray broken;

    QString cell(int row, const QString& column) const
    {
        const qsizetype at = table.front().indexOf(column);
        return at < 0 || row >= table.size() ? u"<none>"_s : table[row].value(at, u"<none>"_s);
    }
};

ReadBack readBack(const QString& folder)
{
    const ToolOutput read = runTool(u"python3"_s,
        {QStringLiteral(MELVARO_TESTS_DIR "/read_results.py"), folder}, QProcess::ForwardedErrorChannel);
    const QJsonObject all = QJsonDocument::fromJson(read.output.toUtf8()).object();
    ReadBack back {all[u"bom"_s].toBool(), {}, all[u"statements"_s].toArray(), all[u"broken"_s].toArray()};
    for (const QJsonValue& row : all[u"table"_s].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        back.table << cells;
    }
    return back;
}

// What Learning Locker's validator says of every statement of the file.
QString validatorVerdict(const QString& statements)
{
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"NODE_PATH"_s, QStringLiteral(MELVARO_NODE_DIR "/node_modules"));
    node.setProcessEnvironment(environment);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(u"node"_s, {QStringLiteral(MELVARO_TESTS_DIR "/node/validate.js"), statements});
    node.waitForFinished(60000);
    const QString said = QString::fromUtf8(node.readAll());
    return node.exitCode() == 0 ? QString() : said;
}

QString pdfText(const QString& pdf)
{
    return runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).output;
}

QString statementVerb(const QJsonValue& statement)
{
    return statement[u"verb"_s][u"id"_s].toString().section(u'/', -1);
}

QString actorName(const QJsonValue& statement)
{
    return statement[u"actor"_s][u"account"_s][u"name"_s].toString();
}

// Today's date text as a file name holds it: "12/16/26" under some regional
// settings, and "/" is no part of a file name.
QString fileDate()
{
    return DateToStr(QDate::currentDate()).replace(u'/', u'_');
}

// The grade as the table names it: the sentence's last word.
QString gradeName(int seconds)
{
    return QString::fromUtf16(reference::gradeSentence(seconds)).section(u' ', -1);
}

int columnCount()
{
    return 7 + 8 + 15 + 14 + 15 + 14 + 1;
}

}

class ResultsTest : public QObject {
    Q_OBJECT
    QTemporaryDir unwritable;

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // Stages A and B are each failed once, C and D passed at once; the
    // table holds what the last pass of each stage got right, the
    // statements every answer of every pass.
    void aRoadWithRepeatsLeavesItsRowStatementsAndCertificate()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.resultsFolder = folder.path()});
        QVERIFY(s.throughIntroduction());
        QVERIFY(s.stageA(2));
        QVERIFY(s.stageA(1));
        QVERIFY(s.stageB(3));
        QVERIFY(s.stageB(1));
        QVERIFY(s.stageC(0));
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(s.program.result));

        // The row is there once the result screen is, the name still empty.
        const std::vector<GivenAnswer>& answers = s.program.session.answers();
        ReadBack back = readBack(folder.path());
        QVERIFY(back.bom);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.table[0].size(), columnCount());
        QCOMPARE(back.table[1].size(), columnCount());
        QCOMPARE(back.cell(1, u"Name"_s), QString());
        QCOMPARE(back.statements.size(), qsizetype(answers.size()));

        s.clock.tick(30);
        s.pupil.click(s.program.result->Button1); // "Ergebnis:"
        const int seconds = s.program.session.ElapsedSeconds;
        s.pupil.click(s.program.result->Button2); // "ja"
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        s.pupil.click(s.program.certificate->Button1); // "drucken"
        QVERIFY(s.program.certificate->Button1->isHidden());

        back = readBack(folder.path());
        QCOMPARE(back.table.size(), 2); // updated, not added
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
            {u"D Durchgänge"_s, u"1"_s},
            {u"D Punkte"_s, u"13"_s},
            {u"Datum"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s)},
            {u"Lauf"_s, s.program.session.id.toString(QUuid::WithoutBraces)},
        };
        for (const auto& [column, value] : expected)
            QVERIFY2(back.cell(1, column) == value, qPrintable(column + u": "_s + back.cell(1, column)));
        QVERIFY(!back.cell(1, u"Beginn"_s).isEmpty());
        // Each question column is the last pass's verdict on it.
        for (const GivenAnswer& answer : answers) {
            const int lastPass = s.program.session.passesJudged(answer.stage);
            if (answer.pass != lastPass)
                continue;
            const QString column
                = QString(QChar(u'A' + int(answer.stage))) + QString::number(answer.question);
            QCOMPARE(back.cell(1, column), answer.right ? u"1"_s : u"0"_s);
        }

        // One statement per answer, repeats included, then the run's end.
        QCOMPARE(back.statements.size(), qsizetype(answers.size() + 1));
        QCOMPARE(back.broken.size(), 0);
        std::set<QString> ids;
        for (qsizetype i = 0; i < back.statements.size(); ++i) {
            const QJsonValue statement = back.statements[i];
            ids.insert(statement[u"id"_s].toString());
            QCOMPARE(statement[u"context"_s][u"registration"_s].toString(), back.cell(1, u"Lauf"_s));
            QVERIFY(QDateTime::fromString(statement[u"timestamp"_s].toString(), Qt::ISODateWithMs).isValid());
            QVERIFY(statement[u"timestamp"_s].toString().contains(
                QRegularExpression(u"(Z|[+-]\\d\\d:\\d\\d)$"_s)));
            if (i == back.statements.size() - 1)
                break;
            const GivenAnswer& answer = answers[std::size_t(i)];
            QCOMPARE(statementVerb(statement), u"answered"_s);
            QCOMPARE(actorName(statement), back.cell(1, u"Lauf"_s)); // before the name was typed
            QCOMPARE(statement[u"result"_s][u"success"_s].toBool(), answer.right);
            QCOMPARE(statement[u"result"_s][u"response"_s].toString(), answer.response);
            QVERIFY(statement[u"object"_s][u"id"_s].toString().endsWith(
                u"/frage-"_s + QString::number(answer.question)));
            QCOMPARE(statement[u"object"_s][u"definition"_s][u"interactionType"_s].toString(),
                answer.stage == Stage::D ? u"fill-in"_s : u"choice"_s);
        }
        QCOMPARE(ids.size(), std::size_t(back.statements.size()));
        const QJsonValue completed = back.statements.last();
        QCOMPARE(statementVerb(completed), u"completed"_s);
        QCOMPARE(actorName(completed), u"Jürgen Weiß"_s);
        QCOMPARE(completed[u"result"_s][u"duration"_s].toString(), u"PT%1S"_s.arg(seconds));
        QCOMPARE(validatorVerdict(folder.filePath(u"statements.jsonl"_s)), QString());

        // The PDF holds the printed page's lines.
        const QString pdf = folder.filePath(u"Urkunde Jürgen Weiß %1.pdf"_s.arg(fileDate()));
        QVERIFY2(QFile::exists(pdf), qPrintable(QDir(folder.path()).entryList().join(u", "_s)));
        const QString page = pdfText(pdf);
        for (const QString& line : {u"Jürgen Weiß"_s, u"Melvaro 2 intensiv"_s, u"Sekunden benötigt."_s,
                 QString::fromUtf16(reference::gradeSentence(seconds)), DateToStr(QDate::currentDate())})
            QVERIFY2(page.contains(line), qPrintable(line + u" not in: "_s + page));

        // "beenden" ends nothing more: the run ended with the print.
        s.pupil.click(s.program.certificate->Button2);
        QCOMPARE(readBack(folder.path()).statements.size(), back.statements.size());
    }

    // A spreadsheet takes a field starting with = + - @ for a formula; a
    // quote, ";" or a line break would split the field without quotes.
    void fieldsAreDataNeverFormulas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << u"Jürgen Weiß"_s << u"Jürgen Weiß"_s;
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
        QTest::newRow("plus") << u"+1"_s << u"\"'+1\""_s;
        QTest::newRow("minus") << u"-1+2"_s << u"\"'-1+2\""_s;
        QTest::newRow("at") << u"@SUMME(A1)"_s << u"\"'@SUMME(A1)\""_s;
        QTest::newRow("tab") << u"\t=1"_s << u"\"'\t=1\""_s;
        QTest::newRow("quotes") << u"Anna \"Banane\""_s << u"\"Anna \"\"Banane\"\"\""_s;
        QTest::newRow("semicolon") << u"a;b"_s << u"\"a;b\""_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"\"a\r\nb\""_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void fieldsAreDataNeverFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Table::field(text), written);
    }

    // Whatever the name, the table keeps one whole row for the run and the
    // certificate stays in the folder.
    void namesStayDataInTheTableAndTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("formula") << u"=1+1"_s;
        QTest::newRow("quotes and semicolon") << u"Anna \"Banane\"; Klaus"_s;
        QTest::newRow("line break") << u"Zeile\neins"_s;
        QTest::newRow("parent folders") << u"../../Urkunde"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s;
        QTest::newRow("windows path") << u"C:\\Windows\\win.ini"_s;
        QTest::newRow("dots only") << u".."_s;
    }

    void namesStayDataInTheTableAndTheFolder()
    {
        QFETCH(QString, name);
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir(u"klasse"_s));
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder, name}).exitCode == 0);
        const ReadBack back = readBack(folder);
        QCOMPARE(back.table.size(), 2);
        // An apostrophe before a formula, nothing else added.
        QCOMPARE(back.cell(1, u"Name"_s), u"=+-@"_s.contains(name.front()) ? u"'"_s + name : name);
        QCOMPARE(back.table[1].size(), columnCount());

        ResultsFolder results(folder);
        const std::optional<QString> kept = results.keepCertificate(
            name, u"16/12/2026"_s, [](Printer& page) { page.drawText(0, 0, u"x"_s); });
        QVERIFY(kept);
        QCOMPARE(QFileInfo(*kept).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(QFileInfo(*kept).fileName().startsWith(u"Urkunde "_s));
        QVERIFY(QFile::exists(*kept));
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList {u"klasse"_s});
    }

    void twoCertificatesOfOneNameOnOneDayAreBothKept()
    {
        QTemporaryDir folder;
        ResultsFolder results(folder.path());
        const auto draw = [](Printer& page) { page.drawText(0, 0, u"x"_s); };
        QCOMPARE(QFileInfo(results.keepCertificate(u" Anna "_s, u"16.12.2026"_s, draw).value()).fileName(),
            u"Urkunde Anna 16.12.2026.pdf"_s);
        QCOMPARE(QFileInfo(results.keepCertificate(u"Anna"_s, u"16.12.2026"_s, draw).value()).fileName(),
            u"Urkunde Anna 16.12.2026 (2).pdf"_s);
        QCOMPARE(QFileInfo(results.keepCertificate(u" "_s, u"16.12.2026"_s, draw).value()).fileName(),
            u"Urkunde 16.12.2026.pdf"_s);
    }

    // One box names the folder; the pupil still gets the result and the
    // printed page.
    void aFolderThatCannotBeWrittenIsToldOnce_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << unwritable.filePath(u"fehlt"_s) << u"Den Ordner gibt es nicht."_s;
        QFile file(unwritable.filePath(u"datei"_s));
        file.open(QIODevice::WriteOnly);
        QTest::newRow("a file") << file.fileName() << u"Das ist kein Ordner."_s;
        // Refused even to root: no file can be made there.
        QTest::newRow("read-only") << u"/proc/self"_s << QString();
    }

    void aFolderThatCannotBeWrittenIsToldOnce()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        Road s;
        s.program.keepResults({.resultsFolder = folder});
        s.program.desk.ShowScreen(*s.program.stageA);
        // The box comes once the first answer's handler is done.
        const QStringList boxes = s.pupil.answerBoxes([&] {
            QVERIFY(s.stageA(0));
            QTest::qWait(50);
        });
        QCOMPARE(boxes.size(), 1);
        // A window system gives the desk the activation back when the box
        // closes; the offscreen platform leaves no window active.
        s.program.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.program.desk));
        QCOMPARE(s.pupil.answerBoxes([&] {
            QVERIFY(s.stageB(0));
            QVERIFY(s.stageC(0));
            QVERIFY(s.stageD(0));
            QVERIFY(s.expectOnTop(s.program.result));
            s.pupil.click(s.program.result->Button1);
            s.pupil.click(s.program.result->Button2);
            s.pupil.click(s.program.certificate->Button1);
            QTest::qWait(50);
        }),
            QStringList());
        QVERIFY2(boxes[0].contains(u"„"_s + folder + u"“"_s), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(reason), qPrintable(boxes[0]));
        QVERIFY(s.program.certificate->Button1->isHidden()); // printed all the same
        QVERIFY(!s.recorder.calls.empty());
    }

    // Printing fails: after the printing system's error the pupil learns
    // where the certificate was kept, and may print again.
    void aFailedPrintTellsWhereThePdfIs()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.resultsFolder = folder.path()});
        s.recorder.failure = u"Der Drucker ist aus"_s;
        s.program.desk.ShowScreen(*s.program.stageA);
        QVERIFY(s.stageA(0));
        QVERIFY(s.stageB(0));
        QVERIFY(s.stageC(0));
        QVERIFY(s.stageD(0));
        s.pupil.click(s.program.result->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        const QStringList boxes = s.pupil.answerBoxes([&] { s.pupil.click(s.program.certificate->Button1); });
        const QString pdf = folder.filePath(u"Urkunde Ben %1.pdf"_s.arg(fileDate()));
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith(u"Der Drucker ist aus"_s), qPrintable(boxes[0]));
        QCOMPARE(boxes[1], u"Die Urkunde ist als PDF gespeichert:\n"_s + pdf);
        QVERIFY(pdfText(pdf).contains(u"Ben"_s));
        QVERIFY(s.program.certificate->Button1->isVisible());
        // The run has not ended: "beenden" ends it, with the name.
        QCOMPARE(statementVerb(readBack(folder.path()).statements.last()), u"answered"_s);
        s.pupil.click(s.program.certificate->Button2);
        const ReadBack back = readBack(folder.path());
        QCOMPARE(actorName(back.statements.last()), u"Ben"_s);
        QCOMPARE(back.cell(1, u"Name"_s), u"Ben"_s);
    }

    // Closing the window on the result screen ends the run too; a run that
    // never reached it leaves no row and no "completed".
    void theRunEndsWhenTheProgramDoes()
    {
        QTemporaryDir folder;
        {
            Road s;
            s.program.keepResults({.resultsFolder = folder.path()});
            s.program.desk.ShowScreen(*s.program.stageA);
            QVERIFY(s.stageA(0));
            s.program.endRun(); // the program ends on Stage B
        }
        ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 0);
        QCOMPARE(back.statements.size(), 15);
        QCOMPARE(statementVerb(back.statements.last()), u"answered"_s);
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("folder");
        QTest::newRow("nothing set") << QStringList() << QString() << QString() << QString();
        QTest::newRow("machine") << QStringList() << QString() << u"/srv/klasse"_s << u"/srv/klasse"_s;
        QTest::newRow("user over machine")
            << QStringList() << u"/home/k/erg"_s << u"/srv/klasse"_s << u"/home/k/erg"_s;
        QTest::newRow("command line over both") << QStringList {u"--results"_s, u"/media/stick"_s}
                                                << u"/home/k/erg"_s << u"/srv/klasse"_s << u"/media/stick"_s;
        QTest::newRow("relative to where it starts")
            << QStringList {u"--results=ergebnisse"_s} << QString() << QString()
            << QDir::current().filePath(u"ergebnisse"_s);
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, machine);
        QFETCH(QString, folder);
        QTemporaryDir settings;
        qputenv("XDG_CONFIG_HOME", settings.filePath(u"user"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", settings.filePath(u"machine"_s).toLocal8Bit());
        const auto restore = qScopeGuard([] {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_CONFIG_DIRS");
        });
        const auto write = [&](const QString& scope, const QString& value) {
            if (value.isEmpty())
                return;
            QDir(settings.path()).mkpath(scope + u"/Melvaro2"_s);
            QFile file(settings.filePath(scope + u"/Melvaro2/Melvaro2.conf"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[results]\nfolder=" + value.toUtf8() + "\n");
        };
        write(u"user"_s, user);
        write(u"machine"_s, machine);
        QCOMPARE(readOptions(QStringList {u"Melvaro2"_s} + arguments).resultsFolder, folder);
        if (user.isEmpty() && machine.isEmpty()) // reading wrote nothing either
            QCOMPARE(QDir(settings.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // Thirty pupils end their runs at the same moment into one folder.
    void thirtyProgramsWritingAtOnceLoseNoRow()
    {
        QTemporaryDir folder;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int pupil = 1; pupil <= 30; ++pupil) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(
                QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Schüler \"%1\"; =%1"_s.arg(pupil)});
        }
        for (const auto& writer : writers) {
            QVERIFY(writer->waitForFinished(120000));
            QCOMPARE(writer->exitCode(), 0);
        }
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 31);
        std::set<QString> names;
        for (qsizetype row = 1; row < back.table.size(); ++row) {
            QCOMPARE(back.table[row].size(), columnCount());
            names.insert(back.cell(int(row), u"Name"_s));
        }
        QCOMPARE(names.size(), std::size_t(30));
        QCOMPARE(back.broken.size(), 0);
        QCOMPARE(back.statements.size(), 30 * (2 * (15 + 14 + 15 + 14) + 1));
    }

    // Writers killed at random moments leave every earlier row and line
    // whole, and their locks keep no later writer out.
    void aProgramKilledWhileWritingLeavesEveryRowWhole()
    {
        QTemporaryDir folder;
        for (int round = 0; round < 8; ++round) {
            std::vector<std::unique_ptr<QProcess>> writers;
            for (int pupil = 0; pupil < 3; ++pupil) {
                writers.push_back(std::make_unique<QProcess>());
                writers.back()->start(QStringLiteral(MELVARO_RESULTS_WRITER),
                    {folder.path(), u"Kind %1-%2"_s.arg(round).arg(pupil), u"loop"_s});
            }
            for (const auto& writer : writers)
                QVERIFY(writer->waitForStarted());
            QThread::msleep(300 + QRandomGenerator::global()->bounded(500));
            for (const auto& writer : writers) {
                writer->kill();
                writer->waitForFinished();
            }
        }
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Zuletzt"_s}).exitCode == 0);
        const ReadBack back = readBack(folder.path());
        QVERIFY(back.table.size() > 2);
        for (const QStringList& row : back.table)
            QCOMPARE(row.size(), columnCount());
        QCOMPARE(back.table.last()[3], u"Zuletzt"_s);
        QCOMPARE(back.broken.size(), 0);
        QCOMPARE(statementVerb(back.statements.last()), u"completed"_s);
    }
};

QTEST_MAIN(ResultsTest)
#include "tst_results.moc"
