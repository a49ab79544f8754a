// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit7.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit6.h"
#include "Unit8.h"

using namespace Qt::Literals::StringLiterals;

TForm7::TForm7(Program& program)
    : Screen(program.desk, {.background = 16771538})
    , program(program)
{
    const FontSpec heading {.face = u"Arial"_s, .height = -19, .colour = clRed};
    Image1 = addImage({.left = 528,
        .top = 184,
        .width = 217,
        .height = 289,
        .picture = u":/pictures/dinosaur.svg"_s,
        .description = u"Ein aufrechter Dinosaurier mit gefletschten Zähnen"_s,
        .stretch = true});
    // Lies partly over the picture and covers it with the screen colour.
    Label1 = addLabel({.left = 392,
        .top = 192,
        .height = 22,
        .caption = u"Die zweite Stufe ist geschafft"_s,
        .font = heading});
    Label2 = addLabel({.left = 128,
        .top = 240,
        .height = 22,
        .caption = u"Jetzt aber schnell weiter, bevor er zuschlägt ....."_s,
        .font = heading});
    Label3 = addLabel({.left = 176,
        .top = 304,
        .height = 20,
        .caption = u"Nochmals oder geht es weiter?"_s,
        .font = {.height = -16, .colour = clRed}});
    Button1 = addButton({.left = 752,
        .top = 488,
        .width = 81,
        .height = 49,
        .caption = u"weiter"_s,
        .font = {.face = u"Arial"_s, .height = -16, .bold = true},
        .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
}

// Both branches are tested in turn, the second on the Score the first has
// left: a repeat sets it to 0, so one click never takes both.
void TForm7::Button1Click()
{
    auto& score = program.Form1->Score;
    if (score <= 12) {
        program.desk.CloseScreen(*this);
        // Stage B was hidden by its "weiter", so its FormShow runs here and
        // writes the old score, which is overwritten at once.
        program.desk.ShowScreen(*program.Form6);
        score = 0;
        program.Form6->edit7->setText(IntToStr(score));
    }
    if (score > 12) {
        program.desk.CloseScreen(*this);
        program.desk.ShowScreen(*program.Form8);
        score = 0;
        program.Form6->edit7->setText(u"0"_s);
    }
}
