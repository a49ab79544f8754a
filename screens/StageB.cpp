// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageB.h"

#include "Program.h"
#include "exercises/BuiltIn.h"
#include "exercises/PageGeometry.h"
#include "exercises/ReadAloud.h"
#include "exercises/SetLayout.h"
#include "session/Rules.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The widgets of each line, as the page names them, and how its gap looks.
struct LineWidgets {
    // Pointers to members let one constant table serve the constructor and the handlers, which
    // reach the widget with this->*.
    TLabel* StageB::*before;
    TLabel* StageB::*gap;
    TLabel* StageB::*after;
    bool bold;
    TCursor cursor;
};

constexpr bool Bold = true;
constexpr bool Regular = false;
constexpr TCursor Default = TCursor::crDefault;
constexpr TCursor HandPoint = TCursor::crHandPoint;
constexpr TCursor Drag = TCursor::crDrag;

// Row i shows the content's item i, so the order here is the order of the sentences, not of the
// label numbers: the eighth and ninth gaps are Label45 and Label46. Only the ninth gap is in
// regular type.
constexpr std::array<LineWidgets, 14> Lines {{
    {&StageB::Label2, &StageB::Label29, &StageB::Label1, Bold, Default},
    {&StageB::Label3, &StageB::Label30, &StageB::Label4, Bold, Default},
    {&StageB::Label5, &StageB::Label32, &StageB::Label6, Bold, Default},
    {&StageB::Label7, &StageB::Label33, &StageB::Label8, Bold, Default},
    {&StageB::Label9, &StageB::Label34, &StageB::Label10, Bold, Default},
    {&StageB::Label11, &StageB::Label35, &StageB::Label12, Bold, Default},
    {&StageB::Label13, &StageB::Label36, &StageB::Label14, Bold, Default},
    {&StageB::Label15, &StageB::Label45, &StageB::Label16, Bold, HandPoint},
    {&StageB::Label17, &StageB::Label46, &StageB::Label18, Regular, HandPoint},
    {&StageB::Label19, &StageB::Label39, &StageB::Label20, Bold, Default},
    {&StageB::Label21, &StageB::Label40, &StageB::Label22, Bold, Default},
    {&StageB::Label23, &StageB::Label41, &StageB::Label24, Bold, Default},
    {&StageB::Label25, &StageB::Label42, &StageB::Label26, Bold, Default},
    {&StageB::Label27, &StageB::Label43, &StageB::Label28, Bold, Default},
}};

// The word tiles in the order the page creates them, with their pointers.
struct TileWidget {
    TEdit* StageB::*edit;
    TCursor cursor; // over the tile
    TCursor dragCursor; // while it is dragged over a gap
};

// This order need not follow the pairs, since the constructor looks each tile's pair up with
// pairOf. Edit30 to Edit33 come last here yet belong to the ninth and eighth gaps.
constexpr std::array<TileWidget, 28> Tiles {{
    {&StageB::Edit1, HandPoint, HandPoint},
    {&StageB::Edit2, HandPoint, HandPoint},
    {&StageB::Edit3, HandPoint, HandPoint},
    {&StageB::Edit4, HandPoint, HandPoint},
    {&StageB::Edit5, HandPoint, Drag},
    {&StageB::Edit6, HandPoint, Drag},
    {&StageB::Edit8, HandPoint, Drag},
    {&StageB::Edit9, HandPoint, Drag},
    {&StageB::Edit10, HandPoint, Drag},
    {&StageB::Edit11, HandPoint, Drag},
    {&StageB::Edit12, HandPoint, Drag},
    {&StageB::Edit13, HandPoint, Drag},
    {&StageB::Edit14, Default, Drag},
    {&StageB::Edit15, Default, Drag},
    {&StageB::Edit18, Drag, Drag},
    {&StageB::Edit19, Drag, Drag},
    {&StageB::Edit20, Drag, Drag},
    {&StageB::Edit21, Drag, Drag},
    {&StageB::Edit22, Drag, Drag},
    {&StageB::Edit23, Drag, Drag},
    {&StageB::Edit24, Drag, Drag},
    {&StageB::Edit25, Drag, Drag},
    {&StageB::Edit26, Drag, Drag},
    {&StageB::Edit27, Drag, Drag},
    {&StageB::Edit30, Default, Drag},
    {&StageB::Edit31, Default, Drag},
    {&StageB::Edit32, Default, Drag},
    {&StageB::Edit33, Default, Drag},
}};

}

// Stands outside the unnamed namespace because StageB::GapDragDrop has it in its signature. The
// right tile is known by its widget, not by the text it shows.
struct GapAnswer {
    TLabel* StageB::*gap;
    TEdit* StageB::*right;
    TEdit* StageB::*wrong;
};

