#include "Road.h"

#include "Invariants.h"
#include "screens/Unit1.h"
#include "screens/Unit10.h"
#include "screens/Unit11.h"
#include "screens/Unit4.h"
#include "screens/Unit5.h"
#include "screens/Unit6.h"
#include "screens/Unit7.h"
#include "screens/Unit8.h"
#include "screens/Unit9.h"

#include <QApplication>
#include <QTest>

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

void Session::expectOnTop(const Screen* screen)
{
    QCOMPARE(program.desk.activeScreen(), screen);
    const QString broken = checkInvariants(program);
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
}

// Label3 always holds the right filler.
void Session::stageA(int wrong)
{
    TForm4& stage = *program.Form4;
    for (int sentence = 1; sentence <= 15; ++sentence)
        pupil.click(sentence <= wrong ? stage.Label4 : stage.Label3);
    expectOnTop(program.Form5);
    pupil.click(program.Form5->Button1);
}

// Each right tile onto its gap, or the wrong one for the first gaps.
void Session::stageB(int wrong)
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
    expectOnTop(program.Form7);
    pupil.click(program.Form7->Button1);
}

// Label2 always holds the right form.
void Session::stageC(int wrong)
{
    TForm8& stage = *program.Form8;
    for (int word = 1; word <= 15; ++word)
        pupil.click(word <= wrong ? stage.Label3 : stage.Label2);
    expectOnTop(program.Form10);
    pupil.click(program.Form10->Button1);
}

// The focus starts in field 1; each answer is left with TAB.
void Session::stageD(int wrong)
{
    QCOMPARE(QApplication::focusWidget(), program.Form9->Edit1);
    for (int field = 1; field <= 14; ++field) {
        pupil.type(field <= wrong ? u"falsch"_s : StageDAnswers[field - 1]);
        pupil.tab();
    }
    pupil.click(program.Form9->Button1);
    expectOnTop(program.Form11);
    pupil.click(program.Form11->Button1);
}
