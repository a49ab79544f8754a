// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session as a pupil lives it, from "beginnen" to the printed
// certificate: every screen change along the road, driven by real events.
#include "Road.h"
#include "screens/Unit1.h"
#include "screens/Unit10.h"
#include "screens/Unit11.h"
#include "screens/Unit12.h"
#include "screens/Unit13.h"
#include "screens/Unit2.h"
#include "screens/Unit3.h"
#include "screens/Unit4.h"
#include "screens/Unit5.h"
#include "screens/Unit6.h"
#include "screens/Unit7.h"
#include "screens/Unit8.h"
#include "screens/Unit9.h"

#include <QApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class RoadTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup()
    {
        const QString left = clearLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void allRightToThePrintedCertificate()
    {
        Session s;
        s.pupil.click(s.program.Form1->Button1);
        QVERIFY(s.expectOnTop(s.program.Form2));
        s.pupil.click(s.program.Form2->Button1);
        QVERIFY(s.expectOnTop(s.program.Form3));
        s.pupil.click(s.program.Form3->Button1);
        QVERIFY(s.expectOnTop(s.program.Form4));
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(s.program.Form6));
        QCOMPARE(s.program.Form6->edit7->text(), u"0"_s); // written at start-up
        QVERIFY(s.stageB(0));
        QVERIFY(s.expectOnTop(s.program.Form8));
        QVERIFY(s.stageC(0));
        QVERIFY(s.expectOnTop(s.program.Form9));
        QVERIFY(s.stageD(0));
        QVERIFY(s.expectOnTop(s.program.Form12));
        QCOMPARE(s.program.Form1->Score, 14); // not reset on the way to the result

        s.pupil.click(s.program.Form12->Button1);
        QCOMPARE(s.program.Form12->Label7->caption(), IntToStr(s.program.Form1->ElapsedSeconds / 44));
        s.pupil.click(s.program.Form12->Button2);
        QVERIFY(s.expectOnTop(s.program.Form13));
        QVERIFY(s.program.Form12->isHidden());
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        s.pupil.click(s.program.Form13->Button1);
        QVERIFY(s.program.Form13->Button1->isHidden());
        QStringList printed;
        for (const auto& call : s.recorder.calls) {
            if (call.kind == PrintRecorder::Call::DrawText)
                printed << call.text;
        }
        QCOMPARE(printed.size(), 9);
        QCOMPARE(printed[1], u"Jürgen Weiß"_s);
        QCOMPARE(printed[8], u"Jürgen Weiß"_s);
        QCOMPARE(printed[5], s.program.Form12->Label7->caption());
        QCOMPARE(printed[7], u"Das entspricht der Note eins"_s);
        s.pupil.click(s.program.Form13->Button2);
        QVERIFY(s.program.desk.hasEnded());
    }

    void everyStageFailedOnceThenPassed()
    {
        Session s;
        s.program.desk.ShowScreen(*s.program.Form4); // as the practice question does
        QVERIFY(s.stageA(2));
        QVERIFY(s.expectOnTop(s.program.Form4));
        QCOMPARE(s.program.Form4->QuestionIndex, 1);
        QVERIFY(s.stageA(1));
        QVERIFY(s.expectOnTop(s.program.Form6));
        QVERIFY(s.stageB(2)); // twelve right
        QVERIFY(s.expectOnTop(s.program.Form6));
        QCOMPARE(s.program.Form6->edit7->text(), u"0"_s);
        QVERIFY(s.stageB(1));
        QVERIFY(s.expectOnTop(s.program.Form8));
        QVERIFY(s.stageC(2));
        QVERIFY(s.expectOnTop(s.program.Form8));
        QVERIFY(s.stageC(1));
        QVERIFY(s.expectOnTop(s.program.Form9));
        QVERIFY(s.stageD(2)); // twelve right
        QVERIFY(s.expectOnTop(s.program.Form9));
        QCOMPARE(s.program.Form9->Edit15->text(), u"0"_s);
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(s.program.Form12));
        QCOMPARE(s.program.Form1->Score, 13);
    }
};

QTEST_MAIN(RoadTest)
#include "tst_road.moc"
