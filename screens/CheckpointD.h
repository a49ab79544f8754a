// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;
class StageD;

// The checkpoint after Stage D: a pass that reaches the pass mark leads to
// the result screen, any other sends the pupil through Stage D again with
// blank fields.
class CheckpointD : public Screen {
public:
    CheckpointD(Program& program, StageD& stage);

    TLabel* Label1;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
    StageD& stage;
};
