// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// Where a school asks for the name before the run (several pupils sharing
// one account), "beginnen" first shows this page in the title screen's
// look: the pupil types a name and goes on with "weiter" or Enter, and the
// road goes on as from "beginnen". An empty name is asked for once
// more, then let go: a pupil who cannot type one still gets to the
// exercise, and the run still names its account.
class NameEntry : public Screen {
public:
    explicit NameEntry(Program& program);

    TLabel* Label1; // the question
    TEdit* Edit1; // the name
    TLabel* Label2; // what an empty name is told
    TButton* Button1; // "weiter"

    void Button1Click();

private:
    Program& program;
};
