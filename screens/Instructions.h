// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The instructions: three sentences and "weiter".
class Instructions : public Screen {
public:
    explicit Instructions(Program& program);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TButton* Button1;

    void Button1Click();

private:
    Program& program;
};
