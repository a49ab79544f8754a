// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageB.h"

#include "Program.h"
#include "exercises/SetWidths.h"
#include "session/Rules.h"

#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

struct LineText {
    TLabel* StageB::*label;
    int left;
    QStringView caption;
};

struct LineGap {
    TLabel* StageB::*label;
    int left;
    int spaces; // the blank of the first pass
    int repeatSpaces; // the blank "weiter" leaves for a repeat
    bool bold;
    TCursor cursor;
};

struct SentenceLine {
    int top;
    LineText before;
    LineGap gap;
    LineText after;
};

constexpr bool Bold = true;
constexpr bool Regular = false;
constexpr TCursor Default = TCursor::crDefault;
constexpr TCursor HandPoint = TCursor::crHandPoint;
constexpr TCursor Drag = TCursor::crDrag;

// Texts that end in a space end in exactly one.
constexpr std::array<SentenceLine, 14> Lines {{
    {48, {&StageB::Label2, 160, u"Ich kann "}, {&StageB::Label29, 248, 25, 13, Bold, Default},
        {&StageB::Label1, 384, u"gut Englisch."}},
    {80, {&StageB::Label3, 160, u"Sie "}, {&StageB::Label30, 208, 33, 13, Bold, Default},
        {&StageB::Label4, 384, u"ihn bereits kurz vor Weihnachten."}},
    {112, {&StageB::Label5, 160, u"Hat sie schon wieder ihren"},
        {&StageB::Label32, 424, 59, 13, Bold, Default}, {&StageB::Label6, 672, u"vergessen?"}},
    {144, {&StageB::Label7, 160, u"Das ist"}, {&StageB::Label33, 240, 61, 13, Bold, Default},
        {&StageB::Label8, 504, u"schon das vierte Mal."}},
    {176, {&StageB::Label9, 160, u"Sie hat wieder mal ein"}, {&StageB::Label34, 376, 61, 13, Bold, Default},
        {&StageB::Label10, 648, u"Kleid an."}},
    {208, {&StageB::Label11, 160, u"Rein "}, {&StageB::Label35, 248, 61, 13, Bold, Default},
        {&StageB::Label12, 512, u"gesehen, geht es ihr wieder gut."}},
    {240, {&StageB::Label13, 160, u"Du Frohnatur mit deinem"}, {&StageB::Label36, 408, 61, 13, Bold, Default},
        {&StageB::Label14, 680, u"!"}},
    {272, {&StageB::Label15, 160, u"Im"}, {&StageB::Label45, 272, 41, 13, Bold, HandPoint},
        {&StageB::Label16, 488, u"liegt das Heil!"}},
    {304, {&StageB::Label17, 152, u"Das kommt noch dazu, ich kann ihn "},
        {&StageB::Label46, 520, 41, 13, Regular, HandPoint}, {&StageB::Label18, 744, u"nicht leiden."}},
    {336, {&StageB::Label19, 160, u"Wir haben"}, {&StageB::Label39, 264, 61, 13, Bold, Default},
        {&StageB::Label20, 536, u"ihn aus der Gruppe auszuschließen."}},
    {368, {&StageB::Label21, 160, u"Wir finden das gar nicht"},
        {&StageB::Label40, 408, 61, 13, Bold, Default}, {&StageB::Label22, 688, u"!"}},
    {400, {&StageB::Label23, 160, u"Zudem haben wir"}, {&StageB::Label41, 328, 61, 13, Bold, Default},
        {&StageB::Label24, 568, u", dass es anders nicht geht."}},
    {432, {&StageB::Label25, 160, u"Wir haben uns Zeit gelassen, das war gar nicht "},
        {&StageB::Label42, 624, 61, 13, Bold, Default}, {&StageB::Label26, 832, u"!"}},
    {464, {&StageB::Label27, 160, u"Wir treffen uns nicht privat, das ist rein"},
        {&StageB::Label43, 528, 61, 12, Bold, Default}, {&StageB::Label28, 736, u"!"}},
}};

