// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageA.h"

#include "Program.h"
#include "exercises/ExerciseSet.h"
#include "exercises/PageGeometry.h"
#include "exercises/ReadAloud.h"
#include "exercises/SetLayout.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Tops of Label3, Label4, Label5 and Label6; all four stand at left 411.
using Tops = std::array<int, 4>;

constexpr Tops CreationLayout {322, 357, 394, 429};

// Row r - 1 holds the layout for Rotation r: the same four places, turned
// so that the right option stands 1st, 2nd, 3rd or 4th from the top.
constexpr std::array<Tops, 4> Layouts {{
    {296, 344, 392, 440},
    {344, 392, 440, 296},
    {392, 440, 296, 344},
    {440, 296, 344, 392},
}};

constexpr int OptionLeft = Page::StageAOptionLeft;

// A set's options take the drawn layouts' places from the top, as many as
// the sentence has, in an order drawn for each sentence.
constexpr Tops SetPlaces {296, 344, 392, 440};

constexpr std::array<ClickHandler<StageA>, 4> Options {{
    {&StageA::Label3, &StageA::Label3Click},
    {&StageA::Label4, &StageA::Label4Click},
    {&StageA::Label5, &StageA::Label5Click},
    {&StageA::Label6, &StageA::Label6Click},
}};

}

StageA::StageA(Program& program, const std::optional<SetStage>& content, const StageALayout& layout)
    : Screen(program.desk, {.background = 16771327})
    , program(program)
    , drawsPlaces(layout.options == Placement::drawn)
{
    const FontSpec large {.height = -19, .bold = true, .colour = clRed};
    const TColor optionColour = 16755455;
    Label2 = addLabel({.left = 40, .top = 32, .caption = u"bisher erreichte Punktzahl:"_s});
    Label1 = addLabel(
        {.left = Page::StageASentenceLeft, .top = 244, .height = 24, .font = large, .transparent = true});
    Label3 = addLabel(
        {.left = OptionLeft, .top = CreationLayout[0], .height = 24, .font = large, .colour = optionColour});
    Label4 = addLabel(
        {.left = OptionLeft, .top = CreationLayout[1], .height = 24, .font = large, .colour = optionColour});
    Label5 = addLabel(
        {.left = OptionLeft, .top = CreationLayout[2], .height = 24, .font = large, .colour = optionColour});
    Label6 = addLabel(
        {.left = OptionLeft, .top = CreationLayout[3], .height = 24, .font = large, .colour = optionColour});
    Edit1 = addEdit({.left = 128, .top = 48, .width = 41, .height = 21, .tabOrder = 1});
    Button1 = addButton({.tabOrder = 0, .visible = false});

    nameField(*Edit1, *Label2);

    OnShowHandler = [this] { FormShow(); };
    Button1->OnClick = [this] { Button1Click(); };
    bindOptions(*this, Options);
    declareQuestion(*Label1);
    SpokenText = [this] {
        if (QuestionIndex < 1 || QuestionIndex > std::int32_t(questions.size()))
            return QString();
        return ReadAloud::stageA(questions[std::size_t(QuestionIndex - 1)].item, optionTexts().mid(1));
    };

    if (content) {
        for (std::size_t i = 0; i < content->items.size(); ++i) {
            const SetItem& item = content->items[i];
            questions.push_back(
                {layout.sentences.value(qsizetype(i)), item.right(), item.forms.mid(1), item});
        }
    }
}

// Starts, or restarts, the stage. The options keep the layout they have.
void StageA::FormShow()
{
    QuestionIndex = 0;
    program.session.Score = 0;
    program.session.beginPass(Stage::A);
    program.desk.TriggerClick(*Button1);
}

// The next-question routine. It writes Score before a right answer's point
// is added, and after the fifteenth answer it leaves the captions on
// sentence 15 while the checkpoint comes up.
void StageA::Button1Click()
{
    ++QuestionIndex;
    showScore();
    const auto count = std::int32_t(questions.size());
    if (QuestionIndex >= 1 && QuestionIndex <= count) {
        const Question& row = questions[std::size_t(QuestionIndex - 1)];
        Label1->setCaption(row.text);
        Label3->setCaption(row.right);
        const std::array wrong {Label4, Label5, Label6};
        for (std::size_t i = 0; i < wrong.size(); ++i) {
            const bool offered = qsizetype(i) < row.wrong.size();
            wrong[i]->setCaption(offered ? row.wrong[qsizetype(i)] : QString());
            // Hidden only where a set offers fewer options.
            if (wrong[i]->isHidden() == offered)
                wrong[i]->setVisible(offered);
        }
        if (drawsPlaces) {
            const std::array options {Label3, Label4, Label5, Label6};
            const std::vector<int> order
                = SetLayout::drawnOrder(1 + int(row.wrong.size()), program.session.random);
            for (std::size_t i = 0; i < order.size(); ++i)
                options[i]->setTop(SetPlaces[std::size_t(order[i])]);
        }
    }
    if (QuestionIndex == count + 1) {
        program.desk.CloseScreen(*this);
        program.desk.ShowScreen(program.checkpoint(Stage::A));
    }
}

// On the fifteenth answer the checkpoint is already on top when the point
// is counted, so it still reaches Score before "weiter" can be pressed, and
// the new layout waits on the hidden screen for the next run.
void StageA::Label3Click()
{
    program.session.recordAnswer(Stage::A, QuestionIndex, Label3->caption(), true);
    program.desk.TriggerClick(*Button1);
    ++program.session.Score;
    if (drawsPlaces) {
        showScore();
        return; // the next sentence has drawn its own places
    }
    program.session.random.Randomize();
    Rotation = program.session.random.RandomBelow(4) + 1;
    const Tops& tops = Layouts[std::size_t(Rotation - 1)];
    Label3->setTop(tops[0]);
    Label4->setTop(tops[1]);
    Label5->setTop(tops[2]);
    Label6->setTop(tops[3]);
    showScore();
}

void StageA::Label4Click()
{
    wrongAnswer(*Label4);
}
void StageA::Label5Click()
{
    wrongAnswer(*Label5);
}
void StageA::Label6Click()
{
    wrongAnswer(*Label6);
}

void StageA::wrongAnswer(const TLabel& option)
{
    program.session.recordAnswer(Stage::A, QuestionIndex, option.caption(), false);
    program.desk.TriggerClick(*Button1);
    showScore();
}

// Edit1 is the score field.
void StageA::showScore()
{
    Edit1->setText(IntToStr(program.session.Score));
}
