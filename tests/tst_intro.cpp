// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen and its clock, the name asked before the run where a
// school turns it on, the instructions and the practice question.
#include "Helpers.h"
#include "Pupil.h"
#include "screens/Certificate.h"
#include "screens/Instructions.h"
#include "screens/NameEntry.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/Title.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class IntroTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // The clock is off until "beginnen", however long the title shows.
    void beginnenLeadsToTheInstructionsAndStartsTheClock()
    {
        ManualTimers clock;
        Program program(clock.services());
        Pupil pupil(program);
        pupil.start();
        QVERIFY(!findScreen<Title>(program)->Timer1->enabled());
        clock.tick(5);
        QCOMPARE(program.session.ElapsedSeconds, 0);
        QCOMPARE(QApplication::focusWidget(), findScreen<Title>(program)->Button1);
        pupil.key(Qt::Key_Space); // the only button holds the focus
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QVERIFY(findScreen<Title>(program)->Timer1->enabled());
        QCOMPARE(clock.running(), 1);
        QCOMPARE(program.session.ElapsedSeconds, 0);
        clock.tick();
        QCOMPARE(program.session.ElapsedSeconds, 1);
    }

    // Once a second, each tick one second more.
    void clockTicksOnceASecond()
    {
        ManualTimers clock;
        Program program(clock.services());
        Pupil pupil(program);
        pupil.start();
        pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(clock.lastInterval(), std::chrono::milliseconds(1000));
        clock.tick(3);
        QCOMPARE(program.session.ElapsedSeconds, 3);
    }

    // A second "beginnen" neither restarts the clock nor resets its count.
    void secondBeginnenKeepsTheClocksRhythm()
    {
        ManualTimers clock;
        Program program(clock.services());
        Pupil pupil(program);
        pupil.start();
        pupil.click(findScreen<Title>(program)->Button1);
        clock.tick(2);
        pupil.closeRequest(); // uncovers the title screen
        QCOMPARE(program.desk.activeScreen(), findScreen<Title>(program));
        pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QCOMPARE(clock.started(), 1);
        QCOMPARE(clock.running(), 1);
        QCOMPARE(program.session.ElapsedSeconds, 2);
        clock.tick();
        QCOMPARE(program.session.ElapsedSeconds, 3);
    }

    void refusedClockIsReportedAndCountsAsOn()
    {
        ManualTimers clock;
        clock.refuse();
        Program program(clock.services());
        Pupil pupil(program);
        pupil.start();
        const QString shown = pupil.answerBox([&] { pupil.click(findScreen<Title>(program)->Button1); });
        QCOMPARE(shown, u"Nicht genügend Timer verfügbar."_s);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QVERIFY(findScreen<Title>(program)->Timer1->enabled());
        QCOMPARE(clock.running(), 0);
        clock.tick(2);
        QCOMPARE(program.session.ElapsedSeconds, 0);
        // Counted as on: a second "beginnen" does not try again.
        pupil.closeRequest();
        QCOMPARE(pupil.answerBoxes([&] { pupil.click(findScreen<Title>(program)->Button1); }), QStringList());
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
    }

    // On the instructions the same request uncovers the title; on the title, with nothing beneath,
    // it ends the program.
    void closingTheTitleScreenEndsTheProgram()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.closeRequest();
        QVERIFY(program.desk.hasEnded());
    }

    // Where the name is asked before the run, "beginnen" shows the name
    // screen and the clock waits for it; a name typed there is the run's and
    // starts the certificate's field, by mouse or by keyboard alone.
    void theNameAskedBeforeTheRunIsTheRuns_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addRow("mouse") << false;
        QTest::addRow("keyboard") << true;
    }
    void theNameAskedBeforeTheRunIsTheRuns()
    {
        QFETCH(bool, byKeyboard);
        ManualTimers clock;
        Program program(clock.services());
        program.askNameBeforeRun();
        Pupil pupil(program);
        pupil.start();
        NameEntry* entry = findScreen<NameEntry>(program);
        if (byKeyboard)
            pupil.key(Qt::Key_Return);
        else
            pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), entry);
        QCOMPARE(QApplication::focusWidget(), entry->Edit1);
        clock.tick(3);
        QCOMPARE(program.session.ElapsedSeconds, 0);
        QVERIFY(!program.session.record().begun);
        // A close request on it uncovers the title; "beginnen" asks again.
        pupil.closeRequest();
        QCOMPARE(program.desk.activeScreen(), findScreen<Title>(program));
        pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), entry);
        if (!byKeyboard)
            pupil.click(entry->Edit1);
        QVERIFY(pupil.type(u" Jürgen Weiß "_s));
        if (byKeyboard)
            pupil.key(Qt::Key_Return);
        else
            pupil.click(entry->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QVERIFY(entry->isHidden());
        QCOMPARE(program.session.name(), u"Jürgen Weiß"_s);
        QVERIFY(program.session.record().begun);
        clock.tick();
        QCOMPARE(program.session.ElapsedSeconds, 1);
        QCOMPARE(findScreen<Certificate>(program)->Edit1->text(), u"Jürgen Weiß"_s);
        // Asked once: a later "beginnen" goes on as it always does.
        pupil.closeRequest();
        pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
    }

    // An empty name is asked for once more, then let go: the run goes on
    // without one, and the certificate's field keeps its single space.
    void anEmptyNameIsAskedForOnceThenLetGo()
    {
        Program program;
        program.askNameBeforeRun();
        Pupil pupil(program);
        pupil.start();
        pupil.click(findScreen<Title>(program)->Button1);
        NameEntry* entry = findScreen<NameEntry>(program);
        QVERIFY(entry->Label2->isHidden());
        QVERIFY(pupil.type(u"   "_s));
        pupil.click(entry->Button1);
        QCOMPARE(program.desk.activeScreen(), entry);
        QVERIFY(entry->Label2->isVisible());
        QCOMPARE(QApplication::focusWidget(), entry->Edit1);
        QVERIFY(!program.session.record().begun);
        pupil.click(entry->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QCOMPARE(program.session.name(), QString());
        QCOMPARE(findScreen<Certificate>(program)->Edit1->text(), u" "_s);
    }

    void instructionsLeadToThePracticeQuestion()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        pupil.click(findScreen<Title>(program)->Button1);
        pupil.click(findScreen<Instructions>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Practice>(program));
        QVERIFY(findScreen<Instructions>(program)->isHidden());
        QCOMPARE(QApplication::focusWidget(), findScreen<Practice>(program)->Button1);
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
        program.desk.ShowScreen(*findScreen<Practice>(program));
        TLabel* label = nullptr;
        for (TLabel* candidate : findScreen<Practice>(program)->findChildren<TLabel*>()) {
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
        QCOMPARE(program.desk.activeScreen(), findScreen<Practice>(program));
    }

    void practiceKeysReachOnlyWeiter()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(*findScreen<Practice>(program));
        pupil.tab(3);
        QCOMPARE(QApplication::focusWidget(), findScreen<Practice>(program)->Button1);
        pupil.key(Qt::Key_Return);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageA>(program));
        QCOMPARE(program.session.Score, 0);
    }

    // The clock ticks underneath the practice question's box; each tick is
    // counted before the box is answered.
    void clockCountsWhileTheMessageBoxIsOpen()
    {
        ManualTimers clock;
        Program program(clock.services());
        Pupil pupil(program);
        pupil.start();
        pupil.click(findScreen<Title>(program)->Button1);
        pupil.click(findScreen<Instructions>(program)->Button1);
        int seenInTheBox = -1;
        Pupil::answerEachBox([&] { pupil.click(findScreen<Practice>(program)->Label4); },
            [&](QDialog&) {
                clock.tick();
                seenInTheBox = program.session.ElapsedSeconds;
            });
        QCOMPARE(seenInTheBox, 1);
        QCOMPARE(program.session.ElapsedSeconds, 1);
        QCOMPARE(program.desk.activeScreen(), findScreen<Practice>(program));
    }
};

MELVARO_TEST_MAIN(IntroTest)
#include "tst_intro.moc"
