// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;
class StageC;

// The checkpoint after Stage C: "weiter" runs the stage again below its
// pass mark, otherwise moves on to Stage D with the focus in its first
// field.
// It has no on-show handler, so it acts the same whether it was hidden or
// lay visible beneath the other screens since start-up.
class CheckpointC : public Screen {
public:
    CheckpointC(Program& program, StageC& stage);

    TLabel* Label1;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
    StageC& stage;
};
