// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "screens/CheckpointA.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/Title.h"

#include <QImage>
#include <QTest>
#include <array>
#include <cstdint>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

using Tops = std::array<int, 4>; // Label3, Label4, Label5, Label6

// Times of day (ms since midnight) that make the draw below 4 give each
// rotation: 12:00:00.020, .000, .004 and .012.
constexpr std::array<std::uint32_t, 4> SeedForRotation {43200020, 43200000, 43200004, 43200012};

Tops tops(const StageA& form)
{
    return {form.Label3->y(), form.Label4->y(), form.Label5->y(), form.Label6->y()};
}

struct StageARun {
    Program program;
    Pupil pupil {program};
    StageA& form {*findScreen<StageA>(program)};

    StageARun()
    {
        pupil.start();
        program.desk.ShowScreen(form);
    }

    // Every right answer draws the given rotation.
    void drawAlways(int rotation)
    {
        program.session.random.clock = [seed = SeedForRotation[std::size_t(rotation - 1)]] { return seed; };
    }

    // Answers the sentence on the screen; wrong answers take turns among
    // the three wrong options so that each of their handlers runs.
    void answer(bool right)
    {
        const std::array<TLabel*, 3> wrong {form.Label4, form.Label5, form.Label6};
        pupil.click(right ? form.Label3 : wrong[std::size_t(form.QuestionIndex % 3)]);
    }

    // Answers all fifteen sentences, wrong at the given numbers.
    void runStage(const QList<int>& wrongAt)
    {
        for (int n = 1; n <= 15; ++n)
            answer(!wrongAt.contains(n));
    }

    int score() const { return program.session.Score; }
};

}

