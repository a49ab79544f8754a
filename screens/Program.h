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
// checkpoint D -> a set's dictation / its checkpoint -> result ->
// certificate. The title stays beneath all of
// them; closing it ends the run. Where sets are offered or the name is
// asked before the run, "beginnen" shows the set's choice, then the name
// screen, before the instructions. The screens after the title are built
// once from what the run plays: at start-up, or where sets are offered,
// once one is chosen.
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "results/Destinations.h"
#include "results/RunKeeper.h"
#include "screenkit/Desk.h"
#include "session/Session.h"

#include <chrono>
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
class DictationPage;
class DictationCheckpoint;
class Result;
class Certificate;
class SetChooser;
class NameEntry;
class RunKeeper;
class WordKeeper;
class WordPractice;
class Screen;
struct Destinations;

// How start-up creates the screens: all of them before the desk is shown,
// or the title screen alone first, the others just after its first paint,
// in the same order and with the same on-show handlers (the program's own
// start: the pupil sees the title sooner).
enum class Building { allFirst, titleFirst };

// What a run may play, settled before the program is made: the built-in
// exercise, a teacher's set, or a choice among sets that "beginnen" offers
// first. A set the checker refuses is never offered.
struct Offer {
    // Played instead of the built-in exercise: its questions on screens
    // built for it, its stages in their order, its pass marks and grade
    // divisor.
    std::optional<ExerciseSet> set = {};
    // At most SetChooser::MostSets are offered; the one chosen is played.
    std::vector<ExerciseSet> choice = {};
    // The pupil's box of words, where lernwoerter/ordner is set: every word
    // got wrong goes into it, and the title offers "meine Wörter üben"
    // while words are due.
    std::shared_ptr<WordKeeper> words = {};
    // Every page read aloud on request (a speaker button on each, and F9):
    // the setting uebung/vorlesen or a Nachteilsausgleich gives it.
    bool readAloud = false;
};

class Program {
public:
    explicit Program(
        Services services = Services::system(), Building building = Building::allFirst, Offer offer = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the desk full screen with the title screen on top.
    void start();

    // Keeps the run's results from now on where the options say: in a
    // folder, in a learning record store, or both. A failure to write into
    // the folder is told in an error box once the handler under way is done.
    void keepResults(const Destinations& options);

    // "meine Wörter üben": a practice of the due words, then back to the
    // title, which offers it again while words are due. Where results are
    // kept, each practice is recorded as one of its own kind, in a file of
    // its own beside the runs', its words sent to the record store.
    void practiseWords();
    void wordsPractised();
    // The practice under way, which its page reports each word to; the
    // last one once it has ended; null before the first.
    Session* practice() const { return practices.empty() ? nullptr : practices.back().session.get(); }
    // At the end of the program: waits at most `grace` for the practices'
    // files, before the run's keeper finishes the store they share.
    void finishPractices(std::chrono::milliseconds grace);
    // The practice question's form chosen (nothing is counted there): a
    // wrong one goes into the pupil's box.
    void practiceChosen(const QString& form);

    // Where "beginnen" leads before the run: the choice of a set while one
    // is offered and none chosen, then the name screen while the name is
    // asked and not given, then the run itself: the session begins, its
    // clock runs and the instructions come up. Each step goes on from here,
    // never through the title's handler.
    void goOnFromTitle();
    // The choice among sets, where one is offered.
    enum class SetChoice { none, offered, made };
    SetChoice setChoice() const { return choice; }
    bool offersChoice() const { return choice == SetChoice::offered; }
    // The pupil chose the set: the road's screens are built for it, and the
    // road goes on. A second choice changes nothing.
    void chose(const ExerciseSet& set);
    // Asks for the pupil's name before the run: "beginnen" then shows the
    // name screen once, after the choice of a set where one is offered.
    void askNameBeforeRun();
    bool asksName() const { return name == NameBeforeRun::asked; }
    // The name given before the run (empty when none was typed) is the
    // run's, the certificate's field starts with it, and the road goes on.
    // A second answer changes nothing.
    void named(const QString& typed);

    // The road where a set may leave out the practice question and stages:
    // after the instructions the practice question, else the first stage
    // the run plays; after a stage's checkpoint is passed the next stage it
    // plays, else the result screen.
    void showAfterInstructions();
    void showFirstStage();
    Screen& screenAfter(Stage passed);
    // What a stage's page takes as each of its passes begins, once it is
    // shown: Stage D's keyboard focus into its first field, a set's Stage B
    // its tiles drawn. Nothing for the other screens.
    void beginPassOn(Screen& shown);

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
    // Keeps the run's results for a teacher; null unless they are kept.
    std::unique_ptr<RunKeeper> keeper;
    // The pupil's box of words; null unless it is kept.
    std::shared_ptr<WordKeeper> words;

private:
    template <typename Form, typename... Given> Form* create(Given&&... given);
    template <typename Form> Form* shown(Form* form);
    // The screens after the title, built once from what the run plays.
    void buildRoad();
    bool roadBuilt() const { return screens.certificate != nullptr; }
    void useSet(const ExerciseSet& set);
    void beginRun();
    // Every wrong answer of the run goes into the pupil's box, also where
    // results are kept, which take the session's hook first.
    void hookWords();

    // Where results are kept, once they are: each practice's keeper keeps
    // it there too.
    std::optional<Destinations> results;
    // Every practice of this start, each with its keeper where results are
    // kept. Kept to the program's end: letting a keeper go waits for its
    // files, which no handler may.
    struct PracticeRun {
        std::unique_ptr<Session> session;
        std::unique_ptr<RunKeeper> keeper = {}; // goes first
    };
    std::vector<PracticeRun> practices;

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
        // Null unless the set has a dictation.
        DictationPage* dictation = nullptr;
        DictationCheckpoint* dictationCheckpoint = nullptr;
        Result* result = nullptr;
        Certificate* certificate = nullptr;
        // Null unless sets are offered.
        SetChooser* chooser = nullptr;
        // Null unless the name is asked before the run.
        NameEntry* nameEntry = nullptr;
        // Null unless the pupil's box is kept.
        WordPractice* wordPractice = nullptr;
    } screens;

    const Building building;
    SetChoice choice = SetChoice::none;
    enum class NameBeforeRun { none, asked, given };
    NameBeforeRun name = NameBeforeRun::none;
    // What the road's screens are built from: the set given or chosen, with
    // its pages laid out by rule; the built-in exercise, placed by hand,
    // where none is (taken as the road is built, after a title-first
    // start's first paint).
    std::optional<ExerciseSet> content;
    ExerciseLayout layout;
};
