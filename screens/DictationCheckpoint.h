// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;
class DictationPage;

// The checkpoint after the dictation: a pass that reaches the pass mark
// (lowered by the sentences that could not be played) leads to the result
// screen, any other sends the pupil through the dictation again.
class DictationCheckpoint : public Screen {
public:
    DictationCheckpoint(Program& program, DictationPage& stage);

    TLabel* Label1;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
    DictationPage& stage;
};
