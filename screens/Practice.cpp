// SPDX-License-Identifier: GPL-3.0-or-later
#include "Practice.h"

#include "Program.h"
#include "exercises/ExerciseSet.h"
#include "exercises/PageGeometry.h"
#include "exercises/ReadAloud.h"
#include "exercises/SetLayout.h"
#include "platform/Fonts.h"

#include <QFontMetrics>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows one trial question with up to five forms and answers a click on a form with that form's
// own message. The constructor copies the forms and answers in content order; where the layout
// asks for drawn places, each showing deals them out anew over the bands. A band's place from the
// top is its index in this table, in options() and in answers, so the three must keep the same
// order. Clicks also report the form to Program, and "weiter" leads on to the first stage.
constexpr std::array<ClickHandler<Practice>, 5> Options {{
    {&Practice::Label4, &Practice::Label4Click},
    {&Practice::Label5, &Practice::Label5Click},
    {&Practice::Label6, &Practice::Label6Click},
    {&Practice::Label3, &Practice::Label3Click},
    {&Practice::Label8, &Practice::Label8Click},
}};

// Shared by the bands and by the measuring in drawOrder(); with a different font there, the
// computed width would not fit the captions.
const FontSpec OptionFont {.height = -16, .bold = true, .colour = clRed};

}

Practice::Practice(Program& program, const std::optional<SetItem>& question, const PracticeLayout& layout)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
{
    // The page is built even for an exercise without a practice question; both lists then stay
    // empty and all five bands are hidden.
    if (question) {
        forms = question->forms;
        formAnswers = layout.answers;
    }
    // Guards the index, since there may be fewer than five forms: with three, form(3) and form(4)
    // are empty and Label3 and Label8 stay invisible.
    const auto form
        = [this](std::size_t i) { return qsizetype(i) < forms.size() ? forms[qsizetype(i)] : QString(); };
    const auto offered = [this](std::size_t i) { return qsizetype(i) < forms.size(); };
    const FontSpec& option = OptionFont;
    Label1 = addLabel({.left = 342,
        .top = 224,
        .width = 258,
        .height = 29,
        .caption = u"Zuerst eine Testfrage:"_s,
        .font = {.height = -24, .bold = true, .colour = clRed},
        .colour = 16770815,
        .transparent = true,
        .wordWrap = true});
    Label2 = addLabel({.left = Page::PracticeQuestionLeft,
        .top = 289,
        .caption = question ? (question->before + question->after).trimmed() : QString(),
        .font = {.face = u"Arial"_s, .height = -16, .bold = true, .colour = clRed},
        .colour = 16770815,
        .transparent = true});
    Label4 = addLabel({.left = Page::PracticeOptionLeft,
        .top = 340,
        .width = 179,
        .height = 20,
        .caption = form(0),
        .font = option,
        .colour = 16755455,
        .autoSize = false,
        .visible = offered(0)});
    Label5 = addLabel({.left = Page::PracticeOptionLeft,
        .top = 374,
        .height = 20,
        .caption = form(1),
        .font = option,
        .colour = 16755455,
        .visible = offered(1)});
    Label6 = addLabel({.left = Page::PracticeOptionLeft,
        .top = 408,
        .height = 20,
        .caption = form(2),
        .font = option,
        .colour = 16755455,
        .visible = offered(2)});
    // Takes the fifth form although it is created before Label3: it stands at 473, below Label3 at
    // 440.
    Label8 = addLabel({.left = Page::PracticeOptionLeft,
        .top = 473,
        .height = 20,
        .caption = form(4),
        .font = option,
        .colour = 16755455,
        .visible = offered(4)});
    Label3 = addLabel({.left = 392,
        .top = 440,
        .height = 20,
        .caption = form(3),
        .font = option,
        .colour = 16752639,
        .visible = offered(3)});
    Button1 = addButton({.left = 447,
        .top = 524,
        .width = 57,
        .height = 41,
        .caption = u"weiter"_s,
        .font = option,
        .tabOrder = 0});

    // value() gives an empty string past the end of the list, so a short list of answers is no
    // error.
    for (std::size_t i = 0; i < answers.size(); ++i)
        answers[i] = formAnswers.value(qsizetype(i));

    bindOptions(*this, Options);
    declareQuestion(*Label2);
    SpokenText = [this] {
        return ReadAloud::choice(ReadAloud::page({Label1->caption(), questionText()}), optionTexts().mid(1));
    };
    Button1->OnClick = [this] { Button1Click(); };
    if (layout.options == Placement::drawn)
        OnShowHandler = [this] { drawOrder(); };
}

// Every band is as wide as the widest form, so that neither the place nor
// the size of a band tells the right form.
void Practice::drawOrder()
{
    // Measured first, so that the self-sizing bands keep the width given.
    measureLabels();
    const auto labels = options();
    // Holds a form's index for each slot. There may be at most five forms, as labels and answers
    // have five entries each.
    const std::vector<int> order = SetLayout::drawnOrder(int(forms.size()), program.session.random);
    const QFontMetrics metrics(Fonts::resolve(OptionFont));
    int width = 0;
    for (const QString& form : forms)
        width = std::max(width, metrics.horizontalAdvance(form));
    // Caption and answer move together: if order is {2, 0, 1}, slot 0 shows forms[2] and
    // answers[0] becomes formAnswers[2]. The two source lists stay as they are, so the next
    // showing draws from content order again.
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        const int form = order[slot];
        labels[slot]->setCaption(forms[form]);
        answers[slot] = formAnswers.value(form);
        const QRect band = labels[slot]->designGeometry();
        labels[slot]->setDesignGeometry({band.topLeft(), QSize(width, band.height())});
    }
}

void Practice::Label4Click()
{
    // The caption is passed on as shown, because Program compares it with the right form to tell
    // whether the word goes into the pupil's box.
    program.practiceChosen(Label4->caption());
    program.desk.ShowMessage(answers[0]);
}
void Practice::Label5Click()
{
    program.practiceChosen(Label5->caption());
    program.desk.ShowMessage(answers[1]);
}
void Practice::Label6Click()
{
    program.practiceChosen(Label6->caption());
    program.desk.ShowMessage(answers[2]);
}
void Practice::Label3Click()
{
    program.practiceChosen(Label3->caption());
    program.desk.ShowMessage(answers[3]);
}
void Practice::Label8Click()
{
    program.practiceChosen(Label8->caption());
    program.desk.ShowMessage(answers[4]);
}

// Works without any form having been chosen, since nothing is counted here.
void Practice::Button1Click()
{
    program.desk.CloseScreen(*this);
    program.showFirstStage();
}