namespace {

// A row's position is also its gap number less one: GapDragDrop works the number out from the
// row's address in this array. Moving a row therefore changes the number recorded and must be
// matched in Lines.
constexpr std::array<GapAnswer, 14> Answers {{
    {&StageB::Label29, &StageB::Edit1, &StageB::Edit2},
    {&StageB::Label30, &StageB::Edit3, &StageB::Edit4},
    {&StageB::Label32, &StageB::Edit5, &StageB::Edit6},
    {&StageB::Label33, &StageB::Edit8, &StageB::Edit9},
    {&StageB::Label34, &StageB::Edit10, &StageB::Edit11},
    {&StageB::Label35, &StageB::Edit12, &StageB::Edit13},
    {&StageB::Label36, &StageB::Edit14, &StageB::Edit15},
    {&StageB::Label45, &StageB::Edit32, &StageB::Edit33},
    {&StageB::Label46, &StageB::Edit30, &StageB::Edit31},
    {&StageB::Label39, &StageB::Edit18, &StageB::Edit19},
    {&StageB::Label40, &StageB::Edit20, &StageB::Edit21},
    {&StageB::Label41, &StageB::Edit22, &StageB::Edit23},
    {&StageB::Label42, &StageB::Edit24, &StageB::Edit25},
    {&StageB::Label43, &StageB::Edit26, &StageB::Edit27},
}};

// A pair added or removed without the rule for Stage B being changed stops the build here.
static_assert(std::int32_t(Answers.size()) == ruleOf(Stage::B).questions);
// Line i is answered by pair i.
static_assert([] {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].gap != Answers[i].gap)
            return false;
    }
    return true;
}());

// The pair a tile belongs to, and whether it is the pair's right one.
constexpr std::pair<std::size_t, bool> pairOf(TEdit* StageB::*tile)
{
    // Edit33 gives {7, false}, the wrong tile of the eighth gap; Edit30 gives {8, true}. A tile in
    // no pair gives the table's size as its index, which the assertion below rules out for Tiles,
    // so the constructor can use the index untested.
    for (std::size_t i = 0; i < Answers.size(); ++i) {
        if (Answers[i].right == tile || Answers[i].wrong == tile)
            return {i, Answers[i].right == tile};
    }
    return {Answers.size(), false};
}

static_assert(std::ranges::all_of(
    Tiles, [](const TileWidget& tile) { return pairOf(tile.edit).first < Answers.size(); }));

QString blank(int spaces)
{
    return QString(spaces, u' ');
}

}

