// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckpointC.h"

#include "Program.h"
#include "StageC.h"
#include "exercises/ReadAloud.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

// Asks the session, when its one button is pressed, whether the pass at Stage C is enough, and
// swaps itself for Stage C again or for the screen that follows. On both ways the points are
// cleared only after the verdict and the change of screens.
CheckpointC::CheckpointC(Program& program, StageC& stage)
    : Screen(program.desk, {.background = 8454143, .visibleAtCreation = true})
    , program(program)
    , stage(stage)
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
    SpokenText = [this] { return ReadAloud::page({Label1->caption()}); };
}

void CheckpointC::Button1Click()
{
    Session& session = program.session;
    if (!session.judgePass(Stage::C)) {
        program.desk.ShowScreen(stage);
        program.desk.CloseScreen(*this);
        session.Score = 0;
        return;
    }
    Screen& next = program.screenAfter(Stage::C);
    program.desk.ShowScreen(next);
    program.desk.CloseScreen(*this);
    session.Score = 0;
    // Comes after the reset, so the next pass begins with 0 points; a repeat has already returned
    // above.
    program.beginPassOn(next);
}