struct Tile {
    TEdit* StageB::*edit;
    int left;
    int top;
    int width;
    QStringView text;
    TCursor cursor; // over the tile
    TCursor dragCursor; // while it is dragged over a gap
};

// Seven columns in two bands; each vertical pair is one gap's pair.
constexpr std::array<Tile, 28> Tiles {{
    {&StageB::Edit1, 40, 544, 105, u"einigermaßen", HandPoint, HandPoint},
    {&StageB::Edit2, 40, 584, 113, u"einigermassen", HandPoint, HandPoint},
    {&StageB::Edit3, 176, 544, 113, u"verließ", HandPoint, HandPoint},
    {&StageB::Edit4, 176, 576, 113, u"verlies", HandPoint, HandPoint},
    {&StageB::Edit5, 312, 576, 113, u"Pass", HandPoint, Drag},
    {&StageB::Edit6, 312, 544, 113, u"Paß", HandPoint, Drag},
    {&StageB::Edit8, 448, 624, 113, u"gewiss", HandPoint, Drag},
    {&StageB::Edit9, 448, 656, 113, u"gewiß", HandPoint, Drag},
    {&StageB::Edit10, 576, 656, 113, u"hinreißendes", HandPoint, Drag},
    {&StageB::Edit11, 576, 624, 113, u"hinreisendes", HandPoint, Drag},
    {&StageB::Edit12, 312, 624, 113, u"äußerlich", HandPoint, Drag},
    {&StageB::Edit13, 312, 656, 113, u"äuserlich", HandPoint, Drag},
    {&StageB::Edit14, 576, 576, 113, u"Optimismus", Default, Drag},
    {&StageB::Edit15, 576, 544, 113, u"Optimissmus", Default, Drag},
    {&StageB::Edit18, 720, 544, 113, u"beschlossen", Drag, Drag},
    {&StageB::Edit19, 720, 576, 113, u"beschloßen", Drag, Drag},
    {&StageB::Edit20, 720, 624, 113, u"gefühllos", Drag, Drag},
    {&StageB::Edit21, 720, 656, 113, u"gefühlloß", Drag, Drag},
    {&StageB::Edit22, 176, 656, 113, u"festgestellt", Drag, Drag},
    {&StageB::Edit23, 176, 624, 113, u"feßtgestellt", Drag, Drag},
    {&StageB::Edit24, 40, 624, 113, u"hastig", Drag, Drag},
    {&StageB::Edit25, 40, 656, 113, u"hasstig", Drag, Drag},
    {&StageB::Edit26, 856, 544, 113, u"berufsmäßig", Drag, Drag},
    {&StageB::Edit27, 856, 576, 113, u"berufsmäsig", Drag, Drag},
    {&StageB::Edit30, 856, 656, 105, u"außerdem", Default, Drag},
    {&StageB::Edit31, 856, 624, 105, u"auserdem", Default, Drag},
    {&StageB::Edit32, 448, 544, 105, u"Pessimismus", Default, Drag},
    {&StageB::Edit33, 448, 576, 97, u"Pesimismus", Default, Drag},
}};

}

struct GapAnswer {
    TLabel* StageB::*gap;
    TEdit* StageB::*right;
    TEdit* StageB::*wrong;
};

namespace {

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

static_assert(std::int32_t(Answers.size()) == ruleOf(Stage::B).questions);
// A set's line i is answered by pair i.
static_assert([] {
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].gap.label != Answers[i].gap)
            return false;
    }
    return true;
}());

QString blank(int spaces)
{
    return QString(spaces, u' ');
}

}