// Without content linesInPlay is 0 and every line and tile is made hidden; otherwise the shortest
// of items, layout lines and the fourteen rows sets it. With five items and five layout lines, the
// first five lines and their ten tiles show. The initialiser of placed reads linesInPlay, so
// linesInPlay must be declared before it in the class.
StageB::StageB(Program& program, const std::optional<SetStage>& content, const StageBLayout& layout)
    : Screen(program.desk, {.background = 13434854, .visibleAtCreation = true})
    , program(program)
    , linesInPlay(content ? std::min({content->items.size(), layout.lines.size(), Lines.size()}) : 0)
    , drawsTiles(layout.tiles == Placement::drawn)
    , lines(content.value_or(SetStage {}))
    , placed(linesInPlay)
{
    Label44 = addLabel({.left = 296,
        .top = 8,
        .height = 29,
        .caption = u"Ziehe die richtigen Wörter in die Lücken!"_s,
        .font = {.height = -24, .bold = true, .colour = clPurple}});
    Label31 = addLabel({.left = 16, .top = 24, .height = 13, .caption = u"Punkte"_s});
    edit7 = addEdit({.left = 56, .top = 24, .width = 97, .height = 21, .text = u" "_s});
    const QRect weiter = Page::StageBWeiter;
    Button1 = addButton({.left = weiter.left(),
        .top = weiter.top(),
        .width = weiter.width(),
        .height = weiter.height(),
        .caption = u"weiter"_s});

    // Lines and tiles beyond the content are made where the built-in page
    // has them, never shown.
    const StageBLayout& builtIn = BuiltIn::layout().b;
    // The built-in layout needs an entry for each of the fourteen rows, as all of them are taken
    // from it when there is no content.
    const auto lineOf = [&](std::size_t i) { return i < linesInPlay ? layout.lines[i] : builtIn.lines[i]; };
    const FontSpec sentence {.face = u"Arial"_s, .height = -21, .colour = clRed};
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const LineWidgets& widgets = Lines[i];
        const StageBLayout::Line line = lineOf(i);
        const bool inPlay = i < linesInPlay;
        // Null beyond the lines in play. content is dereferenced only for a line in play, and
        // there are none when it is empty.
        const SetItem* item = inPlay ? &content->items[i] : nullptr;
        this->*widgets.before = addLabel({.left = line.beforeLeft,
            .top = line.top,
            .height = Page::StageBLineHeight,
            .caption = item ? item->before : QString(),
            .font = sentence,
            .visible = inPlay});
        this->*widgets.gap = addLabel({.left = line.gapLeft,
            .top = line.top,
            .height = 19,
            .caption = blank(line.gapSpaces),
            .font = {.face = u"Arial"_s, .height = -16, .bold = widgets.bold},
            .colour = 8421631,
            .cursor = widgets.cursor,
            .visible = inPlay,
            .spaceWidth = Page::StageBGapSpaceWidth});
        this->*widgets.after = addLabel({.left = line.afterLeft,
            .top = line.top,
            .height = Page::StageBLineHeight,
            .caption = item ? item->after : QString(),
            .font = sentence,
            .visible = inPlay});
        // Kept for Button1Click, which refills the gap with this count of spaces rather than the
        // gapSpaces used at creation. afterLefts is filled only where tiles are drawn; elsewhere
        // it stays empty and the loop that puts the text back has nothing to do.
        repeatBlanks.push_back(line.repeatSpaces);
        if (drawsTiles)
            afterLefts.push_back(line.afterLeft);
    }

    for (const TileWidget& tile : Tiles) {
        // The first form of an item goes on the right tile, the second on the wrong one.
        // layout.pairs must reach as far as linesInPlay, which is not itself limited by the number
        // of pairs.
        const auto [pair, right] = pairOf(tile.edit);
        const bool inPlay = pair < linesInPlay;
        const StageBLayout::Pair& places = inPlay ? layout.pairs[pair] : builtIn.pairs[pair];
        const QRect place = right ? places.right : places.wrong;
        this->*tile.edit = addEdit({.left = place.left(),
            .top = place.top(),
            .width = place.width(),
            .height = place.height(),
            .text = inPlay ? content->items[pair].forms[right ? 0 : 1] : QString(),
            .font = {.face = u"Arial"_s, .height = -16},
            .colour = 8421631,
            .cursor = tile.cursor,
            .dragCursor = tile.dragCursor,
            .visible = inPlay});
    }

    // All fourteen gaps are declared, in line order, including those that stay hidden.
    std::vector<TLabel*> gaps;
    for (const LineWidgets& line : Lines)
        gaps.push_back(this->*line.gap);
    declareDropTargets(std::move(gaps));
    nameField(*edit7, *Label31);

    OnShowHandler = [this] { FormShow(); };
    SpokenText = [this] { return ReadAloud::stageB(Label44->caption(), lines, placed); };
    for (const TileWidget& tile : Tiles) {
        TEdit* edit = this->*tile.edit;
        // The pointer is captured by value, so each handler keeps its own tile after the loop has
        // moved on.
        edit->OnMouseDown = [this, edit](TMouseButton button) { TileMouseDown(*edit, button); };
    }
    // The handlers below hold a reference to the table row itself. Answers has static storage, so
    // the row outlives the loop, and GapDragDrop needs the row's real address; a copy would give a
    // meaningless gap number.
    for (const GapAnswer& answer : Answers) {
        TLabel* gap = this->*answer.gap;
        gap->OnDragOver
            = [this](QWidget* source, QPoint, TDragState, bool& accept) { GapDragOver(source, accept); };
        gap->OnDragDrop = [this, &answer](QWidget* source, QPoint) { GapDragDrop(answer, source); };
    }
    // Edit1 is the only tile bound to an end-of-drag handler, so dropping another tile outside a
    // target does not beep from here.
    Edit1->OnEndDrag = [this](QWidget* target) { Edit1EndDrag(target); };
    Button1->OnClick = [this] { Button1Click(); };
}

// A set's pass: the pairs in the columns in a drawn order, and in each pair
// the right tile above or below by a draw, so that neither the sentence's
// place nor the tile's tells which is which.
void StageB::passBegins()
{
    // Where places are not drawn, the tiles keep their layout positions and no random number is
    // used up.
    if (!drawsTiles)
        return;
    // columns[i] is the column for pair i: with two pairs and the order {1, 0}, the first pair
    // stands in the second column.
    const std::vector<int> columns = SetLayout::drawnOrder(int(linesInPlay), program.session.random);
    std::vector<TEdit*> tiles;
    for (std::size_t i = 0; i < linesInPlay; ++i) {
        // Drawn once for the pair and passed on negated for the wrong tile, so the two share a
        // column without sharing a place.
        const bool rightAbove = program.session.random.RandomBelow(2) == 0;
        (this->*Answers[i].right)->setDesignGeometry(SetLayout::stageBTile(columns[i], rightAbove));
        (this->*Answers[i].wrong)->setDesignGeometry(SetLayout::stageBTile(columns[i], !rightAbove));
        tiles.insert(tiles.end(), {this->*Answers[i].right, this->*Answers[i].wrong});
    }
    // TAB goes through the tiles as they stand, row by row, after the
    // score field and "weiter", not right tile first.
    std::ranges::sort(tiles, [](const TEdit* a, const TEdit* b) {
        // Pairs compare by top first and by left only when the tops are equal, so a whole upper
        // row comes before the row below it.
        const QRect first = a->designGeometry();
        const QRect second = b->designGeometry();
        return std::pair(first.top(), first.left()) < std::pair(second.top(), second.left());
    });
    // Three pairs get the orders 1 to 6. Tiles beyond the lines in play are not in the list and
    // keep theirs.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->TabOrder = 1 + int(i);
}

