// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The checkpoint after Stage D: 13 points or more lead to the result
// screen, fewer send the pupil through Stage D again with blank fields.
class TForm11 : public Screen {
public:
    explicit TForm11(Program& program);

    TLabel* Label1;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
};
