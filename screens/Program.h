// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the exercise program: the desk, the session (points, clock
// count, random numbers, every answer given), and the thirteen screens
// created in their fixed order. Screens reach each other through it to
// show and close one another, and call each other's entry points
// (stageB->showScore(), stageD->restart()); none touches another's
// widgets.
//
// The road: title -> instructions -> practice -> stage A / checkpoint A ->
// stage B / checkpoint B -> stage C / checkpoint C -> stage D /
// checkpoint D -> result -> certificate. The title stays beneath all of
// them; closing it ends the run.
#pragma once

#include "screenkit/Desk.h"
#include "session/Session.h"

class Title;
class Instructions;
class Practice;
class StageA;
class CheckpointA;
class StageB;
class CheckpointB;
class StageC;
class CheckpointC;
class StageD;
class CheckpointD;
class Result;
class Certificate;

class Program {
public:
    explicit Program(Platform platform = Platform::system());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the desk full screen with the title screen on top.
    void start();

    Desk desk;
    Session session;

    Title* title = nullptr;
    Instructions* instructions = nullptr;
    Practice* practice = nullptr;
    StageA* stageA = nullptr;
    CheckpointA* checkpointA = nullptr;
    StageB* stageB = nullptr;
    CheckpointB* checkpointB = nullptr;
    StageC* stageC = nullptr;
    CheckpointC* checkpointC = nullptr;
    StageD* stageD = nullptr;
    CheckpointD* checkpointD = nullptr;
    Result* result = nullptr;
    Certificate* certificate = nullptr;

private:
    template <typename Form> Form* create();
};
