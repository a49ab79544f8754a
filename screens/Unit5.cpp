// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit5.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit4.h"
#include "Unit6.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr std::int32_t PassMark = 14; // of 15: at most one wrong answer
}

TForm5::TForm5(Program& program)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
{
    const FontSpec arial {.face = u"Arial"_s, .height = -21, .colour = clRed};
    Label1 = addLabel({.left = 224,
        .top = 288,
        .height = 24,
        .caption = u"Nun mal sehen, ob du gut getanzt hast ....."_s,
        .font = arial});
    // Created after Label1, so the dancer's feet are painted over its top.
    Image1 = addImage({.left = 256,
        .top = 208,
        .width = 249,
        .height = 113,
        .picture = u":/pictures/dancer.svg"_s,
        .description = u"Eine tanzende Figur mit goldenem Haar und erhobenen Armen"_s});
    Label2 = addLabel({.left = 48,
        .top = 336,
        .height = 24,
        .caption = u".. oder den Durchgang nochmals machen musst ...."_s,
        .font = arial});
    Button1 = addButton({.left = 569,
        .top = 334,
        .width = 88,
        .height = 35,
        .caption = u"weiter"_s,
        .font = {.face = u"Arial"_s, .height = -16, .bold = true, .colour = clRed},
        .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
}

// Two tests one after the other: a repeat sets Score to 0 before the
// second test, so exactly one of them acts.
void TForm5::Button1Click()
{
    std::int32_t& score = program.Form1->Score;
    if (score < PassMark) {
        program.desk.ShowScreen(*program.Form4);
        program.desk.CloseScreen(*this);
        score = 0;
    }
    if (score >= PassMark) {
        program.desk.ShowScreen(*program.Form6);
        program.desk.CloseScreen(*this);
        score = 0;
    }
}