void StageB::FormShow()
{
    // Resets nothing, unlike Stage A's FormShow: the points already in the session carry on into
    // this stage.
    showScore();
}

void StageB::showScore()
{
    edit7->setText(IntToStr(program.session.Score));
}

void StageB::TileMouseDown(TEdit& tile, TMouseButton button)
{
    // Other buttons start no drag and leave the press without effect here.
    if (button == TMouseButton::mbLeft)
        program.desk.BeginDrag(tile);
}

void StageB::GapDragOver(QWidget* source, bool& accept)
{
    // Tests only that something recognised as a drag source is over the gap, not that it belongs
    // there; GapDragDrop sorts out the pair on release.
    accept = dragSourceOf(source) != nullptr;
}

// The tile decides the point; the gap shows the tile's text as it stands,
// since tiles are ordinary fields the pupil may have typed into. Once a
// pair has answered its gap both tiles are gone, so each gap is answered
// at most once per pass.
void StageB::GapDragDrop(const GapAnswer& answer, QWidget* source)
{
    TEdit* right = this->*answer.right;
    TEdit* wrong = this->*answer.wrong;
    if (source != right && source != wrong)
        return; // another pair's tile: accepted, but nothing changes
    const QString dropped = (source == right ? right : wrong)->text();
    // The distance from the start of Answers, counted from 1: the row for Label45 has index 7 and
    // gives gap 8. The answer passed in must therefore be an element of that array.
    const auto gapNumber = std::int32_t(&answer - Answers.data()) + 1;
    program.session.recordAnswer(Stage::B, gapNumber, dropped, source == right);
    TLabel* gap = this->*answer.gap;
    gap->setCaption(dropped);
    // SpokenText passes this list on, so the read-aloud text has the dropped word as well as the
    // page.
    placed[std::size_t(gapNumber - 1)] = dropped;
    if (drawsTiles) {
        // A set's line closes up behind the word, which is narrower than
        // the blank made for the wider of its tiles.
        TLabel* after = this->*Lines[std::size_t(gapNumber - 1)].after;
        // Read after setCaption, so that it measures the gap with the word in it. QRect::right()
        // is the last pixel inside, hence the + 1: a gap at left 100 and 40 wide has right() 139,
        // and the following text starts at 140.
        const QRect design = gap->designGeometry();
        after->setDesignGeometry(
            {QPoint(design.right() + 1, after->designGeometry().top()), after->designGeometry().size()});
    }
    // Both go whether the answer was right or wrong, so a wrong drop cannot be corrected in this
    // pass. Button1Click brings them back.
    right->setVisible(false);
    wrong->setVisible(false);
    if (source == right) {
        ++program.session.Score;
        showScore();
    }
}

void StageB::Edit1EndDrag(QWidget* target)
{
    // The beep may be unset, so it is tested before the call. A null target means that the drag
    // ended over nothing that took it.
    const auto& beep = program.desk.services.beep;
    if (!target && beep)
        beep();
}

// Score and edit7 stay for the checkpoint to judge; the page is blanked at
// once so that it is ready should the checkpoint send the pupil back.
void StageB::Button1Click()
{
    program.desk.ShowScreen(program.checkpoint(Stage::B));
    program.desk.CloseScreen(*this);
    for (std::size_t i = 0; i < linesInPlay; ++i)
        (this->*Lines[i].gap)->setCaption(blank(repeatBlanks[i]));
    // Empties the entries but keeps their number, one per line in play, since GapDragDrop writes
    // to them by index.
    std::ranges::fill(placed, QString());
    // Undoes the closing up done in GapDragDrop: only the left edge goes back, while top and size
    // are kept.
    for (std::size_t i = 0; i < afterLefts.size(); ++i) {
        TLabel* after = this->*Lines[i].after;
        const QRect design = after->designGeometry();
        after->setDesignGeometry({QPoint(afterLefts[i], design.top()), design.size()});
    }
    // Stops at linesInPlay so that tiles without content stay hidden; pairs never answered are
    // simply shown again.
    for (std::size_t i = 0; i < linesInPlay; ++i) {
        (this->*Answers[i].right)->setVisible(true);
        (this->*Answers[i].wrong)->setVisible(true);
    }
}
