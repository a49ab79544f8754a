// SPDX-License-Identifier: GPL-3.0-or-later
#include "Instructions.h"

#include "Practice.h"
#include "Program.h"
#include "exercises/ReadAloud.h"

using namespace Qt::Literals::StringLiterals;

// Puts up three fixed sentences and one button, and hands the pupil on along the road. The labels
// stand in another order than their numbers, Label2 at 280 above Label1 at 320 and Label3 at 360,
// so the text to be read aloud lists them by place.
Instructions::Instructions(Program& program)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
{
    const FontSpec sentence {.height = -24, .colour = clRed};
    Label1 = addLabel({.left = 163,
        .top = 320,
        .caption = u"Bei Auswahlantworten ist immer nur eine Lösung richtig"_s,
        .font = sentence});
    Label2 = addLabel({.left = 232,
        .top = 280,
        .height = 29,
        .caption = u"Bei einigen Aufgaben musst du anklicken"_s,
        .font = sentence});
    Label3 = addLabel({.left = 51,
        .top = 360,
        .caption = u"An der angezeigten Punktzahl erkennst du, ob die Antwort richtig ist oder falsch"_s,
        .font = sentence});
    Button1 = addButton(
        {.left = 440, .top = 440, .width = 97, .height = 33, .caption = u"weiter"_s, .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
    // From the top down.
    SpokenText = [this] {
        return ReadAloud::page({Label2->caption(), Label1->caption(), Label3->caption()});
    };
}

void Instructions::Button1Click()
{
    // Program decides what follows: the practice question if the exercise has one, otherwise the
    // first stage played.
    program.desk.CloseScreen(*this);
    program.showAfterInstructions();
}
