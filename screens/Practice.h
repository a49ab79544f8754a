// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The practice question: five spellings of "Interesse", each answering
// with a message box; nothing is counted.
class Practice : public Screen {
public:
    explicit Practice(Program& program);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label8;
    TLabel* Label3;
    TButton* Button1;

    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label3Click();
    void Label8Click();
    void Button1Click();

private:
    Program& program;
};
