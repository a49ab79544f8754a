// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <cstdint>

class Program;

// The title screen. Its module also owns what the screens share: the points
// counter and the session clock's count.
class TForm1 : public Screen {
public:
    explicit TForm1(Program& program);

    TLabel* Label1;
    TLabel* Label2;
    TButton* Button1;
    TTimer* Timer1; // the session clock

    std::int32_t Score = 0;
    std::int32_t ElapsedSeconds = 0;

    void Button1Click();
    void Timer1Timer();

private:
    Program& program;
};
