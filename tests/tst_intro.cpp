// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen and its clock, the instructions and the practice question.
#include "Pupil.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/Title.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class IntroTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup()
    {
        const QString left = clearLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void beginnenLeadsToTheInstructionsAndStartsTheClock()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        QVERIFY(!program.title->Timer1->enabled());
        QCOMPARE(QApplication::focusWidget(), program.title->Button1);
        pupil.key(Qt::Key_Space); // the only button holds the focus
        QCOMPARE(program.desk.activeScreen(), program.instructions);
        QVERIFY(program.title->Timer1->enabled());
        QCOMPARE(program.session.ElapsedSeconds, 0);
        QTRY_COMPARE_WITH_TIMEOUT(program.session.ElapsedSeconds, 1, 3000);
    }

    void secondBeginnenKeepsTheClocksRhythm()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.click(program.title->Button1);
        QTest::qWait(600);
        pupil.closeRequest(); // uncovers the title screen
        QCOMPARE(program.desk.activeScreen(), program.title);
        pupil.click(program.title->Button1);
        QCOMPARE(program.desk.activeScreen(), program.instructions);
        // A restarted clock would tick only a full second after this press.
        QTRY_COMPARE_WITH_TIMEOUT(program.session.ElapsedSeconds, 1, 800);
    }

    // The clock ticks once a second: not yet 800 ms after "beginnen", once by
    // 1400 ms.
    void clockTicksOnceASecond()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        QElapsedTimer sincePress;
        pupil.click(program.title->Button1);
        sincePress.start();
        QTRY_VERIFY_WITH_TIMEOUT(program.session.ElapsedSeconds > 0, 1400);
        QCOMPARE(program.session.ElapsedSeconds, 1);
        QVERIFY2(sincePress.elapsed() >= 800, qPrintable(u"ticked after %1 ms"_s.arg(sincePress.elapsed())));
    }

    void refusedClockIsReportedAndCountsAsOn()
    {
        Program program({.beep = {}, .defaultPrinter = {}, .timerAvailable = [] { return false; }});
        Pupil pupil(program);
        pupil.start();
        const QString shown = pupil.answerBox([&] { pupil.click(program.title->Button1); });
        QCOMPARE(shown, u"Nicht genügend Timer verfügbar."_s);
        QCOMPARE(program.desk.activeScreen(), program.instructions);
        QVERIFY(program.title->Timer1->enabled());
        QTest::qWait(1100);
        QCOMPARE(program.session.ElapsedSeconds, 0);
    }

    void closingTheTitleScreenEndsTheProgram()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.closeRequest();
        QVERIFY(program.desk.hasEnded());
    }

    void instructionsLeadToThePracticeQuestion()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.click(program.title->Button1);
        pupil.click(program.instructions->Button1);
        QCOMPARE(program.desk.activeScreen(), program.practice);
        QVERIFY(program.instructions->isHidden());
        QCOMPARE(QApplication::focusWidget(), program.practice->Button1);
    }

    void practiceOptionsAnswerWithTheirMessage_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("message");
        QTest::newRow("a") << u"a) Interesse"_s << u"sehr gut"_s;
        QTest::newRow("b") << u"b )Interese"_s << u"schnell gesprochen. Lautverdopplung!"_s;
        QTest::newRow("c") << u"c) Interreße"_s << u"leider nicht richtig"_s;
        QTest::newRow("d") << u"d) Intteresse"_s << u"leider nicht richtig"_s;
        QTest::newRow("e") << u"e) Innteresse"_s << u"Leider falsch"_s;
    }
    void practiceOptionsAnswerWithTheirMessage()
    {
        QFETCH(QString, option);
        QFETCH(QString, message);
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(*program.practice);
        TLabel* label = nullptr;
        for (TLabel* candidate : program.practice->findChildren<TLabel*>()) {
            if (candidate->caption() == option)
                label = candidate;
        }
        QVERIFY(label);
        // Twice: the question keeps no record.
        QCOMPARE(pupil.answerBoxes([&] {
            pupil.click(label);
            pupil.click(label);
        }),
            (QStringList {message, message}));
        QCOMPARE(program.desk.activeScreen(), program.practice);
    }

    void practiceKeysReachOnlyWeiter()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(*program.practice);
        pupil.tab(3);
        QCOMPARE(QApplication::focusWidget(), program.practice->Button1);
        pupil.key(Qt::Key_Return);
        QCOMPARE(program.desk.activeScreen(), program.stageA);
        QCOMPARE(program.session.Score, 0);
    }

    void clockCountsWhileTheMessageBoxIsOpen()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.click(program.title->Button1);
        pupil.click(program.instructions->Button1);
        // Answer the box only once the clock has ticked underneath it.
        QTimer answer;
        answer.setInterval(10);
        connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && program.session.ElapsedSeconds >= 1)
                QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        answer.start();
        pupil.click(program.practice->Label4);
        QVERIFY(program.session.ElapsedSeconds >= 1);
    }
};

QTEST_MAIN(IntroTest)
#include "tst_intro.moc"
