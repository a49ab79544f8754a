// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "screens/CheckpointD.h"
#include "screens/Result.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// What a pupil types into field n to answer it right, and what the field
// then shows once it has been left.
QString answerOf(int number)
{
    return QString::fromUtf16(reference::StageDFields[std::size_t(number - 1)].compared);
}

QString writtenBackOf(int number)
{
    return QString::fromUtf16(reference::StageDFields[std::size_t(number - 1)].writtenBack);
}

// A run that has just come through Stage C's checkpoint: Stage D shown,
// no points yet, the focus in field 1.
struct StageDRun {
    Program program;
    Pupil pupil {program};
    StageD& stage = *findScreen<StageD>(program);

    StageDRun()
    {
        pupil.start();
        program.desk.ShowScreen(stage);
        program.session.Score = 0;
        program.desk.FocusField(*stage.Edit1);
    }

    TEdit* field(int number) const { return stage.answerFields()[std::size_t(number - 1)]; }
    int score() const { return program.session.Score; }

    // Types into each field in turn and moves on with TAB: the right word,
    // or a wrong one for the fields listed.
    void answerAll(const QList<int>& wrongFields = {})
    {
        for (int number = 1; number <= 14; ++number) {
            pupil.type(wrongFields.contains(number) ? u"falsch"_s : answerOf(number));
            pupil.tab();
        }
    }
};

}

class StageDTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void startsInFieldOneWithItsBlankSelected()
    {
        StageDRun run;
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit1);
        QCOMPARE(run.stage.Edit1->selectedText(), u" "_s);
        // Nothing writes the score field before the first field is left.
        QCOMPARE(run.stage.Edit15->text(), u" "_s);
        QCOMPARE(run.stage.Label5->caption(), u"INIZIATIVEN"_s);
    }

    void misspelledWordsKeepTheirDots()
    {
        StageDRun run;
        // "Ä" and "A" are equally wide: if the label cut off the dots above
        // its capitals, both would paint the same.
        for (auto [label, withoutDots] : {std::pair {run.stage.Label8, u"AHRA"_s},
                 std::pair {run.stage.Label9, u"REALIDAD"_s}, std::pair {run.stage.Label13, u"OGOLOGI"_s}}) {
            const QImage withDots = label->grab().toImage();
            label->setCaption(withoutDots);
            QCOMPARE(label->size(), withDots.size() / withDots.devicePixelRatio());
            QVERIFY2(label->grab().toImage() != withDots, qPrintable(withoutDots));
        }
    }

    void fourteenStageDAnswersLeadToTheResultScreen()
    {
        StageDRun run;
        run.answerAll();
        QCOMPARE(run.score(), 14);
        QCOMPARE(run.stage.Edit15->text(), u"14"_s);
        for (int number = 1; number <= 14; ++number) {
            QCOMPARE(run.field(number)->text(), writtenBackOf(number));
            QVERIFY(run.field(number)->isReadOnly());
        }
        run.pupil.click(run.stage.Button1);
        QCOMPARE(run.program.desk.activeScreen(), findScreen<CheckpointD>(run.program));
        QVERIFY(run.stage.isHidden());
        run.pupil.click(findScreen<CheckpointD>(run.program)->Button1);
        QCOMPARE(run.program.desk.activeScreen(), findScreen<Result>(run.program));
        QVERIFY(findScreen<CheckpointD>(run.program)->isHidden());
        QCOMPARE(run.score(), 14);
    }

    void passMark_data()
    {
        QTest::addColumn<QList<int>>("wrongFields");
        QTest::addColumn<bool>("passes");
        QTest::newRow("13 right") << QList<int> {9} << true;
        QTest::newRow("13 right, field 1 wrong") << QList<int> {1} << true;
        QTest::newRow("12 right") << QList<int> {4, 14} << false;
        QTest::newRow("none right") << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14} << false;
    }

    void passMark()
    {
        QFETCH(QList<int>, wrongFields);
        QFETCH(bool, passes);
        StageDRun run;
        run.answerAll(wrongFields);
        QCOMPARE(run.score(), 14 - wrongFields.size());
        run.pupil.click(run.stage.Button1);
        run.pupil.click(findScreen<CheckpointD>(run.program)->Button1);
        QVERIFY(findScreen<CheckpointD>(run.program)->isHidden());
        if (passes) {
            QCOMPARE(run.program.desk.activeScreen(), findScreen<Result>(run.program));
            QCOMPARE(run.score(), 14 - wrongFields.size());
            return;
        }
        // A repeat: blank, editable fields, no points, the focus in field 1.
        QCOMPARE(run.program.desk.activeScreen(), &run.stage);
        QCOMPARE(run.score(), 0);
        QCOMPARE(run.stage.Edit15->text(), u"0"_s);
        for (TEdit* field : run.stage.answerFields()) {
            QCOMPARE(field->text(), u"  "_s);
            QVERIFY(!field->isReadOnly());
        }
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit1);
        QCOMPARE(run.stage.Edit1->selectedText(), u"  "_s);
        // Typing replaces the blanks, in field 1 as in the fields TAB reaches.
        run.answerAll();
        QCOMPARE(run.score(), 14);
        run.pupil.click(run.stage.Button1);
        run.pupil.click(findScreen<CheckpointD>(run.program)->Button1);
        QCOMPARE(run.program.desk.activeScreen(), findScreen<Result>(run.program));
    }

    void tabbingThroughWithoutTypingEarnsNothing()
    {
        StageDRun run;
        run.pupil.tab(14);
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit15);
        QCOMPARE(run.score(), 0);
        QCOMPARE(run.stage.Edit15->text(), u"0"_s);
        QCOMPARE(run.field(1)->text(), u" "_s);
        for (int number = 2; number <= 14; ++number)
            QCOMPARE(run.field(number)->text(), writtenBackOf(number));
        for (TEdit* field : run.stage.answerFields())
            QVERIFY(field->isReadOnly());
    }

    void lockedFieldsStillRaiseTheirExit()
    {
        StageDRun run;
        run.pupil.tab(14);
        QCOMPARE(run.stage.Edit15->text(), u"0"_s);
        // Every exit shows Score anew: a score set behind the stage's back
        // shows which exits ran.
        run.program.session.Score = 7;
        run.pupil.backtab(); // leaves the score field, which judges nothing
        QCOMPARE(run.stage.Edit15->text(), u"0"_s);
        run.pupil.backtab(); // leaves locked field 14
        QCOMPARE(run.stage.Edit15->text(), u"7"_s);
        run.program.session.Score = 8;
        run.pupil.click(run.stage.Edit1); // leaves locked field 13
        QCOMPARE(run.stage.Edit15->text(), u"8"_s);
        // Shift+TAB from the first field wraps round to the button.
        run.program.session.Score = 9;
        run.pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), run.stage.Button1);
        QCOMPARE(run.stage.Edit15->text(), u"9"_s);
        run.pupil.tab();
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit1);
        QCOMPARE(run.program.desk.activeScreen(), &run.stage);
    }

    void wrongAnswers_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Field 1 keeps what was typed; the others show the correct form.
        QTest::newRow("field 1, other spelling") << 1 << u"Aera"_s << u"Aera"_s;
        QTest::newRow("field 1, small letter") << 1 << u"ära"_s << u"ära"_s;
        QTest::newRow("field 2, small letter") << 2 << u"konflikte"_s << u"Konflikte "_s;
        QTest::newRow("field 3, missing umlaut") << 3 << u"Relativitat"_s << u"Relativität "_s;
        QTest::newRow("field 5, a space inside") << 5 << u"Revo lution"_s << u"Revolution "_s;
        QTest::newRow("field 14, empty") << 14 << QString() << u"Theorie "_s;
    }

    void wrongAnswers()
    {
        QFETCH(int, number);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        StageDRun run;
        run.pupil.tab(number - 1);
        QCOMPARE(QApplication::focusWidget(), run.field(number));
        if (typed.isEmpty())
            run.pupil.key(Qt::Key_Delete);
        else
            run.pupil.type(typed);
        run.pupil.tab();
        QCOMPARE(run.score(), 0);
        QCOMPARE(run.field(number)->text(), shown);
        QVERIFY(run.field(number)->isReadOnly());
        // A locked field takes the focus but not the right word.
        run.pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), run.field(number));
        run.pupil.type(answerOf(number));
        run.pupil.tab();
        QCOMPARE(run.field(number)->text(), shown);
        QCOMPARE(run.score(), 0);
    }

    // The blank a field starts with, or a space typed by mistake, is not
    // seen: it must not make a right word wrong.
    void spacesAtTheEndsDecideNothing_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("field 1, trailing space") << 1 << u"Ära "_s << u"Ära "_s;
        QTest::newRow("field 4, leading space") << 4 << u" Fantasie"_s << u"Fantasie"_s;
        QTest::newRow("field 9, both ends") << 9 << u"  Konzentration  "_s << u"Konzentration "_s;
    }

    void spacesAtTheEndsDecideNothing()
    {
        QFETCH(int, number);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        StageDRun run;
        run.pupil.tab(number - 1);
        run.pupil.type(typed);
        run.pupil.tab();
        QCOMPARE(run.score(), 1);
        QCOMPARE(run.field(number)->text(), shown);
        // Recorded as the word, so that the teacher's overview does not
        // count " Fantasie" apart from "Fantasie".
        const GivenAnswer& given = run.program.session.record().answers.back();
        QCOMPARE(given.response, answerOf(number));
        QVERIFY(given.right);
    }

    void fieldEnteredByMouseCountsTheWordBesideItsBlank_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("field 1") << 1;
        QTest::newRow("field 2") << 2;
        QTest::newRow("field 12") << 12;
    }

    void fieldEnteredByMouseCountsTheWordBesideItsBlank()
    {
        QFETCH(int, number);
        StageDRun run;
        TEdit* field = run.field(number);
        // Field 1 holds the focus already; the click only moves the caret,
        // which lands behind the one-space blank.
        run.pupil.click(field);
        QCOMPARE(QApplication::focusWidget(), field);
        QVERIFY(!field->hasSelectedText());
        run.pupil.type(answerOf(number));
        QCOMPARE(field->text(), u" "_s + answerOf(number));
        // Leaving it by a click into another field judges it.
        run.pupil.click(run.field(number + 1));
        QCOMPARE(run.score(), 1);
        QCOMPARE(field->text(), writtenBackOf(number));
        QVERIFY(field->isReadOnly());
    }

    void laterExitsAddNothing()
    {
        StageDRun run;
        run.answerAll();
        QCOMPARE(run.score(), 14);
        // Back and forth over field 4, whose written-back text is its word.
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit15);
        run.pupil.backtab(11);
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit4);
        run.pupil.backtab();
        run.pupil.tab(2);
        QCOMPARE(QApplication::focusWidget(), run.stage.Edit5);
        // Once more round every field and the button with TAB, and by mouse.
        run.pupil.tab(16);
        run.pupil.click(run.stage.Edit4);
        run.pupil.click(run.stage.Edit1);
        run.pupil.click(run.stage.Edit4);
        run.pupil.click(run.stage.Edit2);
        QCOMPARE(run.score(), 14);
        QCOMPARE(run.stage.Edit15->text(), u"14"_s);
        for (int number = 1; number <= 14; ++number)
            QCOMPARE(run.field(number)->text(), writtenBackOf(number));
    }

    void weiterJudgesTheFocusedFieldFirst_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("field 1") << 1;
        QTest::newRow("field 4") << 4;
        QTest::newRow("field 14") << 14;
    }

    void weiterJudgesTheFocusedFieldFirst()
    {
        QFETCH(int, number);
        StageDRun run;
        run.pupil.tab(number - 1);
        run.pupil.type(answerOf(number));
        run.pupil.click(run.stage.Button1);
        QCOMPARE(run.score(), 1);
        QCOMPARE(run.field(number)->text(), writtenBackOf(number));
        QCOMPARE(run.program.desk.activeScreen(), findScreen<CheckpointD>(run.program));
        // The points counted when the stage was left reach the checkpoint.
        QCOMPARE(findScreen<StageD>(run.program)->Edit15->text(), u"1"_s);
    }

    void decomposedUmlautsCompareEqual_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("shown");
        const QString diaeresis(QChar(0x0308));
        QTest::newRow("Ära") << 1 << u"A"_s + diaeresis + u"ra"_s << 1 << u"Ära "_s;
        QTest::newRow("Ökonomie") << 12 << u"O"_s + diaeresis + u"konomie"_s << 1 << u"Ökonomie "_s;
        QTest::newRow("Realität") << 7 << u"Realita"_s + diaeresis + u"t"_s << 1 << u"Realität "_s;
        // Only the composition is forgiven, not the case.
        QTest::newRow("ära") << 1 << u"a"_s + diaeresis + u"ra"_s << 0 << u"a"_s + diaeresis + u"ra"_s;
    }

    void decomposedUmlautsCompareEqual()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(QString, shown);
        StageDRun run;
        run.pupil.tab(number - 1);
        QCOMPARE(QApplication::focusWidget(), run.field(number));
        // As an input method delivers it: base letter and combining mark.
        run.field(number)->insert(text);
        run.pupil.tab();
        QCOMPARE(run.score(), points);
        QCOMPARE(run.field(number)->text(), shown);
    }
};

MELVARO_TEST_MAIN(StageDTest)
#include "tst_stage_d.moc"
