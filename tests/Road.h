// A pupil's session driven stage by stage with real events: the road the
// road test, the memory check and the handler benchmark all walk.
#pragma once

#include "PrintRecorder.h"
#include "Pupil.h"

#include <QStringList>

class Screen;

// What a pupil types into Stage D's fields 1 to 14 to answer them right.
extern const QStringList StageDAnswers;

struct Session {
    PrintRecorder recorder;
    Program program;
    Pupil pupil {program};

    explicit Session(std::function<void(std::chrono::nanoseconds)> handlerTimed = {});

    // Asserts (QtTest) that the screen is on top and the invariants hold.
    void expectOnTop(const Screen* screen);
    // Each stage answered with the first `wrong` answers wrong, then its
    // checkpoint's "weiter".
    void stageA(int wrong);
    void stageB(int wrong);
    void stageC(int wrong);
    void stageD(int wrong);
};
