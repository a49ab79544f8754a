// SPDX-License-Identifier: GPL-3.0-or-later
#include "Road.h"

#include "Invariants.h"
#include "screens/Unit1.h"
#include "screens/Unit10.h"
#include "screens/Unit11.h"
#include "screens/Unit12.h"
#include "screens/Unit13.h"
#include "screens/Unit2.h"
#include "screens/Unit3.h"
#include "screens/Unit4.h"
#include "screens/Unit5.h"
#include "screens/Unit6.h"
#include "screens/Unit7.h"
#include "screens/Unit8.h"
#include "screens/Unit9.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

const QStringList StageDAnswers {u"Ära"_s, u"Konflikte"_s, u"Relativität"_s, u"Fantasie"_s, u"Revolution"_s,
    u"Erosion"_s, u"Realität"_s, u"Rentabilität"_s, u"Konzentration"_s, u"Region"_s, u"Investition"_s,
    u"Ökonomie"_s, u"Ökologie"_s, u"Theorie"_s};

Session::Session(std::function<void(std::chrono::nanoseconds)> handlerTimed)
    : program(Platform {
        .beep = [] {},
        .defaultPrinter = [this] { return recorder.printer(); },
        .timerAvailable = [] { return true; },
        .handlerTimed = std::move(handlerTimed),
    })
{
    pupil.start();
}

namespace {

QString nameOf(const Program& program, const Screen* screen)
{
    const std::array<const Screen*, 13> screens {program.Form1, program.Form2, program.Form3, program.Form4,
        program.Form5, program.Form6, program.Form7, program.Form8, program.Form9, program.Form10,
        program.Form11, program.Form12, program.Form13};
    const auto found = std::find(screens.begin(), screens.end(), screen);
    return found == screens.end() ? u"no screen"_s : u"Form%1"_s.arg(found - screens.begin() + 1);
}

}

bool Session::expectOnTop(const Screen* screen)
{
    if (program.desk.activeScreen() != screen) {
        return failStep(u"%1 is on top, not %2"_s.arg(
            nameOf(program, program.desk.activeScreen()), nameOf(program, screen)));
    }
    const QString broken = checkInvariants(program);
    return broken.isEmpty() || failStep(broken);
}

// Label3 always holds the right filler.
bool Session::stageA(int wrong)
{
    TForm4& stage = *program.Form4;
    for (int sentence = 1; sentence <= 15; ++sentence)
        pupil.click(sentence <= wrong ? stage.Label4 : stage.Label3);
    if (!expectOnTop(program.Form5))
        return false;
    pupil.click(program.Form5->Button1);
    return true;
}

// Each right tile onto its gap, or the wrong one for the first gaps.
bool Session::stageB(int wrong)
{
    TForm6& stage = *program.Form6;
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
    for (const auto& [right, wrongTile, label] : gaps)
        pupil.drag(++gap <= wrong ? wrongTile : right, label);
    pupil.click(stage.Button1);
    if (!expectOnTop(program.Form7))
        return false;
    pupil.click(program.Form7->Button1);
    return true;
}

// Label2 always holds the right form.
bool Session::stageC(int wrong)
{
    TForm8& stage = *program.Form8;
    for (int word = 1; word <= 15; ++word)
        pupil.click(word <= wrong ? stage.Label3 : stage.Label2);
    if (!expectOnTop(program.Form10))
        return false;
    pupil.click(program.Form10->Button1);
    return true;
}

// The focus starts in field 1; each answer is left with TAB.
bool Session::stageD(int wrong)
{
    if (QApplication::focusWidget() != program.Form9->Edit1)
        return failStep(u"Stage D does not start with the focus in field 1"_s);
    for (int field = 1; field <= 14; ++field) {
        if (!pupil.type(field <= wrong ? u"falsch"_s : StageDAnswers[field - 1]))
            return false;
        pupil.tab();
    }
    pupil.click(program.Form9->Button1);
    if (!expectOnTop(program.Form11))
        return false;
    pupil.click(program.Form11->Button1);
    return true;
}
