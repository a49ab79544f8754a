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

// Walks the program from the title to the certificate with clicks and keys, once without a mistake
// and once failing each stage before passing it. A Road brings the running program, the pupil who
// works it and the recorder of what is printed; each test makes its own. The stage helpers take
// the number of wrong answers. After each stage the test checks which screen is on top before it
// goes on, since the next step is played on that screen.
class RoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void allRightToThePrintedCertificate()
    {
        Road s;
        s.pupil.click(findScreen<Title>(s.program)->Button1);
        QVERIFY(s.expectOnTop(findScreen<Instructions>(s.program)));
        s.pupil.click(findScreen<Instructions>(s.program)->Button1);
        QVERIFY(s.expectOnTop(findScreen<Practice>(s.program)));
        s.pupil.click(findScreen<Practice>(s.program)->Button1);
        QVERIFY(s.expectOnTop(findScreen<StageA>(s.program)));
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(findScreen<StageB>(s.program)));
        QCOMPARE(findScreen<StageB>(s.program)->edit7->text(), u"0"_s); // written at start-up
        QVERIFY(s.stageB(0));
        QVERIFY(s.expectOnTop(findScreen<StageC>(s.program)));
        QVERIFY(s.stageC(0));
        QVERIFY(s.expectOnTop(findScreen<StageD>(s.program)));
        QVERIFY(s.stageD(0));
        QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
        QCOMPARE(s.program.session.Score, 14); // not reset on the way to the result

        // The clock counted every second the road ticked, and only those.
        const int elapsed = s.program.session.ElapsedSeconds;
        // 58 answers in all, 15 + 14 + 15 + 14, each taking the same number of seconds.
        QCOMPARE(elapsed, (15 + 14 + 15 + 14) * s.secondsPerAnswer);
        const char16_t* grade = reference::gradeSentence(elapsed);
        // Stops here if there is no sentence for this time, before the pointer is read as text.
        QVERIFY(grade);
        s.pupil.click(findScreen<Result>(s.program)->Button1);
        QCOMPARE(findScreen<Result>(s.program)->Label2->caption(), QString::number(elapsed));
        // A division of whole numbers: the remainder is dropped, on the screen as well.
        QCOMPARE(findScreen<Result>(s.program)->Label7->caption(),
            QString::number(elapsed / reference::GradeDivisor));
        QCOMPARE(findScreen<Result>(s.program)->Label5->caption(), QString::fromUtf16(grade));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        QVERIFY(s.expectOnTop(findScreen<Certificate>(s.program)));
        QVERIFY(findScreen<Result>(s.program)->isHidden());
        // TAB moves the focus to the name field, so the typing that follows lands in it.
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        s.pupil.click(findScreen<Certificate>(s.program)->Button1);
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isHidden());
        QStringList printed;
        for (const auto& call : s.recorder.calls) {
            if (call.kind == PrintRecorder::Call::DrawText)
                printed << call.text;
        }
        // Checked before the indexes below, which count the drawn texts only; other calls to the
        // printer have been left out.
        QCOMPARE(printed.size(), 9);
        QCOMPARE(printed[1], u"Jürgen Weiß"_s);
        QCOMPARE(printed[8], u"Jürgen Weiß"_s);
        QCOMPARE(printed[5], findScreen<Result>(s.program)->Label7->caption());
        QCOMPARE(printed[7], QString::fromUtf16(grade));
        s.pupil.click(findScreen<Certificate>(s.program)->Button2);
        QVERIFY(s.program.desk.hasEnded());
    }

    void everyStageFailedOnceThenPassed()
    {
        Road s;
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program)); // as the practice question does
        // Two wrong answers are one too many: the stage stays on top and starts over. One wrong
        // answer still passes.
        QVERIFY(s.stageA(2));
        QVERIFY(s.expectOnTop(findScreen<StageA>(s.program)));
        QCOMPARE(findScreen<StageA>(s.program)->QuestionIndex, 1);
        QVERIFY(s.stageA(1));
        QVERIFY(s.expectOnTop(findScreen<StageB>(s.program)));
        QVERIFY(s.stageB(2)); // twelve right
        QVERIFY(s.expectOnTop(findScreen<StageB>(s.program)));
        QCOMPARE(findScreen<StageB>(s.program)->edit7->text(), u"0"_s);
        QVERIFY(s.stageB(1));
        QVERIFY(s.expectOnTop(findScreen<StageC>(s.program)));
        QVERIFY(s.stageC(2));
        QVERIFY(s.expectOnTop(findScreen<StageC>(s.program)));
        QVERIFY(s.stageC(1));
        QVERIFY(s.expectOnTop(findScreen<StageD>(s.program)));
        QVERIFY(s.stageD(2)); // twelve right
        QVERIFY(s.expectOnTop(findScreen<StageD>(s.program)));
        QCOMPARE(findScreen<StageD>(s.program)->Edit15->text(), u"0"_s);
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
        // The score of the last run of stage D, 14 - 1. Points kept from the failed run would make
        // it 12 + 13 = 25.
        QCOMPARE(s.program.session.Score, 13);
    }
};

// Supplies main. The moc file is included below because Q_OBJECT stands in a .cpp, not in a
// header.
MELVARO_TEST_MAIN(RoadTest)
#include "tst_road.moc"
