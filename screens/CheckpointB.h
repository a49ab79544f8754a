// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;
class StageB;

// The checkpoint after Stage B: a pass that reaches the pass mark leads on
// to Stage C, any other sends the pupil through Stage B again with the
// points back at 0.
class CheckpointB : public Screen {
public:
    CheckpointB(Program& program, StageB& stage);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
    StageB& stage;
};
