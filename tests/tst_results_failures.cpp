// SPDX-License-Identifier: GPL-3.0-or-later
// A results folder that cannot be written: the failure told once per
// episode in a German box while the run goes on, a disk that hangs holding
// no handler, a full disk (a small file system mounted where the suite runs
// as root) leaving whole lines, a failed print telling where the PDF is.
#include "ResultsFolder.h"
#include "Road.h"
#include "results/RunFiles.h"
#include "results/RunKeeper.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class WriteFailuresTest : public QObject {
    Q_OBJECT
    QTemporaryDir unwritable;

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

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
        QTest::newRow("read-only") << u"/proc/self"_s << u"/proc/self"_s;
    }

    void aFolderThatCannotBeWrittenIsToldOnce()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        Road s;
        s.program.keepResults({.folder = folder});
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        // The box comes once the first answer's handler is done.
        const QStringList boxes = s.pupil.answerBoxes([&] {
            QVERIFY(s.stageA(0));
            QTRY_VERIFY(s.program.keeper->idle());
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
            QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
            s.pupil.click(findScreen<Result>(s.program)->Button1);
            s.pupil.click(findScreen<Result>(s.program)->Button2);
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            QTRY_VERIFY(s.program.keeper->idle());
        }),
            QStringList());
        QVERIFY2(boxes[0].contains(u"„"_s + folder + u"“"_s), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(reason), qPrintable(boxes[0]));
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isHidden()); // printed all the same
        QVERIFY(!s.recorder.calls.empty());
    }

    // A share over its quota fails at close: a box for the first failure,
    // none for the failures that follow, and a box again for a failure
    // after a write went well.
    void failuresAreToldOncePerEpisode()
    {
        QTemporaryDir folder;
        QStringList boxes;
        Road s;
        const auto disk = std::make_shared<QuotaDisk>();
        s.program.desk.services.disk = disk;
        s.program.keepResults({.folder = folder.path()});
        s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        disk->failing = true;
        QVERIFY(s.stageA(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(u"Kontingent überschritten"_s), qPrintable(boxes[0]));
        disk->failing = false;
        QVERIFY(s.stageB(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 1);
        disk->failing = true;
        QVERIFY(s.stageC(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 2);
        disk->failing = false;
    }

    // A file system that is full: the box, and every line of the
    // statements whole, also those written once there is room again.
    void aFullDiskGivesTheBoxAndLeavesWholeLines()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir mountPoint;
        const QString folder = mountPoint.path();
        // Room for the first answers of Stage A and little more.
        if (runTool(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=24k"_s, u"tmpfs"_s, folder}).exitCode
            != 0)
            QSKIP("this machine does not let the test mount a file system");
        const auto unmount = qScopeGuard([&] { runTool(u"umount"_s, {folder}); });
        {
            QStringList boxes;
            Road s;
            s.program.keepResults({.folder = folder});
            s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
            const QUuid run = s.program.session.id;
            s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
            QVERIFY(s.stageA(0));
            QVERIFY(s.stageB(0));
            QTRY_VERIFY(s.program.keeper->idle());
            // A file of each kind may fail and recover on its own.
            QVERIFY(!boxes.isEmpty());
            QVERIFY2(boxes[0].contains(RunFiles::recordName(run))
                    || boxes[0].contains(RunFiles::statementsName(run)),
                qPrintable(boxes[0]));
            // Room again: what comes next is written.
            QCOMPARE(runTool(u"mount"_s, {u"-o"_s, u"remount,size=4m"_s, folder}).exitCode, 0);
            QVERIFY(s.stageC(0));
            QVERIFY(s.stageD(0));
            s.program.keeper->finish(std::chrono::seconds(10));
            QTRY_COMPARE(recordIn(folder, run).value_or(RunRecord {}).answers.size(), std::size_t(58));
        }
        const ReadBack back = readBack(folder);
        QCOMPARE(back.broken, QJsonArray());
        QVERIFY(back.statements.size() >= 15 + 14); // those of Stages C and D, after the room came back
        QCOMPARE(back.table.size(), 2);
    }

    // A share that hangs holds no handler: the whole road goes on while
    // every file waits; at the end, what is left unwritten is said.
    void aDiskThatHangsHoldsNoHandler()
    {
        QTemporaryDir folder;
        const auto disk = std::make_shared<HangingDisk>();
        const auto release = qScopeGuard([&] { disk->release(); });
        QStringList boxes;
        Road s;
        s.program.desk.services.disk = disk;
        s.program.keepResults({.folder = folder.path()});
        QVERIFY(toTheResult(s));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        s.pupil.click(findScreen<Certificate>(s.program)->Button1);
        QCOMPARE(disk->hungCalls(), 1); // the first file waits still
        s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
        s.program.keeper->finish(std::chrono::milliseconds(100));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(u"nicht vollständig gespeichert"_s), qPrintable(boxes[0]));
        disk->release();
        QTRY_VERIFY(recordIn(folder.path(), s.program.session.id).value_or(RunRecord {}).ended);
    }

    // Printing fails: after the printing system's error the pupil learns
    // where the certificate was kept, and may print again.
    void aFailedPrintTellsWhereThePdfIs()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.folder = folder.path()});
        s.recorder.failure = u"Der Drucker ist aus"_s;
        QVERIFY(toTheResult(s));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        const QString pdf = folder.filePath(u"Urkunde Ben %1.pdf"_s.arg(fileDate()));
        const QStringList boxes = s.pupil.answerBoxes([&] {
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(pdf); }));
            QTRY_VERIFY(s.program.keeper->idle());
        });
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith(u"Der Drucker ist aus"_s), qPrintable(boxes[0]));
        QCOMPARE(boxes[1], u"Die Urkunde ist als PDF gespeichert:\n"_s + pdf);
        QVERIFY(pdfText(pdf).contains(u"Ben"_s));
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isVisible());
        // The run has not ended: "beenden" ends it, with the name.
        QVERIFY(!recordIn(folder.path(), s.program.session.id)->ended);
        s.pupil.click(findScreen<Certificate>(s.program)->Button2);
        QTRY_VERIFY(recordIn(folder.path(), s.program.session.id).value_or(RunRecord {}).ended);
        QCOMPARE(recordIn(folder.path(), s.program.session.id)->name, u"Ben"_s);
    }
};

MELVARO_TEST_MAIN(WriteFailuresTest)
#include "tst_results_failures.moc"
