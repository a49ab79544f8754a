// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's session driven stage by stage with real events: the road the
// road test, the memory check and the handler benchmark all walk.
#pragma once

#include "Helpers.h"
#include "PrintRecorder.h"
#include "Pupil.h"

#include <QStringList>

class Screen;

struct Road {
    PrintRecorder recorder;
    // The session clock's timer: the road ticks it itself, so the seconds
    // the session counts do not hang on how fast the machine is.
    ManualTimers clock;
    Program program;
    Pupil pupil {program};

    // `openSpeech` in place of the machine's voice, where given.
    explicit Road(std::function<void(std::chrono::nanoseconds)> handlerTimed = {},
        Building building = Building::allFirst, Offer offer = {},
        std::function<std::unique_ptr<Speech>()> openSpeech = {});

    // Whether the screen is on top and the invariants hold; when not, the
    // running test fails here (QtTest) and the result is false.
    bool expectOnTop(const Screen* screen);
    // The clock's ticks after each answer of a stage.
    int secondsPerAnswer = 4;

    // "beginnen", then "weiter" on the instructions and on the practice
    // question: Stage A on top, the session clock running.
    bool throughIntroduction();
    // Each stage answered with the first `wrong` answers wrong, then its
    // checkpoint's "weiter"; false, the test failed, when a step went wrong.
    bool stageA(int wrong);
    bool stageB(int wrong);
    bool stageC(int wrong);
    bool stageD(int wrong);
};
