// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "screenkit/Screen.h"

#include <vector>

class Program;

// Where a folder of sets is offered, "beginnen" first shows their titles
// in the title screen's look; a click, a tap or Enter on one plays that
// set, and the road goes on as from "beginnen".
class SetChooser : public Screen {
public:
    // At most this many titles fit the page; the rest are not offered.
    static constexpr std::size_t MostSets = 14;

    SetChooser(Program& program, std::vector<ExerciseSet> sets);

    TLabel* Label1; // the question
    std::vector<TLabel*> titles; // one for each set, in the sets' order

    // The program plays the set; a second click changes nothing.
    void TitleClick(std::size_t set);

private:
    Program& program;
    std::vector<ExerciseSet> sets;
};
