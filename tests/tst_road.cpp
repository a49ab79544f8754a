// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session as a pupil lives it, from "beginnen" to the printed
// certificate: every screen change along the road, driven by real events.
#include "Helpers.h"
#include "Reference.h"
#include "Road.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Plays the program through from the title screen with clicks and typed text and checks after each
// step which screen is on top. One walk answers everything right and goes on through the result to
// the texts printed on the certificate. The other fails each stage once and passes it on the
// second try. Each walk builds its own Road, which holds the program, the pupil and the print
// recorder, so nothing carries over between them. Within a walk each step starts from the screen
// the step before it left on top, so the order cannot be changed.
class RoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void allRightToThePrintedCertificate()
    {
        Road s;
        s.pupil.click(s.program.title->Button1);
        QVERIFY(s.expectOnTop(s.program.instructions));
        s.pupil.click(s.program.instructions->Button1);
        QVERIFY(s.expectOnTop(s.program.practice));
        s.pupil.click(s.program.practice->Button1);
        QVERIFY(s.expectOnTop(s.program.stageA));
        // The argument is the number of wrong answers to give.
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(s.program.stageB));
        QCOMPARE(s.program.stageB->edit7->text(), u"0"_s); // written at start-up
        QVERIFY(s.stageB(0));
        QVERIFY(s.expectOnTop(s.program.stageC));
        QVERIFY(s.stageC(0));
        QVERIFY(s.expectOnTop(s.program.stageD));
        QVERIFY(s.stageD(0));
        QVERIFY(s.expectOnTop(s.program.result));
        QCOMPARE(s.program.session.Score, 14); // not reset on the way to the result

        // The clock counted every second the road ticked, and only those.
        const int elapsed = s.program.session.ElapsedSeconds;
        // The stages take 15, 14, 15 and 14 answers, 58 in all, so the clock must stand at 58
        // times secondsPerAnswer.
        QCOMPARE(elapsed, (15 + 14 + 15 + 14) * s.secondsPerAnswer);
        const char16_t* grade = reference::gradeSentence(elapsed);
        QVERIFY(grade);
        s.pupil.click(s.program.result->Button1);
        QCOMPARE(s.program.result->Label2->caption(), QString::number(elapsed));
        // An integer division: the remainder is dropped before the number is shown, and the
        // certificate must repeat this same text.
        QCOMPARE(s.program.result->Label7->caption(), QString::number(elapsed / reference::GradeDivisor));
        QCOMPARE(s.program.result->Label5->caption(), QString::fromUtf16(grade));
        s.pupil.click(s.program.result->Button2);
        QVERIFY(s.expectOnTop(s.program.certificate));
        QVERIFY(s.program.result->isHidden());
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        s.pupil.click(s.program.certificate->Button1);
        QVERIFY(s.program.certificate->Button1->isHidden());
        QStringList printed;
        // Other kinds of recorded calls are left out, so the indexes below count drawn texts.
        for (const auto& call : s.recorder.calls) {
            if (call.kind == PrintRecorder::Call::DrawText)
                printed << call.text;
        }
        // Checked before the indexing, since printed[8] is the last of nine.
        QCOMPARE(printed.size(), 9);
        QCOMPARE(printed[1], u"Jürgen Weiß"_s);
        QCOMPARE(printed[8], u"Jürgen Weiß"_s);
        QCOMPARE(printed[5], s.program.result->Label7->caption());
        QCOMPARE(printed[7], QString::fromUtf16(grade));
        s.pupil.click(s.program.certificate->Button2);
        QVERIFY(s.program.desk.hasEnded());
    }

    void everyStageFailedOnceThenPassed()
    {
        Road s;
        s.program.desk.ShowScreen(*s.program.stageA); // as the practice question does
        // Two wrong answers keep the stage on top, while one still lets the pupil go on.
        QVERIFY(s.stageA(2));
        QVERIFY(s.expectOnTop(s.program.stageA));
        QCOMPARE(s.program.stageA->QuestionIndex, 1);
        QVERIFY(s.stageA(1));
        QVERIFY(s.expectOnTop(s.program.stageB));
        QVERIFY(s.stageB(2)); // twelve right
        QVERIFY(s.expectOnTop(s.program.stageB));
        // A failed try is wiped from the display; the twelve right answers do not carry into the
        // second try.
        QCOMPARE(s.program.stageB->edit7->text(), u"0"_s);
        QVERIFY(s.stageB(1));
        QVERIFY(s.expectOnTop(s.program.stageC));
        QVERIFY(s.stageC(2));
        QVERIFY(s.expectOnTop(s.program.stageC));
        QVERIFY(s.stageC(1));
        QVERIFY(s.expectOnTop(s.program.stageD));
        QVERIFY(s.stageD(2)); // twelve right
        QVERIFY(s.expectOnTop(s.program.stageD));
        QCOMPARE(s.program.stageD->Edit15->text(), u"0"_s);
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(s.program.result));
        // One wrong out of 14 leaves 13. The twelve of the failed try are not added.
        QCOMPARE(s.program.session.Score, 13);
    }
};

QTEST_MAIN(RoadTest)
#include "tst_road.moc"
