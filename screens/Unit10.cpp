// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit10.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit8.h"
#include "Unit9.h"

using namespace Qt::Literals::StringLiterals;

// The label's own colour equals the screen's background, 8454143, so only its red text stands out.
TForm10::TForm10(Program& program)
    : Screen(program.desk, {.background = 8454143, .visibleAtCreation = true})
    , program(program)
{
    Label1 = addLabel({.left = 168,
        .top = 136,
        .height = 18,
        .caption = u"Geht es diesmal gleich weiter?"_s,
        .font = {.face = u"Arial"_s, .height = -16, .colour = clRed},
        .colour = 8454143});
    Button1 = addButton(
        {.left = 376, .top = 248, .width = 89, .height = 49, .caption = u"weiter"_s, .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
}

// Form10 passes judgement on the shared points: 13 or fewer bring Form8 back, 14 or more lead on
// to Form9. Either way the count ends at 0 for what follows.
void TForm10::Button1Click()
{
    // A reference, not a copy: setting it to 0 below clears the counter the other screens read.
    std::int32_t& score = program.Form1->Score;
    // Two tests one after the other: a repeat leaves Score at 0, so the
    // second never acts after the first.
    if (score <= 13) {
        program.desk.ShowScreen(*program.Form8);
        program.desk.CloseScreen(*this);
        score = 0;
    }
    if (score > 13) {
        program.desk.ShowScreen(*program.Form9);
        program.desk.CloseScreen(*this);
        score = 0;
        // Comes after this screen has closed, so that the pupil can type into Stage D's first
        // field at once.
        program.desk.FocusField(*program.Form9->Edit1);
    }
}
