// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationCheckpoint.h"

#include "DictationPage.h"
#include "Program.h"
#include "exercises/ReadAloud.h"

using namespace Qt::Literals::StringLiterals;

// Chooses after the dictation between the result screen and another round of it. A pass keeps its
// points for the result screen, while a repeat clears them before the page is set up again.
DictationCheckpoint::DictationCheckpoint(Program& program, DictationPage& stage)
    : Screen(program.desk, {.background = 16771538})
    , program(program)
    , stage(stage)
{
    Label1 = addLabel({.left = 144,
        .top = 232,
        .caption = u"Nun mal sehen, ob wir fertig sind oder das Diktat nochmals schreiben müssen...."_s,
        .font = {.height = -16, .bold = true, .colour = clRed},
        .colour = 16771538});
    Button1 = addButton(
        {.left = 288, .top = 312, .width = 153, .height = 41, .caption = u"weiter ......"_s, .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
    SpokenText = [this] { return ReadAloud::page({Label1->caption()}); };
}

void DictationCheckpoint::Button1Click()
{
    Session& session = program.session;
    // The count is read before a new pass can begin, because the page's passBegins sets it back to
    // 0.
    if (session.judgePass(Stage::Dictation, stage.notPlayed())) {
        program.desk.ShowScreen(program.screenAfter(Stage::Dictation));
        program.desk.CloseScreen(*this);
        return;
    }
    program.desk.ShowScreen(stage);
    session.Score = 0;
    // restart writes the current Score into the page's points field, so the reset has to come
    // first.
    stage.restart();
    program.beginPassOn(stage);
    program.desk.CloseScreen(*this);
}
