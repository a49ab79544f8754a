// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit6.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit7.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// A fixed piece of a sentence. The pointer to member says which label of the form the constructor
// stores the new widget in, so one loop can build all the lines from the table.
struct LineText {
    TLabel* TForm6::*label;
    int left;
    QStringView caption;
};

// The gap between two pieces of a sentence. An open gap is a run of spaces, and its length differs
// between the first pass and a repeat: Label29 starts with 25 and comes back with 13.
struct LineGap {
    TLabel* TForm6::*label;
    int left;
    int spaces; // the blank of the first pass
    int repeatSpaces; // the blank "weiter" leaves for a repeat
    bool bold;
    TCursor cursor;
};

// One sentence of the page. Its three labels share the same top and are placed side by side by
// their own left values, so a longer text here needs the lefts after it checked too.
struct SentenceLine {
    int top;
    LineText before;
    LineGap gap;
    LineText after;
};

// Short names for the table's columns, so that a row shows its weight and cursor without a bare
// true or false.
constexpr bool Bold = true;
constexpr bool Regular = false;
constexpr TCursor Default = TCursor::crDefault;
constexpr TCursor HandPoint = TCursor::crHandPoint;
constexpr TCursor Drag = TCursor::crDrag;

// Texts that end in a space end in exactly one.
constexpr std::array<SentenceLine, 14> Lines {{
    {48, {&TForm6::Label2, 160, u"Ich kann "}, {&TForm6::Label29, 248, 25, 13, Bold, Default},
        {&TForm6::Label1, 384, u"gut Englisch."}},
    {80, {&TForm6::Label3, 160, u"Sie "}, {&TForm6::Label30, 208, 33, 13, Bold, Default},
        {&TForm6::Label4, 384, u"ihn bereits kurz vor Weihnachten."}},
    {112, {&TForm6::Label5, 160, u"Hat sie schon wieder ihren"},
        {&TForm6::Label32, 424, 59, 13, Bold, Default}, {&TForm6::Label6, 672, u"vergessen?"}},
    {144, {&TForm6::Label7, 160, u"Das ist"}, {&TForm6::Label33, 240, 61, 13, Bold, Default},
        {&TForm6::Label8, 504, u"schon das vierte Mal."}},
    {176, {&TForm6::Label9, 160, u"Sie hat wieder mal ein"}, {&TForm6::Label34, 376, 61, 13, Bold, Default},
        {&TForm6::Label10, 648, u"Kleid an."}},
    {208, {&TForm6::Label11, 160, u"Rein "}, {&TForm6::Label35, 248, 61, 13, Bold, Default},
        {&TForm6::Label12, 512, u"gesehen, geht es ihr wieder gut."}},
    {240, {&TForm6::Label13, 160, u"Du Frohnatur mit deinem"}, {&TForm6::Label36, 408, 61, 13, Bold, Default},
        {&TForm6::Label14, 680, u"!"}},
    {272, {&TForm6::Label15, 160, u"Im"}, {&TForm6::Label45, 272, 41, 13, Bold, HandPoint},
        {&TForm6::Label16, 488, u"liegt das Heil!"}},
    {304, {&TForm6::Label17, 152, u"Das kommt noch dazu, ich kann ihn "},
        {&TForm6::Label46, 520, 41, 13, Regular, HandPoint}, {&TForm6::Label18, 744, u"nicht leiden."}},
    {336, {&TForm6::Label19, 160, u"Wir haben"}, {&TForm6::Label39, 264, 61, 13, Bold, Default},
        {&TForm6::Label20, 536, u"ihn aus der Gruppe auszuschließen."}},
    {368, {&TForm6::Label21, 160, u"Wir finden das gar nicht"},
        {&TForm6::Label40, 408, 61, 13, Bold, Default}, {&TForm6::Label22, 688, u"!"}},
    {400, {&TForm6::Label23, 160, u"Zudem haben wir"}, {&TForm6::Label41, 328, 61, 13, Bold, Default},
        {&TForm6::Label24, 568, u", dass es anders nicht geht."}},
    {432, {&TForm6::Label25, 160, u"Wir haben uns Zeit gelassen, das war gar nicht "},
        {&TForm6::Label42, 624, 61, 13, Bold, Default}, {&TForm6::Label26, 832, u"!"}},
    {464, {&TForm6::Label27, 160, u"Wir treffen uns nicht privat, das ist rein"},
        {&TForm6::Label43, 528, 61, 12, Bold, Default}, {&TForm6::Label28, 736, u"!"}},
}};

