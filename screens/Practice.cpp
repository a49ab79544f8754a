// SPDX-License-Identifier: GPL-3.0-or-later
#include "Practice.h"

#include "Program.h"
#include "exercises/ExerciseSet.h"
#include "screenkit/Fonts.h"

#include <QFontMetrics>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Asks one warm-up question and answers a click on an option with the message held at that
// option's position in answers. The constructor sets up a built-in question; play() overwrites its
// text, options and messages with another. This table, answers and the index in each handler must
// keep the same order, and no click changes the points.
constexpr std::array<ClickHandler<Practice>, 5> Options {{
    {&Practice::Label4, &Practice::Label4Click},
    {&Practice::Label5, &Practice::Label5Click},
    {&Practice::Label6, &Practice::Label6Click},
    {&Practice::Label3, &Practice::Label3Click},
    {&Practice::Label8, &Practice::Label8Click},
}};

// Also used by play() to measure a caption, so the width it computes fits the font the options are
// drawn in.
const FontSpec OptionFont {.height = -16, .bold = true, .colour = clRed};

}

Practice::Practice(Program& program)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
{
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
    Label2 = addLabel({.left = 342,
        .top = 289,
        .caption = u"Welche Schreibweise ist richtig?"_s,
        .font = {.face = u"Arial"_s, .height = -16, .bold = true, .colour = clRed},
        .colour = 16770815,
        .transparent = true});
    // With autoSize off the bar stays 179 wide whatever its caption, so play() has to widen it.
    Label4 = addLabel({.left = 390,
        .top = 340,
        .width = 179,
        .height = 20,
        .caption = u"a) Interesse"_s,
        .font = option,
        .colour = 16755455,
        .autoSize = false});
    Label5 = addLabel({.left = 390,
        .top = 374,
        .height = 20,
        .caption = u"b )Interese"_s,
        .font = option,
        .colour = 16755455});
    Label6 = addLabel({.left = 390,
        .top = 408,
        .height = 20,
        .caption = u"c) Interreße"_s,
        .font = option,
        .colour = 16755455});
    Label8 = addLabel({.left = 390,
        .top = 473,
        .height = 20,
        .caption = u"e) Innteresse"_s,
        .font = option,
        .colour = 16755455});
    Label3 = addLabel({.left = 392,
        .top = 440,
        .height = 20,
        .caption = u"d) Intteresse"_s,
        .font = option,
        .colour = 16752639});
    Button1 = addButton({.left = 447,
        .top = 524,
        .width = 57,
        .height = 41,
        .caption = u"weiter"_s,
        .font = option,
        .tabOrder = 0});

    answers = {u"sehr gut"_s, u"schnell gesprochen. Lautverdopplung!"_s, u"leider nicht richtig"_s,
        u"leider nicht richtig"_s, u"Leider falsch"_s};

    bindOptions(*this, Options);
    Button1->OnClick = [this] { Button1Click(); };
}

// Expects the right form first in question.forms, since index 0 gets the praise; forms beyond the
// number of labels are dropped.
void Practice::play(const SetItem& question)
{
    // The parts are joined without a separator, so a space between them must come from the parts
    // themselves.
    Label2->setCaption((question.before + question.after).trimmed());
    const auto labels = options();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // With three forms, the options at index 3 and 4 are emptied and hidden; a later question
        // with five shows them again.
        const bool offered = qsizetype(i) < question.forms.size();
        labels[i]->setCaption(offered ? question.forms[qsizetype(i)] : QString());
        labels[i]->setVisible(offered);
        answers[i] = i == 0 ? u"sehr gut"_s : u"leider nicht richtig"_s;
    }
    // The top option's bar has a fixed width; a longer form widens it.
    const QRect bar = Label4->designGeometry();
    // A caption measuring 200 needs 204, which adds 25 to a bar of 179; up to 175 the bar keeps
    // its width, as it is never narrowed.
    const int needed = QFontMetrics(Fonts::resolve(OptionFont)).horizontalAdvance(Label4->caption()) + 4;
    Label4->setDesignGeometry(bar.adjusted(0, 0, std::max(0, needed - bar.width()), 0));
}

void Practice::Label4Click()
{
    program.desk.ShowMessage(answers[0]);
}
void Practice::Label5Click()
{
    program.desk.ShowMessage(answers[1]);
}
void Practice::Label6Click()
{
    program.desk.ShowMessage(answers[2]);
}
// Label3 is the fourth option down the page, between Label6 and Label8, hence index 3.
void Practice::Label3Click()
{
    program.desk.ShowMessage(answers[3]);
}
void Practice::Label8Click()
{
    program.desk.ShowMessage(answers[4]);
}

// Works without an option having been clicked, as nothing here checks for an answer.
void Practice::Button1Click()
{
    program.desk.CloseScreen(*this);
    program.showFirstStage();
}
