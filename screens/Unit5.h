// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The checkpoint after Stage A: fourteen points or more lead on to Stage B,
// fewer run Stage A again from its first sentence.
class TForm5 : public Screen {
public:
    explicit TForm5(Program& program);

    TLabel* Label1;
    TImage* Image1; // the dancer
    TLabel* Label2;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
};