// A word the pupil can drag. It is a TEdit, not a label, and that is the type GapDragOver tests
// for. Whether the word is right is not noted here but in Answers.
struct Tile {
    TEdit* TForm6::*edit;
    int left;
    int top;
    int width;
    QStringView text;
    TCursor cursor; // over the tile
    TCursor dragCursor; // while it is dragged over a gap
};

// Seven columns in two bands; each vertical pair is one gap's pair.
constexpr std::array<Tile, 28> Tiles {{
    {&TForm6::Edit1, 40, 544, 105, u"einigermaßen", HandPoint, HandPoint},
    {&TForm6::Edit2, 40, 584, 113, u"einigermassen", HandPoint, HandPoint},
    {&TForm6::Edit3, 176, 544, 113, u"verließ", HandPoint, HandPoint},
    {&TForm6::Edit4, 176, 576, 113, u"verlies", HandPoint, HandPoint},
    {&TForm6::Edit5, 312, 576, 113, u"Pass", HandPoint, Drag},
    {&TForm6::Edit6, 312, 544, 113, u"Paß", HandPoint, Drag},
    {&TForm6::Edit8, 448, 624, 113, u"gewiss", HandPoint, Drag},
    {&TForm6::Edit9, 448, 656, 113, u"gewiß", HandPoint, Drag},
    {&TForm6::Edit10, 576, 656, 113, u"hinreißendes", HandPoint, Drag},
    {&TForm6::Edit11, 576, 624, 113, u"hinreisendes", HandPoint, Drag},
    {&TForm6::Edit12, 312, 624, 113, u"äußerlich", HandPoint, Drag},
    {&TForm6::Edit13, 312, 656, 113, u"äuserlich", HandPoint, Drag},
    {&TForm6::Edit14, 576, 576, 113, u"Optimismus", Default, Drag},
    {&TForm6::Edit15, 576, 544, 113, u"Optimissmus", Default, Drag},
    {&TForm6::Edit18, 720, 544, 113, u"beschlossen", Drag, Drag},
    {&TForm6::Edit19, 720, 576, 113, u"beschloßen", Drag, Drag},
    {&TForm6::Edit20, 720, 624, 113, u"gefühllos", Drag, Drag},
    {&TForm6::Edit21, 720, 656, 113, u"gefühlloß", Drag, Drag},
    {&TForm6::Edit22, 176, 656, 113, u"festgestellt", Drag, Drag},
    {&TForm6::Edit23, 176, 624, 113, u"feßtgestellt", Drag, Drag},
    {&TForm6::Edit24, 40, 624, 113, u"hastig", Drag, Drag},
    {&TForm6::Edit25, 40, 656, 113, u"hasstig", Drag, Drag},
    {&TForm6::Edit26, 856, 544, 113, u"berufsmäßig", Drag, Drag},
    {&TForm6::Edit27, 856, 576, 113, u"berufsmäsig", Drag, Drag},
    {&TForm6::Edit30, 856, 656, 105, u"außerdem", Default, Drag},
    {&TForm6::Edit31, 856, 624, 105, u"auserdem", Default, Drag},
    {&TForm6::Edit32, 448, 544, 105, u"Pessimismus", Default, Drag},
    {&TForm6::Edit33, 448, 576, 97, u"Pesimismus", Default, Drag},
}};

}

