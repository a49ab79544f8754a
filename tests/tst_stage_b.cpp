// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "screens/CheckpointB.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Pair = reference::StageBGap;
// The tests lean on this table in two ways: they walk it from end to end, and they index it from 0
// to 13, so it needs at least fourteen entries. Each entry ties one gap to its right tile, its
// wrong tile and the words of both.
constexpr const auto& Pairs = reference::StageBGaps;

// A point of the page that no widget covers, between sentences and tiles.
constexpr QPoint Background {600, 515};

// A program whose beeps are counted, on Stage B as the checkpoint of
// Stage A leaves it: the screen raised and Score at 0.
struct StageBRun {
    // Counts calls of the beep service. It starts at 0 before the program exists, so a beep during
    // start-up would be counted as well.
    int beeps = 0;
    // Declared ahead of the pupil, which is built on *program. Members are destroyed in reverse
    // order, so the pupil goes first and does not outlive the program it drives.
    std::unique_ptr<Program> program;
    std::unique_ptr<Pupil> pupil;
    // Not owned: the screen belongs to the program, and this pointer is valid only as long as the
    // program lives.
    StageB* form = nullptr;

    // The order matters. The beep hook goes into the services before the program is built from
    // them, the pupil starts the program before the screen is looked up, and Score is zeroed
    // before the screen is raised.
    StageBRun()
    {
        Services services = Services::system();
        // The hook keeps the address of this object, so a run must stay where it was constructed.
        // Moving it would leave the hook counting into the old object.
        services.beep = [this] { ++beeps; };
        program = std::make_unique<Program>(services);
        pupil = std::make_unique<Pupil>(*program);
        pupil->start();
        form = findScreen<StageB>(*program);
        program->session.Score = 0;
        program->desk.ShowScreen(*form);
    }

    // The table stores pointers to members of StageB, not widgets. Binding them to the current
    // form here lets one constant table serve a fresh program in each test.
    TLabel* gap(const Pair& pair) const { return form->*pair.gap; }
    TEdit* right(const Pair& pair) const { return form->*pair.right; }
    TEdit* wrong(const Pair& pair) const { return form->*pair.wrong; }
    int score() const { return program->session.Score; }

    // Presses on the tile and releases on the gap through the simulated pointer, so the test
    // passes through the same mouse handling as a pupil's hand rather than calling handlers
    // directly.
    void drop(const QWidget* tile, const QWidget* gap) { pupil->drag(tile, gap); }
    void weiter() { pupil->click(form->Button1); }
    // Looks up the checkpoint of this run's program and presses its button. It makes sense after
    // weiter(), when that screen is on top.
    void checkpoint() { pupil->click(findScreen<CheckpointB>(*program)->Button1); }
};

// Returns the gap captions in table order and untrimmed. An open gap holds a run of spaces, so
// comparing two of these lists also notices a blank whose length has changed.
QStringList captions(const StageBRun& stage)
{
    QStringList texts;
    for (const Pair& pair : Pairs)
        texts << stage.gap(pair)->caption();
    return texts;
}

}

