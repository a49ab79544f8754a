// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The title screen: "beginnen" starts the run and its session clock. It
// stays beneath every other screen; closing it ends the program.
class Title : public Screen {
public:
    explicit Title(Program& program);
    // Names the set the run plays under the title's two lines, in their
    // look; the built-in exercise has no such line.
    void play(const QString& setTitle);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3 = nullptr; // the set's title, where a set is played
    TButton* Button1;
    TTimer* Timer1; // the session clock

    void Button1Click();
    void Timer1Timer();

private:
    Program& program;
};
