// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;
class StageA;

// The checkpoint after Stage A: a pass that reaches the pass mark leads on
// to Stage B, any other runs Stage A again from its first sentence.
class CheckpointA : public Screen {
public:
    CheckpointA(Program& program, StageA& stage);

    TLabel* Label1;
    TImage* Image1; // the dancer
    TLabel* Label2;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
    StageA& stage;
};