// Each test builds its own program, so no score, caption or tile position carries over. A function
// ending in _data supplies the rows for the test of the same name, and Qt Test calls cleanup()
// after each row.
class StageBTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // Score is set to 7 beforehand so that a first showing which copied it into the field would
    // give "7" instead of "0". StageBRun is not used here because it zeroes Score, and the two
    // outcomes would then look alike.
    void firstEntryOnlyRaisesTheScreen()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.session.Score = 7;
        program.desk.ShowScreen(*findScreen<StageB>(program));
        QCOMPARE(program.desk.activeScreen(), findScreen<StageB>(program));
        QCOMPARE(findScreen<StageB>(program)->edit7->text(), u"0"_s);
    }

    // The rows close in on the pass mark from both sides: 13 points pass even with a wrong answer
    // in the last gap, while 12 points with two gaps left open do not. Column names must match
    // those given to QFETCH, which finds them by name.
    void passMark_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<bool>("passes");
        QTest::newRow("fourteen right") << 14 << 0 << true;
        QTest::newRow("thirteen right, one wrong") << 13 << 1 << true;
        QTest::newRow("twelve right, two open") << 12 << 0 << false;
        QTest::newRow("weiter at once") << 0 << 0 << false;
    }

    // Right tiles of the first gaps, then wrong ones, then "weiter" and the
    // checkpoint.
    void passMark()
    {
        QFETCH(int, right);
        QFETCH(int, wrong);
        QFETCH(bool, passes);
        StageBRun stage;
        // With 13 right and 1 wrong, entries 0 to 12 get their right tile and entry 13 its wrong
        // one. The sum of both columns must stay within the fourteen gaps of the table.
        for (int i = 0; i < right + wrong; ++i) {
            const Pair& pair = Pairs[i];
            stage.drop(i < right ? stage.right(pair) : stage.wrong(pair), stage.gap(pair));
            QCOMPARE(
                stage.gap(pair)->caption(), QString::fromUtf16(i < right ? pair.rightWord : pair.wrongWord));
        }
        // A wrong tile fills its gap but adds nothing, so the score equals the number of right
        // tiles and not the number of filled gaps.
        QCOMPARE(stage.score(), right);
        QCOMPARE(stage.form->edit7->text(), QString::number(right));

        stage.weiter();
        QCOMPARE(stage.program->desk.activeScreen(), findScreen<CheckpointB>(*stage.program));
        QVERIFY(stage.form->isHidden());
        QCOMPARE(stage.score(), right); // "weiter" leaves the count to the checkpoint

        // The checkpoint judges the score and then clears it, so the count and the field read 0
        // whether the pupil moves on or repeats.
        stage.checkpoint();
        QVERIFY(findScreen<CheckpointB>(*stage.program)->isHidden());
        // StageC* and StageB* have no common type of their own. Casting one branch to the base
        // class Screen* lets the other convert to it as well.
        QCOMPARE(stage.program->desk.activeScreen(),
            passes ? static_cast<Screen*>(findScreen<StageC>(*stage.program)) : stage.form);
        QCOMPARE(stage.form->isHidden(), passes);
        QCOMPARE(stage.score(), 0);
        QCOMPARE(stage.form->edit7->text(), u"0"_s);
        // Each tile here was dropped on its own gap, so even the tile that beeps on a missed drop
        // stays silent.
        QCOMPARE(stage.beeps, 0);
    }

    // On a repeat the stage's on-show handler shows the finished pass's
    // score before the checkpoint sets the field to "0".
    void repeatShowsTheOldScoreThenZero()
    {
        StageBRun stage;
        // Going to the checkpoint first and then setting Score by hand gives a failing result of
        // 12 without dragging twelve tiles.
        stage.weiter();
        stage.program->session.Score = 12;
        QStringList shown;
        // textChanged is emitted only when the text really differs. The field holds "0" at this
        // point, so "12" and the following "0" are two changes; with a Score of 0 the list would
        // stay empty.
        connect(stage.form->edit7, &QLineEdit::textChanged, [&](const QString& text) { shown << text; });
        stage.checkpoint();
        QCOMPARE(shown, QStringList({u"12"_s, u"0"_s}));
        QCOMPARE(stage.program->desk.activeScreen(), stage.form);
    }

    // The column is a position in the table counted from 0, so the fourteenth gap is index 13.
    void wrongTileAnswersItsGapOnce_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("gap 1") << 0;
        QTest::newRow("gap 9, the regular gap") << 8;
        QTest::newRow("gap 14") << 13;
    }

    void wrongTileAnswersItsGapOnce()
    {
        QFETCH(int, index);
        StageBRun stage;
        const Pair& pair = Pairs[index];
        // Measured before the drop, because the pair's tiles are hidden afterwards and the test
        // needs the spot where the right one used to lie.
        const QPoint rightPlace = stage.pupil->pointOf(stage.right(pair));
        stage.drop(stage.wrong(pair), stage.gap(pair));
        QCOMPARE(stage.gap(pair)->caption(), QString::fromUtf16(pair.wrongWord));
        // One answer settles the pair: the right tile disappears along with the wrong one that was
        // dropped, so the gap cannot be corrected within this pass.
        QVERIFY(stage.right(pair)->isHidden());
        QVERIFY(stage.wrong(pair)->isHidden());
        QCOMPARE(stage.score(), 0);
        QCOMPARE(stage.form->edit7->text(), u"0"_s);

        // Where the right tile lay is bare background now: nothing to drag.
        stage.pupil->drag(rightPlace, stage.pupil->pointOf(stage.gap(pair)));
        QCOMPARE(stage.gap(pair)->caption(), QString::fromUtf16(pair.wrongWord));
        QCOMPARE(stage.score(), 0);
    }

    // A gap takes a word from its own two tiles. Edit1 belongs to Label29 and Edit3 to Label30, so
    // swapping them must leave captions, tiles and score as they were.
    void anotherPairsTileChangesNothing()
    {
        StageBRun stage;
        const QStringList blanks = captions(stage);
        // Recorded first, so that the later comparison shows the tile did not travel along with
        // the drag.
        const QRect place = stage.form->Edit1->geometry();
        stage.drop(stage.form->Edit1, stage.form->Label30);
        stage.drop(stage.form->Edit3, stage.form->Label29);
        stage.drop(stage.form->Edit27, stage.form->Label42);
        QCOMPARE(captions(stage), blanks);
        QVERIFY(stage.form->Edit1->isVisible());
        QVERIFY(stage.form->Edit3->isVisible());
        QVERIFY(stage.form->Edit27->isVisible());
        QCOMPARE(stage.form->Edit1->geometry(), place);
        QCOMPARE(stage.score(), 0);
        QCOMPARE(stage.beeps, 0); // Edit1 was dropped on a gap: it had a target
    }

    void releaseWithoutTarget_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<QString>("place");
        QTest::addColumn<int>("beeps");
        const QStringList places {
            u"red text"_s, u"another tile"_s, u"background"_s, u"score field"_s, u"click"_s};
        // Three tiles on five places make fifteen rows. The expected beep depends on the tile
        // alone, not on where it is let go: 1 for Edit1 and 0 for the other two.
        for (const QString& place : places) {
            QTest::addRow("Edit1 on %s", qPrintable(place)) << u"Edit1"_s << place << 1;
            QTest::addRow("Edit2 on %s", qPrintable(place)) << u"Edit2"_s << place << 0;
            QTest::addRow("Edit26 on %s", qPrintable(place)) << u"Edit26"_s << place << 0;
        }
    }

    // Only "einigermaßen" beeps when its drag finds no gap, a plain click
    // included; the tile stays where it was.
    void releaseWithoutTarget()
    {
        QFETCH(QString, tile);
        QFETCH(QString, place);
        QFETCH(int, beeps);
        StageBRun stage;
        // Only the first two names are tested, and any other text selects Edit26. A new tile in
        // the data rows therefore needs a branch here too.
        TEdit* source = tile == u"Edit1"_s ? stage.form->Edit1
            : tile == u"Edit2"_s           ? stage.form->Edit2
                                           : stage.form->Edit26;
        const QRect where = source->geometry();
        const QStringList blanks = captions(stage);
        // Taken as a point and not as a widget, so that the drag can also end on the bare page,
        // where there is no widget to name.
        const QPoint from = stage.pupil->pointOf(source);
        if (place == u"click"_s) {
            stage.pupil->clickAt(from);
        } else {
            const QPoint to = place == u"red text"_s ? stage.pupil->pointOf(stage.form->Label1)
                : place == u"another tile"_s         ? stage.pupil->pointOf(stage.form->Edit12)
                : place == u"score field"_s          ? stage.pupil->pointOf(stage.form->edit7)
                                                     : Background;
            stage.pupil->drag(from, to);
        }
        // Checked in every row, since a drag without a target must still come to an end and not
        // leave the desk believing that a tile is on its way.
        QVERIFY(!stage.program->desk.dragging());
        QCOMPARE(stage.beeps, beeps);
        QVERIFY(source->isVisible());
        QCOMPARE(source->geometry(), where);
        QCOMPARE(captions(stage), blanks);
        QCOMPARE(stage.score(), 0);
        // The plain click, and only it, leaves the tile held for a tap.
        QCOMPARE(stage.program->desk.held(), place == u"click"_s ? source : nullptr);
    }

    void onlyTheLeftButtonDrags_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }

    void onlyTheLeftButtonDrags()
    {
        QFETCH(Qt::MouseButton, button);
        StageBRun stage;
        // The path runs from a tile to its own gap, so a drag begun by this button would fill
        // Label29 and score a point. The blank caption and the score of 0 rule that out.
        stage.pupil->press(stage.pupil->pointOf(stage.form->Edit1), button);
        QVERIFY(!stage.program->desk.dragging());
        stage.pupil->moveTo(stage.pupil->pointOf(stage.form->Label29));
        stage.pupil->release(stage.pupil->pointOf(stage.form->Label29), button);
        // On the first pass this gap's blank is 25 spaces long. The length differs from gap to gap
        // and from the blank of a repeat.
        QCOMPARE(stage.form->Label29->caption(), QString(25, u' '));
        QVERIFY(stage.form->Edit1->isVisible());
        QCOMPARE(stage.score(), 0);
        QCOMPARE(stage.beeps, 0); // no drag, so no end of one
    }

    void escapeCancelsTheDrag()
    {
        StageBRun stage;
        const QPoint gap = stage.pupil->pointOf(stage.form->Label29);
        stage.pupil->press(stage.pupil->pointOf(stage.form->Edit1));
        // The pointer first stops 20 pixels below the gap and then moves onto it, so the drag is
        // under way and over a valid target when Escape is pressed.
        stage.pupil->moveTo(gap + QPoint(0, 20));
        stage.pupil->moveTo(gap);
        QVERIFY(stage.program->desk.dragging());
        stage.pupil->key(Qt::Key_Escape);
        QVERIFY(!stage.program->desk.dragging());
        QCOMPARE(stage.beeps, 1); // cancelled: ended without a target
        // The button is still down after Escape. Letting it go over the matching gap must neither
        // drop the tile nor end the drag a second time, so the beep count stays at 1.
        stage.pupil->release(gap);
        QCOMPARE(stage.form->Label29->caption(), QString(25, u' '));
        QVERIFY(stage.form->Edit1->isVisible());
        QCOMPARE(stage.score(), 0);
        QCOMPARE(stage.beeps, 1);
    }

    // Over a gap the pointer is the tile's drag pointer, elsewhere no-drop.
    void pointerWhileDragging_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<Qt::CursorShape>("overGap");
        // The two tiles carry different drag pointers, which is why both are tried. The shape goes
        // with the tile being dragged and not with the gap.
        QTest::newRow("einigermaßen") << u"Edit1"_s << Qt::PointingHandCursor;
        QTest::newRow("Pass") << u"Edit5"_s << Qt::DragMoveCursor;
    }

    void pointerWhileDragging()
    {
        QFETCH(QString, tile);
        QFETCH(Qt::CursorShape, overGap);
        StageBRun stage;
        TEdit* source = tile == u"Edit1"_s ? stage.form->Edit1 : stage.form->Edit5;
        // Label33 is not the gap of Edit1, yet the accepting shape is expected over it. The
        // pointer tells the pupil that this is a gap, not that the answer fits.
        const QPoint gap = stage.pupil->pointOf(stage.form->Label33);
        stage.pupil->press(stage.pupil->pointOf(source));
        stage.pupil->moveTo(Background);
        // overrideCursor() is null when no override is set. QVERIFY returns from the test on
        // failure, so the dereference on the next line is not reached with a null pointer.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        stage.pupil->moveTo(gap);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), overGap);
        stage.pupil->moveTo(stage.pupil->pointOf(stage.form->Label8));
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        stage.pupil->release(Background);
        // Qt keeps override cursors on a stack for the whole application. One left behind would go
        // on showing after this test and disturb the pointer checks of later ones.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void dragTurnsActiveAtFivePixels_data()
    {
        QTest::addColumn<QPoint>("direction");
        // Both axes and both signs are covered, so a threshold that ignored negative or vertical
        // movement would fail a row.
        QTest::newRow("right") << QPoint(1, 0);
        QTest::newRow("left") << QPoint(-1, 0);
        QTest::newRow("down") << QPoint(0, 1);
        QTest::newRow("up") << QPoint(0, -1);
    }

    // Four pixels from the press the drag is not yet active and the pointer
    // is unchanged; at five it is active, over the tile itself, which
    // accepts nothing, so the pointer is the no-drop shape.
    void dragTurnsActiveAtFivePixels()
    {
        QFETCH(QPoint, direction);
        StageBRun stage;
        const QPoint pressed = stage.pupil->pointOf(stage.form->Edit5);
        stage.pupil->press(pressed);
        // For the row "left" the pointer goes to x - 4 and then to x - 5. Both points are measured
        // from the press and not from the previous position, which is what the threshold counts
        // from.
        stage.pupil->moveTo(pressed + direction * 4);
        QVERIFY(!QGuiApplication::overrideCursor());
        stage.pupil->moveTo(pressed + direction * 5);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        stage.pupil->release(pressed + direction * 5);
        QVERIFY(!QGuiApplication::overrideCursor());
        // Let go over itself, the tile has found no gap and stays in place.
        QVERIFY(stage.form->Edit5->isVisible());
    }

    // The background starts no drag: a press on bare page, or where a tile
    // was before its pair answered, never brings a word into a gap.
    void backgroundStartsNoDrag()
    {
        StageBRun stage;
        TEdit* hinreissendes = stage.form->Edit10;
        // Must be read while the tile still lies there, since the drop below hides it.
        const QPoint tilePlace = stage.pupil->pointOf(hinreissendes);
        stage.pupil->drag(Background, stage.pupil->pointOf(stage.form->Label34));
        // This gap's blank on the first pass is 61 spaces, all still present because the drag
        // began on empty page.
        QCOMPARE(stage.form->Label34->caption(), QString(61, u' '));

        stage.drop(hinreissendes, stage.form->Label34);
        QCOMPARE(stage.score(), 1);
        // After the answer both starting points are bare page. A repeated point would show up as a
        // score of 2.
        for (const QPoint from : {Background, tilePlace}) {
            stage.pupil->drag(from, stage.pupil->pointOf(stage.form->Label34));
            QCOMPARE(stage.score(), 1);
        }
        QCOMPARE(stage.form->edit7->text(), u"1"_s);
    }

    // Tiles are fields: the gap receives the text a tile holds when it is
    // dropped, and which tile it was decides the point.
    void gapShowsTheTileAsTyped()
    {
        StageBRun stage;
        // The click gives the field the focus, which the typed keys need. End then puts the cursor
        // behind the last letter, so "verließ" plus "t" becomes "verließt" wherever the click had
        // set it.
        stage.pupil->click(stage.form->Edit3);
        QCOMPARE(QApplication::focusWidget(), stage.form->Edit3);
        stage.pupil->key(Qt::Key_End);
        stage.pupil->type(u"t"_s);
        QCOMPARE(stage.form->Edit3->text(), u"verließt"_s);
        stage.drop(stage.form->Edit3, stage.form->Label30);
        QCOMPARE(stage.form->Label30->caption(), u"verließt"_s);
        // The altered text no longer equals the right word, but the point is still given because
        // the tile itself decides, not its spelling.
        QCOMPARE(stage.score(), 1);
    }

    // Plays a failing pass, returns through the checkpoint and compares the screen with its first
    // state. Captions are the exception: the repeat uses blanks of 13 spaces, 12 in Label43, and
    // not the longer ones of the first pass.
    void repeatStartsBlank()
    {
        StageBRun stage;
        std::vector<QRect> places;
        // Stored pairwise, right tile before wrong tile, so entry k lies at 2k and 2k + 1. The
        // loop after the repeat reads them back in the same order.
        for (const Pair& pair : Pairs)
            places.insert(places.end(), {stage.right(pair)->geometry(), stage.wrong(pair)->geometry()});
        // Even entries get the right tile and odd ones the wrong tile, giving 3 points. The last
        // gap adds a fourth, well below the pass mark, so the checkpoint sends the pupil back.
        for (int i = 0; i < 6; ++i)
            stage.drop(i % 2 ? stage.wrong(Pairs[i]) : stage.right(Pairs[i]), stage.gap(Pairs[i]));
        stage.drop(stage.right(Pairs[13]), stage.gap(Pairs[13]));
        stage.weiter();

        // Blank already while the checkpoint shows.
        for (const Pair& pair : Pairs)
            QCOMPARE(stage.gap(pair)->caption(), QString(pair.gap == &StageB::Label43 ? 12 : 13, u' '));
        stage.checkpoint();
        QCOMPARE(stage.program->desk.activeScreen(), stage.form);
        QCOMPARE(stage.form->edit7->text(), u"0"_s);
        std::size_t i = 0;
        for (const Pair& pair : Pairs) {
            QVERIFY(stage.right(pair)->isVisible());
            QVERIFY(stage.wrong(pair)->isVisible());
            QCOMPARE(stage.right(pair)->geometry(), places[i++]);
            QCOMPARE(stage.wrong(pair)->geometry(), places[i++]);
        }
        // Gaps 1 and 2 now hold the same 13 spaces, so they must come out equally wide whatever
        // words they carried in the pass before.
        QCOMPARE(stage.gap(Pairs[0])->width(), stage.gap(Pairs[1])->width());

        // The new pass counts afresh.
        stage.drop(stage.right(Pairs[0]), stage.gap(Pairs[0]));
        QCOMPARE(stage.gap(Pairs[0])->caption(), u"einigermaßen"_s);
        QCOMPARE(stage.score(), 1);
        QCOMPARE(stage.form->edit7->text(), u"1"_s);
    }

    void tapThenTapOnEveryGap_data()
    {
        QTest::addColumn<bool>("touch");
        QTest::newRow("mouse clicks") << false;
        QTest::newRow("finger taps") << true;
    }

    // Stage B by single taps: the tile, then its gap, fourteen times; the
    // only beep is the plain click on "einigermaßen".
    void tapThenTapOnEveryGap()
    {
        QFETCH(bool, touch);
        StageBRun stage;
        Pupil& pupil = *stage.pupil;
        QStringList words;
        for (const Pair& pair : Pairs) {
            // Collected in table order, the order captions() uses, so the two lists can be
            // compared directly at the end.
            words << QString::fromUtf16(pair.rightWord);
            touch ? pupil.tap(stage.right(pair)) : pupil.click(stage.right(pair));
            // The first tap ends without a move, so the tile is held and framed instead of
            // dropped. The second tap places it, lets it go and hides the pair.
            QCOMPARE(stage.program->desk.held(), stage.right(pair));
            QVERIFY(stage.right(pair)->marked());
            touch ? pupil.tap(stage.gap(pair)) : pupil.click(stage.gap(pair));
            QVERIFY(!stage.program->desk.held());
            QVERIFY(stage.right(pair)->isHidden());
            QVERIFY(stage.wrong(pair)->isHidden());
        }
        QCOMPARE(captions(stage), words);
        QCOMPARE(stage.score(), 14);
        QCOMPARE(stage.form->edit7->text(), u"14"_s);
        QCOMPARE(stage.beeps, 1);
        QVERIFY(std::ranges::none_of(Pairs, [&](const Pair& pair) { return stage.gap(pair)->marked(); }));
        QVERIFY(!QGuiApplication::overrideCursor());
        // Answers given by tapping must count at the checkpoint just as dragged ones do, so the
        // run is carried on to Stage C.
        stage.weiter();
        stage.checkpoint();
        QCOMPARE(stage.program->desk.activeScreen(), findScreen<StageC>(*stage.program));
    }

    void tapCases_data()
    {
        // Steps are names that the test turns into clicks or keys, carried out from left to right.
        // Many rows end with a click on gap 1 to find out whether Edit1 was still held.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("gap1"); // the caption of gap 1, trimmed
        QTest::addColumn<QString>("gap2");
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("beeps");
        QTest::newRow("the wrong tile")
            << QStringList {u"Edit2"_s, u"gap 1"_s} << u"einigermassen"_s << u""_s << 0 << 0;
        // Edit1 beeps once and is held, then Edit3 takes its place. Gap 2 receives "verließ" for
        // one point, and the last click finds nothing held, so gap 1 stays empty.
        QTest::newRow("a second tile holds that one instead")
            << QStringList {u"Edit1"_s, u"Edit3"_s, u"gap 2"_s, u"gap 1"_s} << u""_s << u"verließ"_s << 1
            << 1;
        // The foreign gap takes the tile out of the pupil's hand without using it. The click on
        // gap 1 that follows therefore has nothing to place, although it is the tile's own gap.
        QTest::newRow("another pair's gap: accepted, nothing changes")
            << QStringList {u"Edit1"_s, u"gap 2"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 1;
        QTest::newRow("a click on the background")
            << QStringList {u"Edit1"_s, u"background"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 1;
        QTest::newRow("a click on the red text")
            << QStringList {u"Edit1"_s, u"text"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 1;
        QTest::newRow("a right click on the gap")
            << QStringList {u"Edit1"_s, u"right click gap 1"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 1;
        QTest::newRow("a right click on the tile holds nothing")
            << QStringList {u"right click Edit1"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 0;
        // The right button's release ends the left drag with no target, as
        // a cancel: no plain click, so nothing is held.
        QTest::newRow("a right click during a left press holds nothing")
            << QStringList {u"left down Edit1"_s, u"right click Edit1"_s, u"left up Edit1"_s, u"gap 1"_s}
            << u""_s << u""_s << 0 << 1;
        QTest::newRow("Escape") << QStringList {u"Edit1"_s, u"Escape"_s, u"gap 1"_s} << u""_s << u""_s << 0
                                << 1;
        QTest::newRow("TAB") << QStringList {u"Edit1"_s, u"TAB"_s, u"gap 1"_s} << u""_s << u""_s << 0 << 1;
        // Each of the two clicks beeps, hence 2, and the tile is still held after the second one,
        // so the click on gap 1 places it.
        QTest::newRow("a double click on the tile holds it still")
            << QStringList {u"double Edit1"_s, u"gap 1"_s} << u"einigermaßen"_s << u""_s << 1 << 2;
        // Edit3 is held by the click, Enter turns that into a keyboard drag, two presses of Down
        // bring it to gap 2 and the second Enter drops it there.
        QTest::newRow("Enter on the held tile lifts it for the keys")
            << QStringList {u"Edit3"_s, u"Enter"_s, u"Down"_s, u"Down"_s, u"Enter"_s} << u""_s << u"verließ"_s
            << 1 << 0;
    }

    // Every step is a left click (or a key) on the named place; only the
    // beeps of "einigermaßen" are counted.
    void tapCases()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, gap1);
        QFETCH(QString, gap2);
        QFETCH(int, score);
        QFETCH(int, beeps);
        StageBRun stage;
        StageB& form = *stage.form;
        Pupil& pupil = *stage.pupil;
        // Places that need nothing but a left click are listed here. at() throws on an unknown
        // name, so a misspelt step stops the test instead of passing unnoticed.
        const std::map<QString, QWidget*> places {{u"Edit1"_s, form.Edit1}, {u"Edit2"_s, form.Edit2},
            {u"Edit3"_s, form.Edit3}, {u"gap 1"_s, form.Label29}, {u"gap 2"_s, form.Label30},
            {u"text"_s, form.Label1}};
        const std::map<QString, Qt::Key> keys {{u"Escape"_s, Qt::Key_Escape}, {u"TAB"_s, Qt::Key_Tab},
            {u"Enter"_s, Qt::Key_Return}, {u"Down"_s, Qt::Key_Down}};
        for (const QString& step : steps) {
            // Keys are looked up first, then the steps with an action of their own, and what
            // remains must be a plain place. A new kind of step needs its branch before the final
            // else.
            if (keys.contains(step))
                pupil.key(keys.at(step));
            else if (step == u"background"_s)
                pupil.clickAt(Background);
            else if (step == u"right click gap 1"_s)
                pupil.click(form.Label29, Qt::RightButton);
            else if (step == u"right click Edit1"_s)
                pupil.click(form.Edit1, Qt::RightButton);
            else if (step == u"left down Edit1"_s)
                pupil.press(pupil.pointOf(form.Edit1));
            else if (step == u"left up Edit1"_s)
                pupil.release(pupil.pointOf(form.Edit1));
            else if (step == u"double Edit1"_s)
                pupil.doubleClick(form.Edit1);
            else
                pupil.click(places.at(step));
        }
        // Trimmed because an open gap holds spaces, while the data rows write an open gap as an
        // empty text.
        QCOMPARE(form.Label29->caption().trimmed(), gap1);
        QCOMPARE(form.Label30->caption().trimmed(), gap2);
        QCOMPARE(stage.score(), score);
        QCOMPARE(stage.beeps, beeps);
        QVERIFY(!stage.program->desk.held());
        QVERIFY(!stage.program->desk.dragging());
        // The list is typed as QWidget*, so each tile has to be cast back to TEdit before marked()
        // can be asked.
        for (QWidget* tile : {form.Edit1, form.Edit2, form.Edit3})
            QVERIFY(!dynamic_cast<TEdit*>(tile)->marked());
        if (steps.contains(u"TAB"_s)) // as a keyboard drag's cancel, the focus stays
            QCOMPARE(QApplication::focusWidget(), form.Edit1);
    }

    // The held tile is framed, and so is the gap the pointer is over with
    // no button held; neither frame stays once the tile is let go.
    void heldTileAndTheGapBeneathThePointerAreFramed()
    {
        StageBRun stage;
        StageB& form = *stage.form;
        stage.pupil->click(form.Edit5);
        QVERIFY(form.Edit5->marked());
        stage.pupil->moveTo(stage.pupil->pointOf(form.Label32));
        QVERIFY(form.Label32->marked());
        stage.pupil->moveTo(stage.pupil->pointOf(form.Label33));
        QVERIFY(!form.Label32->marked());
        QVERIFY(form.Label33->marked());
        stage.pupil->moveTo(Background);
        QVERIFY(!form.Label33->marked());
        // Back over a gap on purpose: both frames are then showing when Escape is pressed, and the
        // test sees both of them vanish.
        stage.pupil->moveTo(stage.pupil->pointOf(form.Label32));
        stage.pupil->key(Qt::Key_Escape);
        QVERIFY(!form.Edit5->marked());
        QVERIFY(!form.Label32->marked());
        QVERIFY(!QGuiApplication::overrideCursor()); // the pointer never changed
    }

    void fingerDragsAsTheMouseDoes_data()
    {
        QTest::addColumn<QPoint>("moved"); // from the tile's centre, design pixels
        QTest::addColumn<bool>("held");
        QTest::addColumn<int>("beeps");
        // Both rows beep once, since neither finds a gap. What tells them apart is whether the
        // tile is still held: after 4 pixels it is, after 5 it is not.
        QTest::newRow("4 pixels: a tap") << QPoint(4, 0) << true << 1;
        QTest::newRow("5 pixels: a drag that found no gap") << QPoint(0, 5) << false << 1;
    }

    // A finger carries a tile onto its gap as the mouse does, with the
    // same threshold.
    void fingerDragsAsTheMouseDoes()
    {
        QFETCH(QPoint, moved);
        QFETCH(bool, held);
        QFETCH(int, beeps);
        StageBRun stage;
        StageB& form = *stage.form;
        const QPoint from = stage.pupil->pointOf(form.Edit1);
        stage.pupil->touchDrag(from, from + moved);
        QCOMPARE(stage.program->desk.held(), held ? form.Edit1 : nullptr);
        QCOMPARE(stage.beeps, beeps);
        QVERIFY(form.Label29->caption().trimmed().isEmpty());
        // In the 4-pixel row Edit1 is still held when this drag starts. Carrying another tile to
        // its gap must work all the same and leave nothing held.
        stage.pupil->touchDrag(stage.pupil->pointOf(form.Edit3), stage.pupil->pointOf(form.Label30));
        QCOMPARE(form.Label30->caption(), u"verließ"_s);
        QCOMPARE(stage.score(), 1);
        QVERIFY(!stage.program->desk.held());
    }

    void sentenceLines_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(reference::StageBLines.size()); ++i)
            QTest::addRow("line %d", i + 1) << i;
    }

    // Texts keep their design widths, so the text before a gap never runs
    // under it and each line reads as one sentence.
    void sentenceLines()
    {
        QFETCH(int, index);
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(
            *findScreen<StageB>(program)); // labels are measured when their screen comes to the top
        const reference::StageBLine& line = reference::StageBLines[std::size_t(index)];
        const StageB& form = *findScreen<StageB>(program);
        // The reference line names its labels by pointers to members, which are bound here to the
        // form of this program.
        TLabel* before = form.*line.before.label;
        TLabel* gap = form.*line.gap;
        TLabel* after = form.*line.after.label;
        for (const auto& [label, design] :
            {std::pair {before, line.before.width}, {after, line.after.width}}) {
            // The width is checked against a design value through a helper, not for equality. The
            // message gives caption, actual width and design width, so a failing row can be
            // understood without a debugger.
            QVERIFY2(reference::fitsDesignWidth(label->width(), design),
                qPrintable(u"\"%1\" is %2 px wide, designed %3"_s.arg(label->caption())
                               .arg(label->width())
                               .arg(design)));
        }
        // QRect::right() is the last column inside the rectangle, x + width - 1. A label at x 10
        // with width 20 ends at 29, so a gap starting at 30 passes and one starting at 29 does
        // not.
        QVERIFY(before->geometry().right() < gap->x());
        QCOMPARE(gap->y(), before->y());
        QCOMPARE(after->y(), before->y());
    }
};

// The test class with its Q_OBJECT macro is defined in a source file, so the moc output has to be
// included after it; the class would not link without that code.
MELVARO_TEST_MAIN(StageBTest)
#include "tst_stage_b.moc"
