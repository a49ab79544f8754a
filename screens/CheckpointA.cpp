// SPDX-License-Identifier: GPL-3.0-or-later
#include "CheckpointA.h"

#include "Program.h"
#include "StageA.h"
#include "exercises/ReadAloud.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

CheckpointA::CheckpointA(Program& program, StageA& stage)
    : Screen(program.desk, {.background = 16765695})
    , program(program)
    , stage(stage)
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
    SpokenText = [this] { return ReadAloud::page({Label1->caption(), Label2->caption()}); };
}

// Stage A restarts itself when shown again; Stage B shows the points of
// this pass until they are reset here.
void CheckpointA::Button1Click()
{
    Session& session = program.session;
    Screen& next = session.judgePass(Stage::A) ? program.screenAfter(Stage::A) : stage;
    program.desk.ShowScreen(next);
    program.desk.CloseScreen(*this);
    session.Score = 0;
    program.beginPassOn(next);
}
