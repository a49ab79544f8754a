// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageC.h"

#include "Program.h"
#include "exercises/ExerciseSet.h"
#include "exercises/PageGeometry.h"
#include "exercises/ReadAloud.h"
#include "exercises/SetLayout.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct TilePlace {
    int top;
    TColor colour;
};

// Where a right answer first puts the tiles Label2 to Label5.
constexpr std::array<TilePlace, 4> BaseLayout {
    {{200, clRed}, {280, clFuchsia}, {350, clYellow}, {430, clOlive}}};

struct Recolouring {
    int tile; // 0 to 3: Label2 to Label5
    TColor colour;
};

// What each drawn rotation then does to the base layout: new tops for
// Label2 to Label5, and in rotations 1 to 3 one tile takes another colour.
struct TileRotation {
    std::array<int, 4> tops;
    std::optional<Recolouring> recolouring;
};

constexpr std::array<TileRotation, 4> Rotations {{
    {{430, 200, 280, 350}, Recolouring {2, clRed}},
    {{350, 430, 200, 280}, Recolouring {0, clFuchsia}},
    {{350, 430, 200, 280}, Recolouring {0, clYellow}},
    {{280, 350, 430, 200}, std::nullopt},
}};

// A set's tiles take the places of the creation layout from the top, as
// many as the word has forms; the colour goes with the place, not the form.
constexpr std::array<TilePlace, 4> SetPlaces {
    {{200, clOlive}, {280, clYellow}, {360, clFuchsia}, {440, clRed}}};

constexpr std::array<ClickHandler<StageC>, 4> Options {{
    {&StageC::Label2, &StageC::Label2Click},
    {&StageC::Label3, &StageC::Label3Click},
    {&StageC::Label4, &StageC::Label4Click},
    {&StageC::Label5, &StageC::Label5Click},
}};

constexpr int TileLeft = Page::StageCTileLeft;
constexpr int TileWidth = Page::StageCTileWidth;
constexpr int TileHeight = Page::StageCTileHeight;

}

StageC::StageC(Program& program, const std::optional<SetStage>& content, const StageCLayout& layout)
    : Screen(program.desk, {.background = 14017279})
    , program(program)
    , drawsPlaces(layout.tiles == Placement::drawn)
{
    const FontSpec arial {.face = u"Arial"_s, .height = -16};
    // Until the first right answer the tiles keep this creation layout.
    const auto tile = [&](int top, TColor colour) {
        return addLabel({.left = TileLeft,
            .top = top,
            .width = TileWidth,
            .height = TileHeight,
            .font = arial,
            .colour = colour,
            .autoSize = false,
            .centreVertically = true});
    };
    Label1 = addLabel({.left = 128,
        .top = 48,
        .height = 18,
        .caption = u"Es ist immer nur eine Möglichkeit richtig!"_s,
        .font = arial});
    Label2 = tile(200, clOlive);
    Label3 = tile(440, clRed);
    Label4 = tile(280, clYellow);
    Label5 = tile(360, clFuchsia);
    Label6 = addLabel({.left = 16, .top = 8, .caption = u"Punkte"_s});
    Edit1 = addEdit({.left = 24, .top = 32, .width = 49, .height = 21, .tabOrder = 1});
    Button1 = addButton({.tabOrder = 0, .visible = false});

    nameField(*Edit1, *Label6);

    OnShowHandler = [this] { FormShow(); };
    Button1->OnClick = [this] { Button1Click(); };
    bindOptions(*this, Options);
    declareQuestion(*Label1);
    SpokenText = [this] { return ReadAloud::stageC(questionText(), optionTexts().mid(1)); };

    if (content) {
        for (const SetItem& item : content->items)
            words.push_back(item.forms);
    }
}

void StageC::FormShow()
{
    QuestionIndex = 0;
    program.session.Score = 0;
    program.session.beginPass(Stage::C);
    program.desk.TriggerClick(*Button1);
}

void StageC::Button1Click()
{
    ++QuestionIndex;
    showScore();
    // Past the last word the captions stay, so the hidden screen keeps it.
    const auto count = std::int32_t(words.size());
    if (QuestionIndex >= 1 && QuestionIndex <= count) {
        const QStringList& forms = words[std::size_t(QuestionIndex - 1)];
        const auto labels = tiles();
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const bool offered = qsizetype(i) < forms.size();
            labels[i]->setCaption(offered ? forms[qsizetype(i)] : QString());
            // Hidden only where a set offers fewer forms.
            if (labels[i]->isHidden() == offered)
                labels[i]->setVisible(offered);
        }
        if (drawsPlaces) {
            const std::vector<int> order = SetLayout::drawnOrder(int(forms.size()), program.session.random);
            for (std::size_t i = 0; i < order.size(); ++i) {
                const TilePlace& place = SetPlaces[std::size_t(order[i])];
                labels[i]->setTop(place.top);
                labels[i]->setColour(place.colour);
            }
        }
    }
    if (QuestionIndex == count + 1) {
        program.desk.CloseScreen(*this);
        program.desk.ShowScreen(program.checkpoint(Stage::C));
    }
}

void StageC::Label2Click()
{
    program.session.recordAnswer(Stage::C, QuestionIndex, Label2->caption(), true);
    // On the fifteenth answer the routine already raises the checkpoint;
    // the point and the new layout still land before "weiter" can be pressed.
    program.desk.TriggerClick(*Button1);
    ++program.session.Score;
    if (drawsPlaces) {
        showScore();
        return; // the next word has drawn its own places
    }

    const auto labels = tiles();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i]->setTop(BaseLayout[i].top);
        labels[i]->setColour(BaseLayout[i].colour);
    }

    program.session.random.Randomize();
    Rotation = program.session.random.RandomBelow(4) + 1;

    const TileRotation& rotation = Rotations[Rotation - 1];
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setTop(rotation.tops[i]);
    if (rotation.recolouring)
        labels[rotation.recolouring->tile]->setColour(rotation.recolouring->colour);

    showScore();
}

void StageC::Label3Click()
{
    wrongAnswer(*Label3);
}

void StageC::Label4Click()
{
    wrongAnswer(*Label4);
}

void StageC::Label5Click()
{
    wrongAnswer(*Label5);
}

void StageC::wrongAnswer(const TLabel& tile)
{
    program.session.recordAnswer(Stage::C, QuestionIndex, tile.caption(), false);
    // The routine's write of the unchanged score is the only display update.
    program.desk.TriggerClick(*Button1);
}

// Edit1 is the score field.
void StageC::showScore()
{
    Edit1->setText(IntToStr(program.session.Score));
}
