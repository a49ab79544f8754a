// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageA.h"

#include "Program.h"
#include "exercises/ExerciseSet.h"
#include "exercises/SetWidths.h"
#include "session/Rules.h"

#include <QRegularExpression>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Sentence {
    QStringView text; // the gap is marked by two to four dots
    QStringView right; // Label3
    std::array<QStringView, 3> wrong; // Label4, Label5, Label6
};

constexpr std::array<Sentence, 15> Sentences {{
    {u"... jeder Schultag so langweilig verläuft, ist schrecklich.", u"Dass", {u"Das", u"dass", u"das"}},
    {u"... meinten wir beide jedenfalls.", u"Das", {u"Dass", u"das", u"dass"}},
    {u"Dieses Schicksal .... wollten wir mal korrigieren.", u", das", {u"das", u"dass", u", daß"}},
    {u"Wir sprachen uns mit Kilvan ab .. ist unser Kleinster.", u", das", {u"das", u", dass", u"dass"}},
    {u"Er war mit dem Gaunerstückchen .. wir vorhatten völlig einverstanden", u", das",
        {u"das", u", dass", u", daß"}},
    {u"Aber wie bekamen wir es hin .. die anderen nichts merkten?.", u", dass", {u", das", u"das", u"dass"}},
    {u"Wir warteten darauf ... alle auf den Hof gingen.", u", dass", {u", das", u"das", u"dass"}},
    {u"Kilvan sperrten wir in den Schrank. Ob ihm .. Atmen Probleme machen würde?!", u"das",
        {u", das", u"dass", u"daß"}},
    {u"Wir sollten eine Inhaltsangabe von einem Stück machen .. wir nicht gelesen hatten.", u", das",
        {u"das", u"dass", u", dass"}},
    {u"...Kilvan zu den Zuverlässigsten gehörte hatten wir total vergessen.", u"Dass",
        {u"Das", u"dass", u"das"}},
    {u"Da bemerkte Frau Morlitz schon .. er fehlte.", u", dass", {u"dass", u", das", u", daß"}},
    {u"Als Kilvan mitbekam .. sich draußen nichts regte, schob er einen Zettel durch den Türschlitz.",
        u", dass", {u"dass", u", das", u", daß"}},
    {u"Als Frau Morlitz .. als Erste bemerkte, musste sie lachen.", u"das", {u"dass", u", das", u", dass"}},
    {u"Sie fragte uns, wer .. gewesen sei.", u"das", {u"dass", u", das", u", dass"}},
    {u".. hatte uns gerade noch gefehlt!", u"Das", {u"Dass", u"das", u"dass"}},
}};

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

constexpr int OptionLeft = 411;

// A set's options take the drawn layouts' places from the top, as many as
// the sentence has, in an order drawn for each sentence.
constexpr Tops SetPlaces {296, 344, 392, 440};

static_assert(std::int32_t(Sentences.size()) == ruleOf(Stage::A).questions);

constexpr std::array<ClickHandler<StageA>, 4> Options {{
    {&StageA::Label3, &StageA::Label3Click},
    {&StageA::Label4, &StageA::Label4Click},
    {&StageA::Label5, &StageA::Label5Click},
    {&StageA::Label6, &StageA::Label6Click},
}};

}

StageA::StageA(Program& program)
    : Screen(program.desk, {.background = 16771327})
    , program(program)
{
    const FontSpec large {.height = -19, .bold = true, .colour = clRed};
    const TColor optionColour = 16755455;
    Label2 = addLabel({.left = 40, .top = 32, .caption = u"bisher erreichte Punktzahl:"_s});
    Label1 = addLabel({.left = 101, .top = 244, .height = 24, .font = large, .transparent = true});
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

    for (const Sentence& row : Sentences) {
        questions.push_back({row.text.toString(), row.right.toString(), {}});
        for (QStringView wrong : row.wrong)
            questions.back().wrong << wrong.toString();
    }
}

void StageA::play(const SetStage& part)
{
    questions.clear();
    for (const SetItem& item : part.items)
        questions.push_back({item.withDots(), item.right(), item.forms.mid(1)});
    drawsPlaces = true;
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

QString StageA::questionText(std::int32_t question)
{
    const Sentence& sentence = Sentences.at(std::size_t(question - 1));
    // The gap is the first run of two or more dots.
    QString text = sentence.text.toString();
    const QRegularExpressionMatch gap = QRegularExpression(u"\\.{2,}"_s).match(text);
    if (gap.hasMatch())
        text.replace(gap.capturedStart(), gap.capturedLength(), u"[%1]"_s.arg(sentence.right));
    return text;
}
