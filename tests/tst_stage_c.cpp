// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "screens/CheckpointC.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The order is fixed: Label2, which carries the right spelling, comes first, and the three wrong
// tiles follow at indexes 1 to 3. The other helpers and the expected lists rely on it.
QList<TLabel*> tiles(const StageC& form)
{
    return {form.Label2, form.Label3, form.Label4, form.Label5};
}

// Gives the positions in label order, not from top to bottom, so the first number is where the
// right answer lies.
QList<int> tops(const StageC& form)
{
    QList<int> result;
    for (const TLabel* tile : tiles(form))
        result << tile->y();
    return result;
}

QList<QColor> colours(const StageC& form)
{
    QList<QColor> result;
    for (const TLabel* tile : tiles(form))
        result << tile->colour();
    return result;
}

// Converts the named colours through Colour(), so that expected lists have the same type as what
// the tiles report.
QList<QColor> named(std::initializer_list<TColor> values)
{
    QList<QColor> result;
    for (const TColor value : values)
        result << Colour(value);
    return result;
}

// A fresh program with Stage C on top, as the checkpoint of Stage B leaves it.
struct StageCRun {
    // Program and pupil are already built when this body runs, though they are declared further
    // down. The clock is captured by value because the hook is used long after the constructor has
    // returned; a fixed clock makes the layout after a right answer predictable.
    explicit StageCRun(std::uint32_t clock = 0)
    {
        program.session.random.clock = [clock] { return clock; };
        pupil.start();
        program.desk.ShowScreen(*findScreen<StageC>(program));
    }

    StageC& form() { return *findScreen<StageC>(program); }

    void answerRight() { pupil.click(form().Label2); }
    // Each wrong tile in turn, so that all three handlers are exercised.
    void answerWrong(int word) { pupil.click(tiles(form())[1 + word % 3]); }
    // Answers fifteen words and must begin at the first one. With wrongAt {3, 9} the score is 13;
    // both wrong words pick index 1 + 0, which is Label3, while word 1 would pick Label4 and word
    // 2 Label5.
    void runStage(const QList<int>& wrongAt)
    {
        for (int word = 1; word <= 15; ++word) {
            if (wrongAt.contains(word))
                answerWrong(word);
            else
                answerRight();
        }
    }

    Program program;
    // Needs the program above it to be constructed first, so the order of these two members must
    // not be changed.
    Pupil pupil {program};
};

QList<int> allWords()
{
    QList<int> words;
    for (int word = 1; word <= 15; ++word)
        words << word;
    return words;
}

}

class StageCTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // One wrong answer still passes and two do not, so the mark lies at 14 of 15. The rows with
    // the fifteenth word wrong check that the last answer is counted before the checkpoint judges.
    void checkpoint_data()
    {
        QTest::addColumn<QList<int>>("wrongAt");
        QTest::addColumn<bool>("passes");
        QTest::newRow("all right") << QList<int> {} << true;
        QTest::newRow("first wrong") << QList<int> {1} << true;
        QTest::newRow("only the fifteenth wrong") << QList<int> {15} << true;
        QTest::newRow("two wrong") << QList<int> {3, 9} << false;
        QTest::newRow("the last two wrong") << QList<int> {14, 15} << false;
        QTest::newRow("all wrong") << allWords() << false;
    }

    void checkpoint()
    {
        QFETCH(QList<int>, wrongAt);
        QFETCH(bool, passes);
        StageCRun stage;
        Program& program = stage.program;
        QCOMPARE(program.desk.activeScreen(), findScreen<StageC>(program));
        QCOMPARE(findScreen<StageC>(program)->Edit1->text(), u"0"_s);

        stage.runStage(wrongAt);

        // Holds because no row lists a word twice. For {3, 9} it gives 15 - 2 = 13.
        const int points = 15 - int(wrongAt.size());
        QCOMPARE(program.session.Score, points);
        QCOMPARE(findScreen<StageC>(program)->Edit1->text(), IntToStr(points));
        // The checkpoint, visible since start-up, is raised; the stage is
        // hidden and still holds the last word.
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointC>(program));
        QVERIFY(findScreen<StageC>(program)->isHidden());
        // The index has moved past the fifteenth word to 16, while the tiles still show word
        // fifteen.
        QCOMPARE(findScreen<StageC>(program)->QuestionIndex, 16);
        const QStringList lastWord {u"Kontakt"_s, u"Kontackt"_s, u"Konntakt"_s, u"Konntackt"_s};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(tiles(*findScreen<StageC>(program))[i]->caption(), lastWord[i]);

        stage.pupil.click(findScreen<CheckpointC>(program)->Button1);

        // The score is cleared on both ways out, so it says nothing about the result; the screen
        // on top does.
        QCOMPARE(program.session.Score, 0);
        QVERIFY(findScreen<CheckpointC>(program)->isHidden());
        if (passes) {
            QCOMPARE(program.desk.activeScreen(), findScreen<StageD>(program));
            QVERIFY(findScreen<StageC>(program)->isHidden());
            TEdit* field = findScreen<StageD>(program)->Edit1;
            QCOMPARE(QApplication::focusWidget(), field);
            QVERIFY(!field->text().isEmpty());
            // The whole text is selected when Stage D opens, so the pupil's first key replaces it.
            QCOMPARE(field->selectedText(), field->text());
        } else {
            QCOMPARE(program.desk.activeScreen(), findScreen<StageC>(program));
            QVERIFY(findScreen<StageD>(program)->isHidden());
            QCOMPARE(findScreen<StageC>(program)->QuestionIndex, 1);
            QCOMPARE(findScreen<StageC>(program)->Label2->caption(), u"Ökologie"_s);
            QCOMPARE(findScreen<StageC>(program)->Edit1->text(), u"0"_s);
            QCOMPARE(QApplication::focusWidget(), findScreen<StageC>(program)->Edit1);
        }
    }

    void firstWordInCreationLayout()
    {
        StageCRun stage;
        QList<TLabel*> fromTop = tiles(stage.form());
        // Sorted by vertical position through the projection, so the expected lists below can be
        // read as the pupil sees them, from top to bottom.
        std::ranges::sort(fromTop, {}, [](const TLabel* tile) { return tile->y(); });

        const QStringList captions {u"Ökologie"_s, u"Ökollogie"_s, u"Ögologie"_s, u"Öckologie"_s};
        const QList<int> expectedTops {200, 280, 360, 440};
        const QList<QColor> expectedColours = named({clOlive, clYellow, clFuchsia, clRed});
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(fromTop[i]->caption(), captions[i]);
            QCOMPARE(fromTop[i]->y(), expectedTops[i]);
            QCOMPARE(fromTop[i]->colour(), expectedColours[i]);
            QCOMPARE(fromTop[i]->geometry(), QRect(384, expectedTops[i], 185, 50));
        }
        // No right answer has been given yet, and the value stays 0 until one is.
        QCOMPARE(stage.form().Rotation, 0);
    }

    void rightAnswerRotates_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QList<int>>("expectedTops"); // Label2 to Label5
        QTest::addColumn<QList<QColor>>("expectedColours");
        // Positions are listed by label: here the right tile lies lowest, at 430. The rotated rows
        // are 200, 280, 350 and 430, which differ from the creation rows 200, 280, 360 and 440.
        QTest::newRow("rotation 1") << 1 << QList<int> {430, 200, 280, 350}
                                    << named({clRed, clFuchsia, clRed, clOlive});
        QTest::newRow("rotation 2") << 2 << QList<int> {350, 430, 200, 280}
                                    << named({clFuchsia, clFuchsia, clYellow, clOlive});
        // Rotations 2 and 3 put the tiles in the same places and differ in colours alone, so the
        // colour list is needed to tell them apart.
        QTest::newRow("rotation 3") << 3 << QList<int> {350, 430, 200, 280}
                                    << named({clYellow, clFuchsia, clYellow, clOlive});
        QTest::newRow("rotation 4") << 4 << QList<int> {280, 350, 430, 200}
                                    << named({clRed, clFuchsia, clYellow, clOlive});
    }

    void rightAnswerRotates()
    {
        QFETCH(int, rotation);
        QFETCH(QList<int>, expectedTops);
        QFETCH(QList<QColor>, expectedColours);
        // The helper supplies a clock value that leads to the wanted rotation, which the check of
        // form.Rotation below confirms.
        StageCRun stage(clockFor(rotation));

        stage.answerRight();

        StageC& form = stage.form();
        QCOMPARE(form.Rotation, rotation);
        QCOMPARE(tops(form), expectedTops);
        QCOMPARE(colours(form), expectedColours);
        QCOMPARE(stage.program.session.Score, 1);
        QCOMPARE(form.Edit1->text(), u"1"_s);
        QCOMPARE(form.Label2->caption(), u"Kohlendioxyd"_s);

        const QList<int> placed = tops(form);
        QCOMPARE(std::set<int>(placed.begin(), placed.end()).size(), 4u);
        // The right tile must not end up on top. In rotation 4 it lies at 280, below the tile at
        // 200.
        QVERIFY(form.Label2->y() > *std::ranges::min_element(placed));
        std::set<QRgb> distinct;
        for (const QColor& colour : colours(form))
            distinct.insert(colour.rgb());
        // Rotation 4 uses four different colours, while the others repeat one: rotation 1 has
        // clRed twice and so counts three.
        QCOMPARE(distinct.size(), rotation == 4 ? 4u : 3u);
    }

    void wrongAnswersKeepLayout()
    {
        StageCRun stage(clockFor(1));
        StageC& form = stage.form();
        const QList<int> creationTops = tops(form);
        const QList<QColor> creationColours = colours(form);

        stage.answerWrong(1);
        QCOMPARE(tops(form), creationTops);
        QCOMPARE(colours(form), creationColours);
        QCOMPARE(form.Edit1->text(), u"0"_s);

        stage.answerRight();
        const QList<int> rotatedTops = tops(form);
        const QList<QColor> rotatedColours = colours(form);
        // Guards the checks that follow. If the right answer had not moved anything, comparing
        // later layouts with this one would prove nothing.
        QVERIFY(rotatedTops != creationTops);

        // Text typed into the points field changes nothing and is replaced
        // at the next answer.
        stage.pupil.click(form.Edit1);
        stage.pupil.type(u"99"_s);
        // Looks for the typed text inside the field and not for an exact match, because the digit
        // already there remains next to it.
        QVERIFY(form.Edit1->text().contains(u"99"_s));
        QCOMPARE(stage.program.session.Score, 1);

        for (int word = 3; word <= 5; ++word) {
            stage.answerWrong(word);
            QCOMPARE(tops(form), rotatedTops);
            QCOMPARE(colours(form), rotatedColours);
            QCOMPARE(form.Edit1->text(), u"1"_s);
            // Shows that wrong answers do lead on to the next word, so an unchanged layout does
            // not come from clicks that went nowhere.
            QCOMPARE(form.QuestionIndex, word + 1);
        }
        QCOMPARE(form.Label2->caption(), u"Konzentration"_s);
        QCOMPARE(stage.program.session.Score, 1);
    }

    void repeatsKeepLastLayout()
    {
        StageCRun stage(clockFor(3));
        Program& program = stage.program;
        StageC& form = stage.form();
        const QList<int> creationTops = tops(form);
        const QList<QColor> creationColours = colours(form);

        // An attempt without a right answer leaves the creation layout.
        stage.runStage(allWords());
        stage.pupil.click(findScreen<CheckpointC>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageC>(program));
        QCOMPARE(tops(form), creationTops);
        QCOMPARE(colours(form), creationColours);

        // Only the fifteenth right: its layout is applied to the hidden
        // screen and greets the pupil at the first word of the repeat. The
        // checkpoint now comes up from hidden and acts the same.
        QList<int> wrongAt = allWords();
        // Leaves the words 1 to 14 wrong, so exactly one point is earned and the attempt fails
        // again.
        wrongAt.removeAll(15);
        stage.runStage(wrongAt);
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointC>(program));
        QCOMPARE(program.session.Score, 1);
        QCOMPARE(form.Rotation, 3);
        stage.pupil.click(findScreen<CheckpointC>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageC>(program));
        QCOMPARE(form.Label2->caption(), u"Ökologie"_s);
        QCOMPARE(form.Edit1->text(), u"0"_s);
        // The same values as the row for rotation 3: the return to the first word resets score and
        // captions but not the layout.
        QCOMPARE(tops(form), (QList<int> {350, 430, 200, 280}));
        QCOMPARE(colours(form), named({clYellow, clFuchsia, clYellow, clOlive}));

        stage.runStage({});
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointC>(program));
        stage.pupil.click(findScreen<CheckpointC>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageD>(program));
        QCOMPARE(QApplication::focusWidget(), findScreen<StageD>(program)->Edit1);
    }

    // A tile paints its colour over its whole area and shows its word on one
    // line, left-aligned and vertically centred, leading space included.
    void tileLook()
    {
        StageCRun stage;
        StageC& form = stage.form();
        // Eleven wrong answers lead to the twelfth word, the one with a leading space, without
        // moving or recolouring the tiles.
        for (int word = 1; word <= 11; ++word)
            stage.answerWrong(word);
        QCOMPARE(form.Label2->caption(), u" Akkord"_s);

        // Paints the tile into an image and returns its size with the smallest rectangle around
        // all pixels that differ from the fill colour. Uniting with an empty rectangle yields the
        // other one, so the first inked pixel starts it.
        const auto inkOf = [](TLabel* tile) {
            const QImage image = tile->grab().toImage();
            const QRgb fill = tile->colour().rgb();
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != fill)
                        ink |= QRect(x, y, 1, 1);
            return std::pair {image.size(), ink};
        };
        const auto [size, spaced] = inkOf(form.Label2);
        QCOMPARE(size, QSize(185, 50));
        QVERIFY(!spaced.isEmpty());
        // Corner pixels (0, 0) and (184, 49) are the outermost of a 185 by 50 tile. Keeping them
        // outside the ink shows that the fill reaches that far.
        QVERIFY(!spaced.contains(QPoint(0, 0)) && !spaced.contains(QPoint(184, 49)));
        QVERIFY(qAbs(spaced.center().y() - 25) <= 3);

        // The same word on the same tile without its space gives the left edge to measure against.
        // The two edges should differ by the width of one space.
        form.Label2->setCaption(u"Akkord"_s);
        const auto [_, unspaced] = inkOf(form.Label2);
        QVERIFY(unspaced.left() < 5);
        // Antialiasing may round the space's fractional advance either way.
        const int space = form.Label2->fontMetrics().horizontalAdvance(u' ');
        QVERIFY(qAbs(spaced.left() - unspaced.left() - space) <= 1);
    }
};

MELVARO_TEST_MAIN(StageCTest)
#include "tst_stage_c.moc"
