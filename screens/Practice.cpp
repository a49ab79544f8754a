// SPDX-License-Identifier: GPL-3.0-or-later
#include "Practice.h"

#include "Program.h"
#include "StageA.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::array<ClickHandler<Practice>, 5> Options {{
    {&Practice::Label4, &Practice::Label4Click},
    {&Practice::Label5, &Practice::Label5Click},
    {&Practice::Label6, &Practice::Label6Click},
    {&Practice::Label3, &Practice::Label3Click},
    {&Practice::Label8, &Practice::Label8Click},
}};

}

Practice::Practice(Program& program)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
{
    const FontSpec option {.height = -16, .bold = true, .colour = clRed};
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

    bindOptions(*this, Options);
    Button1->OnClick = [this] { Button1Click(); };
}

void Practice::Label4Click()
{
    program.desk.ShowMessage(u"sehr gut"_s);
}
void Practice::Label5Click()
{
    program.desk.ShowMessage(u"schnell gesprochen. Lautverdopplung!"_s);
}
void Practice::Label6Click()
{
    program.desk.ShowMessage(u"leider nicht richtig"_s);
}
void Practice::Label3Click()
{
    program.desk.ShowMessage(u"leider nicht richtig"_s);
}
void Practice::Label8Click()
{
    program.desk.ShowMessage(u"Leider falsch"_s);
}

void Practice::Button1Click()
{
    program.desk.CloseScreen(*this);
    program.desk.ShowScreen(*program.stageA);
}
