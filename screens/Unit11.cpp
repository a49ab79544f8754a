// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit11.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit12.h"
#include "Unit9.h"

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr std::int32_t PassMark = 13;
}

TForm11::TForm11(Program& program)
    : Screen(program.desk, {.background = 16771538})
    , program(program)
{
    Label1 = addLabel({.left = 144,
        .top = 232,
        .caption = u"Nun mal sehen, ob wir fertig sind oder die letzte Aufgabe nochmals machen müssen...."_s,
        .font = {.height = -16, .bold = true, .colour = clRed},
        .colour = 16771538});
    Button1 = addButton(
        {.left = 288, .top = 312, .width = 153, .height = 41, .caption = u"weiter ......"_s, .tabOrder = 0});

    Button1->OnClick = [this] { Button1Click(); };
}

void TForm11::Button1Click()
{
    std::int32_t& score = program.Form1->Score;
    if (score >= PassMark) {
        // Passed: the points stay as they are.
        program.desk.ShowScreen(*program.Form12);
        program.desk.CloseScreen(*this);
        return;
    }
    TForm9& stage = *program.Form9;
    program.desk.ShowScreen(stage);
    program.desk.FocusField(*stage.Edit1);
    program.desk.CloseScreen(*this);
    for (TEdit* field : stage.answerFields())
        field->setText(u"  "_s);
    // Setting the text has left field 1 with nothing selected; select its
    // blank as TAB selects that of every other field, so that typing
    // replaces it.
    stage.Edit1->selectAll();
    score = 0;
    stage.Edit15->setText(IntToStr(score));
    for (TEdit* field : stage.answerFields())
        field->setReadOnly(false);
}
