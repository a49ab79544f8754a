// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

class Program;

// The title screen: "beginnen" leads on to the run (through the choice of
// a set and the name where those are asked) and starts its session clock.
// It stays beneath every other screen; closing it ends the program.
class Title : public Screen {
public:
    // The set's title, where a set is played, stands under the title's two
    // lines, in their look; the built-in exercise has no such line.
    // "meine Wörter üben" stands below "beginnen" where the pupil's box has
    // due words as the program starts.
    Title(Program& program, const QString& setTitle, bool offersWords = false);
    // After a practice of the pupil's words: offered while words are due.
    void offerWords(bool due);
    // Names the set chosen among several, once.
    void nameSet(const QString& setTitle);
    // The session clock runs from the run's first "beginnen" on.
    void startClock();

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3 = nullptr; // the set's title, where a set is played or chosen
    TButton* Button1;
    TButton* Button2 = nullptr; // "meine Wörter üben", where offered
    TTimer* Timer1; // the session clock

    void Button1Click();
    void Button2Click();
    void Timer1Timer();

private:
    Program& program;
};
