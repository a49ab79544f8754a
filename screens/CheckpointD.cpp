// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckpointD.h"

#include "Program.h"
#include "StageD.h"
#include "exercises/ReadAloud.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

// Ends Stage D by the session's verdict, with three ways out: to the result screen, to a further
// stage whose pass is begun here, or back to Stage D. Only the way to the result screen leaves the
// points standing.
CheckpointD::CheckpointD(Program& program, StageD& stage)
    : Screen(program.desk, {.background = 16771538})
    , program(program)
    , stage(stage)
{
    Label1 = addLabel({.left = 144,
        .top = 232,
        .caption = u"Nun mal sehen, ob wir fertig sind oder die letzte Aufgabe nochmals machen müssen...."_s,
        .font = {.height = -16, .bold = true, .colour = clRed},
        .colour = 16771538});
    Button1 = addButton(
        {.left = 288, .top = 312, .width = 153, .height = 41, .caption = u"weiter ......"_s, .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
    SpokenText = [this] { return ReadAloud::page({Label1->caption()}); };
}

void CheckpointD::Button1Click()
{
    Session& session = program.session;
    if (session.judgePass(Stage::D)) {
        // Passed: on the result screen the points stay as they are; a set's
        // dictation begins its own.
        Screen& next = program.screenAfter(Stage::D);
        program.desk.ShowScreen(next);
        program.desk.CloseScreen(*this);
        // Compares addresses, not contents: next counts as the result screen only if it is the
        // very object that program.result() returns.
        if (&next != &program.result()) {
            session.Score = 0;
            program.beginPassOn(next);
        }
        return;
    }
    program.desk.ShowScreen(stage);
    program.beginPassOn(stage);
    program.desk.CloseScreen(*this);
    session.Score = 0;
    // Only a repeat gets here, and the points are already 0 when the stage restarts.
    stage.restart();
}