StageB::StageB(Program& program)
    : Screen(program.desk, {.background = 13434854, .visibleAtCreation = true})
    , program(program)
{
    Label44 = addLabel({.left = 296,
        .top = 8,
        .height = 29,
        .caption = u"Ziehe die richtigen Wörter in die Lücken!"_s,
        .font = {.height = -24, .bold = true, .colour = clPurple}});
    Label31 = addLabel({.left = 16, .top = 24, .height = 13, .caption = u"Punkte"_s});
    edit7 = addEdit({.left = 56, .top = 24, .width = 97, .height = 21, .text = u" "_s});
    Button1 = addButton({.left = 904, .top = 256, .width = 75, .height = 25, .caption = u"weiter"_s});

    const FontSpec sentence {.face = u"Arial"_s, .height = -21, .colour = clRed};
    for (const SentenceLine& line : Lines) {
        this->*line.before.label = addLabel({.left = line.before.left,
            .top = line.top,
            .height = 24,
            .caption = line.before.caption.toString(),
            .font = sentence});
        this->*line.gap.label = addLabel({.left = line.gap.left,
            .top = line.top,
            .height = 19,
            .caption = blank(line.gap.spaces),
            .font = {.face = u"Arial"_s, .height = -16, .bold = line.gap.bold},
            .colour = 8421631,
            .cursor = line.gap.cursor,
            .spaceWidth = 4});
        this->*line.after.label = addLabel({.left = line.after.left,
            .top = line.top,
            .height = 24,
            .caption = line.after.caption.toString(),
            .font = sentence});
    }

    for (const Tile& tile : Tiles) {
        this->*tile.edit = addEdit({.left = tile.left,
            .top = tile.top,
            .width = tile.width,
            .height = 26,
            .text = tile.text.toString(),
            .font = {.face = u"Arial"_s, .height = -16},
            .colour = 8421631,
            .cursor = tile.cursor,
            .dragCursor = tile.dragCursor});
    }

    std::vector<TLabel*> gaps;
    for (const SentenceLine& line : Lines)
        gaps.push_back(this->*line.gap.label);
    declareDropTargets(std::move(gaps));
    nameField(*edit7, *Label31);

    OnShowHandler = [this] { FormShow(); };
    for (const Tile& tile : Tiles) {
        TEdit* edit = this->*tile.edit;
        edit->OnMouseDown = [this, edit](TMouseButton button) { TileMouseDown(*edit, button); };
    }
    for (const GapAnswer& answer : Answers) {
        TLabel* gap = this->*answer.gap;
        gap->OnDragOver
            = [this](QWidget* source, QPoint, TDragState, bool& accept) { GapDragOver(source, accept); };
        gap->OnDragDrop = [this, &answer](QWidget* source, QPoint) { GapDragDrop(answer, source); };
    }
    Edit1->OnEndDrag = [this](QWidget* target) { Edit1EndDrag(target); };
    Button1->OnClick = [this] { Button1Click(); };

    linesInPlay = Lines.size();
    for (const SentenceLine& line : Lines)
        repeatBlanks.push_back(line.gap.repeatSpaces);
}

void StageB::play(const SetStage& part)
{
    linesInPlay = std::min(part.items.size(), Lines.size());
    repeatBlanks.assign(Lines.size(), 0);
    afterLefts.assign(Lines.size(), 0);
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        const SentenceLine& line = Lines[i];
        const GapAnswer& answer = Answers[i];
        TLabel* before = this->*line.before.label;
        TLabel* gap = this->*line.gap.label;
        TLabel* after = this->*line.after.label;
        TEdit* right = this->*answer.right;
        TEdit* wrong = this->*answer.wrong;
        const bool inPlay = i < linesInPlay;
        for (QWidget* widget : std::initializer_list<QWidget*> {before, gap, after, right, wrong})
            widget->setVisible(inPlay);
        if (!inPlay)
            continue;
        const SetItem& item = part.items[i];
        const SetLayout::GapLine place = SetLayout::stageBLine(item, int(i));
        const auto moveLabel = [](TLabel* label, int left, int top, const QString& caption) {
            label->setCaption(caption);
            label->setDesignGeometry({QPoint(left, top), label->designGeometry().size()});
        };
        moveLabel(before, place.beforeLeft, place.top, item.before);
        moveLabel(gap, place.gapLeft, place.top, blank(place.gapSpaces));
        moveLabel(after, place.afterLeft, place.top, item.after);
        repeatBlanks[i] = place.gapSpaces;
        afterLefts[i] = place.afterLeft;
        right->setText(item.right());
        wrong->setText(item.forms[1]);
    }
    drawTiles();
}

