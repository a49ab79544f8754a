// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The checkpoint after Stage B: 13 or more points lead on to Stage C, fewer
// send the pupil through Stage B again with the score back at 0.
class TForm7 : public Screen {
public:
    explicit TForm7(Program& program);

    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
};
