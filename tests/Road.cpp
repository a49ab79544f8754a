// SPDX-License-Identifier: GPL-3.0-or-later
#include "Road.h"

#include "Invariants.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

const QStringList StageDAnswers {u"Ära"_s, u"Konflikte"_s, u"Relativität"_s, u"Fantasie"_s, u"Revolution"_s,
    u"Erosion"_s, u"Realität"_s, u"Rentabilität"_s, u"Konzentration"_s, u"Region"_s, u"Investition"_s,
    u"Ökonomie"_s, u"Ökologie"_s, u"Theorie"_s};

Road::Road(std::function<void(std::chrono::nanoseconds)> handlerTimed)
    : program(Platform {
        .beep = [] {},
        .defaultPrinter = [this] { return recorder.printer(); },
        .startTimer = clock.supply(),
        .handlerTimed = std::move(handlerTimed),
    })
{
    pupil.start();
}

bool Road::expectOnTop(const Screen* screen)
{
    if (program.desk.activeScreen() != screen) {
        return failStep(u"%1 is on top, not %2"_s.arg(
            screenName(program, program.desk.activeScreen()), screenName(program, screen)));
    }
    const QString broken = checkInvariants(program);
    return broken.isEmpty() || failStep(broken);
}

// Label3 always holds the right filler.
bool Road::stageA(int wrong)
{
    StageA& stage = *program.stageA;
    for (int sentence = 1; sentence <= 15; ++sentence) {
        pupil.click(sentence <= wrong ? stage.Label4 : stage.Label3);
        clock.tick(secondsPerAnswer);
    }
    if (!expectOnTop(program.checkpointA))
        return false;
    pupil.click(program.checkpointA->Button1);
    return true;
}

// Each right tile onto its gap, or the wrong one for the first gaps.
bool Road::stageB(int wrong)
{
    StageB& stage = *program.stageB;
    const std::array<std::tuple<TEdit*, TEdit*, TLabel*>, 14> gaps {{
        {stage.Edit1, stage.Edit2, stage.Label29},
        {stage.Edit3, stage.Edit4, stage.Label30},
        {stage.Edit5, stage.Edit6, stage.Label32},
        {stage.Edit8, stage.Edit9, stage.Label33},
        {stage.Edit10, stage.Edit11, stage.Label34},
        {stage.Edit12, stage.Edit13, stage.Label35},
        {stage.Edit14, stage.Edit15, stage.Label36},
        {stage.Edit32, stage.Edit33, stage.Label45},
        {stage.Edit30, stage.Edit31, stage.Label46},
        {stage.Edit18, stage.Edit19, stage.Label39},
        {stage.Edit20, stage.Edit21, stage.Label40},
        {stage.Edit22, stage.Edit23, stage.Label41},
        {stage.Edit24, stage.Edit25, stage.Label42},
        {stage.Edit26, stage.Edit27, stage.Label43},
    }};
    int gap = 0;
    for (const auto& [right, wrongTile, label] : gaps) {
        pupil.drag(++gap <= wrong ? wrongTile : right, label);
        clock.tick(secondsPerAnswer);
    }
    pupil.click(stage.Button1);
    if (!expectOnTop(program.checkpointB))
        return false;
    pupil.click(program.checkpointB->Button1);
    return true;
}

// Label2 always holds the right form.
bool Road::stageC(int wrong)
{
    StageC& stage = *program.stageC;
    for (int word = 1; word <= 15; ++word) {
        pupil.click(word <= wrong ? stage.Label3 : stage.Label2);
        clock.tick(secondsPerAnswer);
    }
    if (!expectOnTop(program.checkpointC))
        return false;
    pupil.click(program.checkpointC->Button1);
    return true;
}

// The focus starts in field 1; each answer is left with TAB.
bool Road::stageD(int wrong)
{
    if (QApplication::focusWidget() != program.stageD->Edit1)
        return failStep(u"Stage D does not start with the focus in field 1"_s);
    for (int field = 1; field <= 14; ++field) {
        if (!pupil.type(field <= wrong ? u"falsch"_s : StageDAnswers[field - 1]))
            return false;
        pupil.tab();
        clock.tick(secondsPerAnswer);
    }
    pupil.click(program.stageD->Button1);
    if (!expectOnTop(program.checkpointD))
        return false;
    pupil.click(program.checkpointD->Button1);
    return true;
}