// Stands outside the unnamed namespaces because GapDragDrop, a member of TForm6, takes it as a
// parameter; inside one it would be a different type from the one the class declares.
struct GapAnswer {
    TLabel* TForm6::*gap;
    TEdit* TForm6::*right;
    TEdit* TForm6::*wrong;
};

namespace {

// Which two tiles belong to which gap, the right one first. A new sentence needs a row here as
// well as in Lines and two in Tiles; without it the gap gets no drag handlers.
constexpr std::array<GapAnswer, 14> Answers {{
    {&TForm6::Label29, &TForm6::Edit1, &TForm6::Edit2},
    {&TForm6::Label30, &TForm6::Edit3, &TForm6::Edit4},
    {&TForm6::Label32, &TForm6::Edit5, &TForm6::Edit6},
    {&TForm6::Label33, &TForm6::Edit8, &TForm6::Edit9},
    {&TForm6::Label34, &TForm6::Edit10, &TForm6::Edit11},
    {&TForm6::Label35, &TForm6::Edit12, &TForm6::Edit13},
    {&TForm6::Label36, &TForm6::Edit14, &TForm6::Edit15},
    {&TForm6::Label45, &TForm6::Edit32, &TForm6::Edit33},
    {&TForm6::Label46, &TForm6::Edit30, &TForm6::Edit31},
    {&TForm6::Label39, &TForm6::Edit18, &TForm6::Edit19},
    {&TForm6::Label40, &TForm6::Edit20, &TForm6::Edit21},
    {&TForm6::Label41, &TForm6::Edit22, &TForm6::Edit23},
    {&TForm6::Label42, &TForm6::Edit24, &TForm6::Edit25},
    {&TForm6::Label43, &TForm6::Edit26, &TForm6::Edit27},
}};

// The caption of an unanswered gap, used both when the page is built and when it is made ready for
// a repeat.
QString blank(int spaces)
{
    return QString(spaces, u' ');
}

}