// A set's pass: the pairs in the columns in a drawn order, and in each pair
// the right tile above or below by a draw, so that neither the sentence's
// place nor the tile's tells which is which.
void StageB::drawTiles()
{
    const std::vector<int> columns = SetLayout::drawnOrder(int(linesInPlay), program.session.random);
    std::vector<TEdit*> tiles;
    for (std::size_t i = 0; i < linesInPlay; ++i) {
        const bool rightAbove = program.session.random.RandomBelow(2) == 0;
        (this->*Answers[i].right)->setDesignGeometry(SetLayout::stageBTile(columns[i], rightAbove));
        (this->*Answers[i].wrong)->setDesignGeometry(SetLayout::stageBTile(columns[i], !rightAbove));
        tiles.insert(tiles.end(), {this->*Answers[i].right, this->*Answers[i].wrong});
    }
    // TAB goes through the tiles as they stand, row by row, after the
    // score field and "weiter", not right tile first.
    std::ranges::sort(tiles, [](const TEdit* a, const TEdit* b) {
        const QRect first = a->designGeometry();
        const QRect second = b->designGeometry();
        return std::pair(first.top(), first.left()) < std::pair(second.top(), second.left());
    });
    for (std::size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->TabOrder = 1 + int(i);
}

void StageB::FormShow()
{
    showScore();
}

void StageB::showScore()
{
    edit7->setText(IntToStr(program.session.Score));
}

void StageB::TileMouseDown(TEdit& tile, TMouseButton button)
{
    if (button == TMouseButton::mbLeft)
        program.desk.BeginDrag(tile);
}

void StageB::GapDragOver(QWidget* source, bool& accept)
{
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
    const auto gapNumber = std::int32_t(&answer - Answers.data()) + 1;
    program.session.recordAnswer(Stage::B, gapNumber, dropped, source == right);
    TLabel* gap = this->*answer.gap;
    gap->setCaption(dropped);
    if (!afterLefts.empty()) {
        // A set's line closes up behind the word, which is narrower than
        // the blank made for the wider of its tiles.
        TLabel* after = this->*Lines[std::size_t(gapNumber - 1)].after.label;
        const QRect design = gap->designGeometry();
        after->setDesignGeometry(
            {QPoint(design.right() + 1, after->designGeometry().top()), after->designGeometry().size()});
    }
    right->setVisible(false);
    wrong->setVisible(false);
    if (source == right) {
        ++program.session.Score;
        showScore();
    }
}

void StageB::Edit1EndDrag(QWidget* target)
{
    const auto& beep = program.desk.platform.beep;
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
        (this->*Lines[i].gap.label)->setCaption(blank(repeatBlanks[i]));
    for (std::size_t i = 0; i < afterLefts.size(); ++i) {
        TLabel* after = this->*Lines[i].after.label;
        const QRect design = after->designGeometry();
        after->setDesignGeometry({QPoint(afterLefts[i], design.top()), design.size()});
    }
    for (std::size_t i = 0; i < linesInPlay; ++i) {
        (this->*Answers[i].right)->setVisible(true);
        (this->*Answers[i].wrong)->setVisible(true);
    }
    if (!afterLefts.empty())
        drawTiles();
}

QString StageB::questionText(std::int32_t question)
{
    const GapAnswer& answer = Answers.at(std::size_t(question - 1));
    const auto line
        = std::ranges::find(Lines, answer.gap, [](const SentenceLine& row) { return row.gap.label; });
    const auto tile = std::ranges::find(Tiles, answer.right, &Tile::edit);
    if (line == Lines.end() || tile == Tiles.end())
        return {};
    // The line's texts stand apart on the page; in a line of text a mark
    // that follows the gap ("!", ", dass") follows it without a space.
    const QString after = line->after.caption.trimmed().toString();
    const bool mark = !after.isEmpty() && QStringView(u",.;:!?").contains(after.front());
    return (line->before.caption.trimmed().toString() + u" ["_s + tile->text.toString()
        + (mark ? u"]"_s : u"] "_s) + after)
        .trimmed();
}
