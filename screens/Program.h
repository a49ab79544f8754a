// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the exercise program: the desk, the session (points, clock
// count, random numbers, every answer given), and the thirteen screens
// created in their fixed order. A screen shows and closes another by its
// role on the road (program.checkpoint(Stage::A), program.result()); the
// only entry points one screen calls on another are its own stage's, which
// a checkpoint is given when it is made (stage.showScore(),
// stage.restart()). None touches another's widgets.
//
// The road: title -> instructions -> practice -> stage A / checkpoint A ->
// stage B / checkpoint B -> stage C / checkpoint C -> stage D /
// checkpoint D -> result -> certificate. The title stays beneath all of
// them; closing it ends the run. Where sets are offered or the name is
// asked before the run, "beginnen" shows the set's choice, then the name
// screen, before the instructions.
#pragma once

#include "screenkit/Desk.h"
#include "session/Session.h"

#include <memory>
#include <optional>
#include <vector>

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
class SetChooser;
class NameEntry;
class RunKeeper;
class Screen;
struct ExerciseSet;
struct Destinations;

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
    void keepResults(const Destinations& options);
    // Plays a teacher's set instead of the built-in exercise: its questions
    // on the same screens, its stages in their order, its pass marks and
    // grade divisor. Before the first "beginnen"; a set the checker
    // refuses is never played.
    void play(const ExerciseSet& set);

    // The road where a set may leave out the practice question and stages:
    // after the instructions the practice question, else the first stage
    // the run plays; after a stage's checkpoint is passed the next stage it
    // plays, else the result screen.
    void showAfterInstructions();
    // Offers sets to choose from when "beginnen" is pressed, each one the
    // checker accepts; "beginnen" then first shows the choice.
    void offerSets(std::vector<ExerciseSet> sets);
    bool offersChoice() const;
    void showChoice();
    // The chosen set is played, and "beginnen" goes on as without a choice.
    void beginWith(const ExerciseSet& set);
    // Asks for the pupil's name before the run: "beginnen" then shows the
    // name screen once, after the choice of a set where one is offered.
    void askNameBeforeRun();
    bool asksName() const;
    void showNameEntry();
    // The name given before the run (empty when none was typed) is the
    // run's, the certificate's field starts with it, and "beginnen" goes on
    // as without the question.
    void beginAs(const QString& name);
    void showFirstStage();
    Screen& screenAfter(Stage passed);
    // What entering a screen of the road takes besides showing it: the
    // keyboard focus into Stage D's first field.
    void entered(Screen& screen);

    // The road's screens by role, for showing and closing them; once the
    // start-up has created them.
    Screen& title() const;
    Screen& instructions() const;
    Screen& stage(Stage stage) const;
    Screen& checkpoint(Stage stage) const;
    Screen& result() const;
    Screen& certificate() const;

    Desk desk;
    Session session;
    // Null unless results are kept.
    std::unique_ptr<RunKeeper> results;

    // A question's text with its right answer, from the stage's table.
    static QString questionText(Stage stage, std::int32_t question);

private:
    template <typename Form, typename... Given> Form* create(Given&... given);
    template <typename Form> Form* shown(Form* form);
    void createAfterTitle();
    void playOnScreens(const ExerciseSet& set);

    // Children of the desk, which deletes them.
    struct Screens {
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
        // Null unless sets are offered.
        SetChooser* chooser = nullptr;
        // Null unless the name is asked before the run.
        NameEntry* nameEntry = nullptr;
    } screens;

    // A set chosen before the start-up's second half created its screens.
    std::unique_ptr<ExerciseSet> setToPlay;
};
