// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckpointB.h"

#include "Program.h"
#include "StageB.h"
#include "exercises/ReadAloud.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

// Lets the session's verdict on the pass choose, when "weiter" is pressed, between the screen the
// program puts after Stage B and Stage B itself. The verdict is taken first, and the points are
// cleared only once the next screen is shown; both outcomes then run through the same steps.
CheckpointB::CheckpointB(Program& program, StageB& stage)
    : Screen(program.desk, {.background = 16771538})
    , program(program)
    , stage(stage)
{
    const FontSpec heading {.face = u"Arial"_s, .height = -19, .colour = clRed};
    // Created before the labels, so that they are painted over it: the picture spans 528 to 745
    // across and 184 to 473 down, and Label1 starts at 392 across and 192 down, running into it.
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
    SpokenText = [this] {
        return ReadAloud::page({Label1->caption(), Label2->caption(), Label3->caption()});
    };
}

// Stage B was hidden by its "weiter", so on a repeat its FormShow runs and
// shows the old points, which are overwritten at once.
void CheckpointB::Button1Click()
{
    Session& session = program.session;
    const bool passed = session.judgePass(Stage::B);
    // The members program and stage are still read below, so closing has to leave this object
    // alive.
    program.desk.CloseScreen(*this);
    Screen& next = passed ? program.screenAfter(Stage::B) : stage;
    program.desk.ShowScreen(next);
    session.Score = 0;
    // Runs after a pass too, and has to follow the reset to show 0.
    stage.showScore();
    program.beginPassOn(next);
}
