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

#include <memory>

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
class Results;
struct ResultsOptions;

// How start-up creates the screens: all of them before the desk is shown,
// or the title screen alone first, the others just after its first paint,
// in the same order and with the same on-show handlers (the program's own
// start: the pupil sees the title sooner).
enum class Building { allFirst, titleFirst };

class Program {
public:
    explicit Program(Platform platform = Platform::system(), Building building = Building::allFirst);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the desk full screen with the title screen on top.
    void start();

    // Keeps the run's results from now on where the options say: in a
    // folder, in a learning record store, or both. A failure to write into
    // the folder is told in an error box once the handler under way is done.
    void keepResults(const ResultsOptions& options);
    // The end of the run for its results: the name typed for the
    // certificate is final. Only the first call counts.
    void endRun();

    Desk desk;
    Session session;
    // Null unless results are kept.
    std::unique_ptr<Results> results;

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

    // A question's text with its right answer, from the stage's table.
    static QString questionText(Stage stage, std::int32_t question);

private:
    template <typename Form> Form* create();
    void createAfterTitle();
};