class StageATest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void practiceQuestionLeadsIntoStageA()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.session.Score = 7; // left over from nowhere: the stage starts at 0
        program.desk.ShowScreen(*findScreen<Practice>(program));
        pupil.click(findScreen<Practice>(program)->Button1);

        StageA& form = *findScreen<StageA>(program);
        QCOMPARE(program.desk.activeScreen(), &form);
        QCOMPARE(program.session.Score, 0);
        QCOMPARE(form.QuestionIndex, 1);
        QCOMPARE(form.Edit1->text(), u"0"_s);
        QCOMPARE(form.Label1->caption(), u"... jeder Schultag so langweilig verläuft, ist schrecklich."_s);
        const QStringList options {
            form.Label3->caption(), form.Label4->caption(), form.Label5->caption(), form.Label6->caption()};
        QCOMPARE(options, (QStringList {u"Dass"_s, u"Das"_s, u"dass"_s, u"das"_s}));
        // The never-shown Button1 is skipped: the points field holds the focus.
        QVERIFY(!form.Button1->isVisible());
        QVERIFY(form.Edit1->hasFocus());
        QVERIFY(!findScreen<Practice>(program)->isVisible());
    }

    void passMark_data()
    {
        QTest::addColumn<QList<int>>("wrongAt");
        QTest::addColumn<int>("score");
        QTest::newRow("all right") << QList<int> {} << 15;
        QTest::newRow("first wrong") << QList<int> {1} << 14;
        QTest::newRow("eighth wrong") << QList<int> {8} << 14;
        QTest::newRow("last wrong") << QList<int> {15} << 14;
        QTest::newRow("two wrong") << QList<int> {1, 15} << 13;
        QTest::newRow("two wrong in a row") << QList<int> {6, 7} << 13;
        QTest::newRow("all wrong") << QList<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << 0;
    }

    void passMark()
    {
        QFETCH(QList<int>, wrongAt);
        QFETCH(int, score);
        StageARun stage;
        StageA& form = stage.form;

        int expected = 0;
        for (int n = 1; n <= 15; ++n) {
            QCOMPARE(form.QuestionIndex, n);
            QCOMPARE(form.Edit1->text(), QString::number(expected));
            const bool right = !wrongAt.contains(n);
            stage.answer(right);
            expected += right ? 1 : 0;
            QCOMPARE(stage.score(), expected);
        }

        // The fifteenth answer brought up the checkpoint, and its point was
        // still counted; the hidden stage keeps sentence 15.
        CheckpointA& checkpoint = *findScreen<CheckpointA>(stage.program);
        QCOMPARE(stage.program.desk.activeScreen(), &checkpoint);
        QVERIFY(form.isHidden());
        QCOMPARE(stage.score(), score);
        QCOMPARE(form.Edit1->text(), QString::number(score));
        QCOMPARE(form.QuestionIndex, 16);
        QCOMPARE(form.Label1->caption(), u".. hatte uns gerade noch gefehlt!"_s);
        QCOMPARE(form.Label3->caption(), u"Das"_s);
        QVERIFY(checkpoint.Button1->hasFocus());

        stage.pupil.click(checkpoint.Button1);
        QVERIFY(checkpoint.isHidden());
        QCOMPARE(stage.score(), 0);
        if (score >= 14) {
            QCOMPARE(stage.program.desk.activeScreen(), findScreen<StageB>(stage.program));
            QVERIFY(form.isHidden());
        } else {
            QCOMPARE(stage.program.desk.activeScreen(), &form);
            QCOMPARE(form.QuestionIndex, 1);
            QCOMPARE(form.Edit1->text(), u"0"_s);
            QCOMPARE(
                form.Label1->caption(), u"... jeder Schultag so langweilig verläuft, ist schrecklich."_s);
            QCOMPARE(form.Label3->caption(), u"Dass"_s);
            QVERIFY(form.Edit1->hasFocus());
        }
    }

    void aRepeatCanPass()
    {
        StageARun stage;
        stage.runStage({2, 3});
        stage.pupil.click(findScreen<CheckpointA>(stage.program)->Button1);
        stage.runStage({4});
        QCOMPARE(stage.score(), 14);
        stage.pupil.click(findScreen<CheckpointA>(stage.program)->Button1);
        QCOMPARE(stage.program.desk.activeScreen(), findScreen<StageB>(stage.program));
        QCOMPARE(stage.score(), 0);
    }

    void creationLayoutOnFirstSentence()
    {
        StageARun stage;
        QCOMPARE(tops(stage.form), (Tops {322, 357, 394, 429}));
        for (const TLabel* option :
            {stage.form.Label3, stage.form.Label4, stage.form.Label5, stage.form.Label6})
            QCOMPARE(option->x(), 411);
        QCOMPARE(stage.form.Rotation, 0);
    }

    void rotations_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<Tops>("expected");
        QTest::newRow("1: right answer 1st") << 1 << Tops {296, 344, 392, 440};
        QTest::newRow("2: right answer 2nd") << 2 << Tops {344, 392, 440, 296};
        QTest::newRow("3: right answer 3rd") << 3 << Tops {392, 440, 296, 344};
        QTest::newRow("4: right answer 4th") << 4 << Tops {440, 296, 344, 392};
    }

    void rotations()
    {
        QFETCH(int, rotation);
        QFETCH(Tops, expected);
        StageARun stage;
        stage.drawAlways(rotation);
        stage.answer(true);
        QCOMPARE(stage.form.Rotation, rotation);
        QCOMPARE(tops(stage.form), expected);
        // The right option of the next sentence is where the layout puts it,
        // and a click there is a right answer.
        stage.answer(true);
        QCOMPARE(stage.score(), 2);
        QCOMPARE(tops(stage.form), expected);
    }

    void drawReseedsFromTheClock()
    {
        StageARun stage;
        int reads = 0;
        stage.program.session.random.clock = [&reads] {
            ++reads;
            return SeedForRotation[3];
        };
        stage.answer(false);
        QCOMPARE(reads, 0);
        stage.answer(true);
        QCOMPARE(reads, 1);
        QCOMPARE(stage.program.session.random.state, SeedForRotation[3] * 134775813u + 1u);
        QCOMPARE(stage.form.Rotation, 4);
    }

    void wrongAnswerKeepsTheLayout()
    {
        StageARun stage;
        stage.answer(false);
        QCOMPARE(tops(stage.form), (Tops {322, 357, 394, 429})); // no right answer yet
        stage.drawAlways(3);
        stage.answer(true);
        stage.answer(false);
        stage.answer(false);
        QCOMPARE(tops(stage.form), (Tops {392, 440, 296, 344}));
        QCOMPARE(stage.form.QuestionIndex, 5);
        QCOMPARE(stage.score(), 1);
    }

    void repeatKeepsTheLastRightAnswersLayout()
    {
        StageARun stage;
        // Two wrong answers, then the fifteenth right one draws rotation 4
        // while the checkpoint is already up.
        stage.drawAlways(2);
        for (int n = 1; n <= 14; ++n)
            stage.answer(n > 2);
        stage.drawAlways(4);
        stage.answer(true);
        QCOMPARE(stage.score(), 13);
        QCOMPARE(tops(stage.form), (Tops {440, 296, 344, 392}));

        stage.pupil.click(findScreen<CheckpointA>(stage.program)->Button1);
        QCOMPARE(stage.form.QuestionIndex, 1);
        QCOMPARE(tops(stage.form), (Tops {440, 296, 344, 392}));

        // A run without a single right answer leaves that layout in place.
        stage.drawAlways(1);
        stage.runStage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        stage.pupil.click(findScreen<CheckpointA>(stage.program)->Button1);
        QCOMPARE(stage.program.desk.activeScreen(), &stage.form);
        QCOMPARE(tops(stage.form), (Tops {440, 296, 344, 392}));
        QCOMPARE(stage.form.Rotation, 4);
    }

    void doubleClickAnswersOnce()
    {
        StageARun stage;
        stage.pupil.doubleClick(stage.form.Label5);
        QCOMPARE(stage.form.QuestionIndex, 2);
        stage.pupil.doubleClick(stage.form.Label3);
        QCOMPARE(stage.form.QuestionIndex, 3);
        QCOMPARE(stage.score(), 1);
    }

    void typedPointsAreNeverRead()
    {
        StageARun stage;
        stage.answer(true);
        QVERIFY(stage.form.Edit1->hasFocus());
        stage.pupil.type(u"99"_s);
        QVERIFY(stage.form.Edit1->text().contains(u"99"_s)); // the field is editable
        QCOMPARE(stage.score(), 1);
        stage.answer(false);
        QCOMPARE(stage.form.Edit1->text(), u"1"_s);
        QCOMPARE(stage.score(), 1);
    }

    // Design widths are what the screens' fonts give for these captions:
    // MS Sans Serif 8 pt glyph widths, and Arial's advance widths at 21 px
    // rounded glyph by glyph. A missing substitute font fails this by 10 %.
    void labelSizesMatchTheDesign_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("StageA.Label2") << 125 << 13;
        QTest::newRow("CheckpointA.Label1") << 403 << 24;
        QTest::newRow("CheckpointA.Label2") << 481 << 24;
    }

    void labelSizesMatchTheDesign()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Program program;
        Pupil pupil(program);
        pupil.start();
        // Labels are measured when their screen comes to the top.
        program.desk.ShowScreen(*findScreen<StageA>(program));
        program.desk.ShowScreen(*findScreen<CheckpointA>(program));
        const std::map<QString, const TLabel*> labels {
            {u"StageA.Label2"_s, findScreen<StageA>(program)->Label2},
            {u"CheckpointA.Label1"_s, findScreen<CheckpointA>(program)->Label1},
            {u"CheckpointA.Label2"_s, findScreen<CheckpointA>(program)->Label2}};
        const TLabel* widget = labels.at(QString::fromLatin1(QTest::currentDataTag()));
        const int tolerance = std::max(1, (width * 3 + 50) / 100);
        QVERIFY2(std::abs(widget->width() - width) <= tolerance,
            qPrintable(u"%1 px wide, designed %2"_s.arg(widget->width()).arg(width)));
        QVERIFY2(std::abs(widget->height() - height) <= 2,
            qPrintable(u"%1 px high, designed %2"_s.arg(widget->height()).arg(height)));
    }

    // The dancer is painted at its own 51 x 89 px in the top-left corner of
    // the image box, which lies over the top rows of Label1; her feet stay
    // above the label's text.
    void dancerPicture()
    {
        StageARun stage;
        stage.runStage({});
        CheckpointA& checkpoint = *findScreen<CheckpointA>(stage.program);
        QCOMPARE(checkpoint.Image1->geometry(), QRect(256, 208, 249, 113));
        const QImage shot = checkpoint.grab().toImage();
        const QColor background = checkpoint.background();
        auto painted = [&](const QRect& area) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += shot.pixelColor(x, y) != background ? 1 : 0;
            return count;
        };
        const QRect picture(256, 208, 51, 89);
        QVERIFY(painted(picture) > 51 * 89 / 8);
        // Nothing to the right of the picture above Label1: not stretched.
        QCOMPARE(painted(QRect(picture.right() + 1, 208, 505 - picture.right() - 1, 288 - 208)), 0);
        // Label1 begins at 288 beneath the image box, and its text is there
        // beneath the picture. Its red text on the screen colour keeps the
        // red channel full: nothing of the dancer's colours is in its rows.
        QCOMPARE(checkpoint.Label1->geometry().top(), 288);
        QCOMPARE(checkpoint.childAt(QPoint(picture.center().x(), 292)), checkpoint.Image1);
        const QRect beneath(picture.left(), 288, picture.width(), picture.bottom() - 288 + 1);
        QVERIFY(painted(beneath.adjusted(0, 0, 0, 24)) > 0);
        int feet = 0;
        for (int y = beneath.top(); y <= beneath.bottom(); ++y)
            for (int x = beneath.left(); x <= beneath.right(); ++x)
                feet += shot.pixelColor(x, y).red() < 255 ? 1 : 0;
        QCOMPARE(feet, 0);
    }
};

MELVARO_TEST_MAIN(StageATest)
#include "tst_stage_a.moc"
