// A pupil's session driven stage by stage with real events: the road the
// road test, the memory check and the handler benchmark all walk.
#pragma once

#include "Pupil.h"
#include "screenkit/Printing.h"

class Screen;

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