// Builds the page from the tables, then connects the handlers. The order matters: the later loops
// read the label and tile pointers that the earlier ones fill in.
TForm6::TForm6(Program& program)
    : Screen(program.desk, {.background = 13434854, .visibleAtCreation = true})
    , program(program)
{
    Label44 = addLabel({.left = 296,
        .top = 8,
        .height = 29,
        .caption = u"Ziehe die richtigen Wörter in die Lücken!"_s,
        .font = {.height = -24, .bold = true, .colour = clPurple}});
    Label31 = addLabel({.left = 16, .top = 24, .height = 13, .caption = u"Punkte"_s});
    // Blank until FormShow writes the points into it.
    edit7 = addEdit({.left = 56, .top = 24, .width = 97, .height = 21, .text = u" "_s});
    Button1 = addButton({.left = 904, .top = 256, .width = 75, .height = 25, .caption = u"weiter"_s});

    const FontSpec sentence {.face = u"Arial"_s, .height = -21, .colour = clRed};
    for (const SentenceLine& line : Lines) {
        this->*line.before.label = addLabel({.left = line.before.left,
            .top = line.top,
            .height = 24,
            .caption = line.before.caption.toString(),
            .font = sentence});
        // The gap has the tiles' background colour, typeface and height, so a word dropped into it
        // looks much like the tile it came from.
        this->*line.gap.label = addLabel({.left = line.gap.left,
            .top = line.top,
            .height = 19,
            .caption = blank(line.gap.spaces),
            .font = {.face = u"Arial"_s, .height = -16, .bold = line.gap.bold},
            .colour = 8421631,
            .cursor = line.gap.cursor});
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

    // Collected in the order of the sentences, top to bottom, and handed over whole; the local
    // list is not used again.
    std::vector<TLabel*> gaps;
    for (const SentenceLine& line : Lines)
        gaps.push_back(this->*line.gap.label);
    declareDropTargets(std::move(gaps));
    nameField(*edit7, *Label31);

    OnShowHandler = [this] { FormShow(); };
    for (const Tile& tile : Tiles) {
        TEdit* edit = this->*tile.edit;
        // The tile's pointer is captured by value, since the loop variable is gone by the time the
        // mouse is pressed.
        edit->OnMouseDown = [this, edit](TMouseButton button) { TileMouseDown(*edit, button); };
    }
    for (const GapAnswer& answer : Answers) {
        TLabel* gap = this->*answer.gap;
        gap->OnDragOver
            = [this](QWidget* source, QPoint, TDragState, bool& accept) { GapDragOver(source, accept); };
        // Captures a reference to the table row, not a copy. That holds because Answers lasts as
        // long as the program; a local table would leave the handler with a dangling reference.
        gap->OnDragDrop = [this, &answer](QWidget* source, QPoint) { GapDragDrop(answer, source); };
    }
    // Edit1 is the one tile given an end-of-drag handler here.
    Edit1->OnEndDrag = [this](QWidget* target) { Edit1EndDrag(target); };
    Button1->OnClick = [this] { Button1Click(); };
}

// Shows the shared count as it stands at that moment; from then on a right tile in GapDragDrop
// refreshes the field.
void TForm6::FormShow()
{
    edit7->setText(IntToStr(program.Form1->Score));
}

void TForm6::TileMouseDown(TEdit& tile, TMouseButton button)
{
    // Other buttons start no drag, so a right click leaves the tile where it is.
    if (button == TMouseButton::mbLeft)
        program.desk.BeginDrag(tile);
}

void TForm6::GapDragOver(QWidget* source, bool& accept)
{
    // Accepts any edit field, whether or not it belongs to this gap; GapDragDrop sorts out the
    // pairs. A null source or another kind of widget gives a null cast and is refused.
    accept = dynamic_cast<TEdit*>(source) != nullptr;
}

// The tile decides the point; the gap shows the tile's text as it stands,
// since tiles are ordinary fields the pupil may have typed into. Once a
// pair has answered its gap both tiles are gone, so each gap is answered
// at most once per pass.
void TForm6::GapDragDrop(const GapAnswer& answer, QWidget* source)
{
    TEdit* right = this->*answer.right;
    TEdit* wrong = this->*answer.wrong;
    if (source != right && source != wrong)
        return; // another pair's tile: accepted, but nothing changes
    (this->*answer.gap)->setCaption(static_cast<TEdit*>(source)->text());
    // Both tiles go, even after a wrong answer, so the pupil cannot try the other one. Dropping
    // "gewiß" on Label33 writes it there, hides it together with "gewiss" and leaves the points
    // alone.
    right->setVisible(false);
    wrong->setVisible(false);
    // A wrong tile costs nothing but the chance of the point, so one pass through the 14 gaps adds
    // at most 14.
    if (source == right) {
        ++program.Form1->Score;
        edit7->setText(IntToStr(program.Form1->Score));
    }
}

// A null target means that the drag ended without one; the beep tells the pupil so.
void TForm6::Edit1EndDrag(QWidget* target)
{
    // The platform's beep may be unset, and calling an empty function would throw, so it is tested
    // first.
    const auto& beep = program.desk.platform.beep;
    if (!target && beep)
        beep();
}

// Score and edit7 stay for the checkpoint to judge; the page is blanked at
// once so that it is ready should the checkpoint send the pupil back.
void TForm6::Button1Click()
{
    // The next screen is shown before this one closes; the clean-up below then works on a page
    // already left.
    program.desk.ShowScreen(*program.Form7);
    program.desk.CloseScreen(*this);
    for (const SentenceLine& line : Lines)
        (this->*line.gap.label)->setCaption(blank(line.gap.repeatSpaces));
    // Answered pairs were hidden by GapDragDrop. Without this their gaps would be blank again on a
    // repeat but have no tile left to fill them.
    for (const Tile& tile : Tiles)
        (this->*tile.edit)->setVisible(true);
}
