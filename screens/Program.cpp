// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Certificate.h"
#include "CheckpointA.h"
#include "CheckpointB.h"
#include "CheckpointC.h"
#include "CheckpointD.h"
#include "Instructions.h"
#include "NameEntry.h"
#include "Practice.h"
#include "Result.h"
#include "SetChooser.h"
#include "StageA.h"
#include "StageB.h"
#include "StageC.h"
#include "StageD.h"
#include "Title.h"
#include "exercises/SetFormat.h"
#include "results/RunKeeper.h"

#include <QTimer>

Program::Program(Platform platform, Building building)
    : desk(std::move(platform))
{
    screens.title = create<Title>();
    desk.setMainScreen(*screens.title);
    // The end of the program ends the run for its results, with the name
    // as typed for the certificate.
    desk.OnEnd = [this] { session.end(); };
    if (building == Building::titleFirst) {
        desk.ShowScreen(*screens.title);
        desk.buildAfterFirstPaint([this] {
            createAfterTitle();
            // In the order of the road, while the pupil reads the title.
            desk.prepareAhead({screens.instructions, screens.practice, screens.stageA, screens.checkpointA,
                screens.stageB, screens.checkpointB, screens.stageC, screens.checkpointC, screens.stageD,
                screens.checkpointD, screens.result, screens.certificate});
        });
    } else {
        createAfterTitle();
    }
}

// The title screen is shown again once the others exist: a screen visible at
// creation may have covered it.
void Program::createAfterTitle()
{
    screens.stageB = create<StageB>();
    screens.instructions = create<Instructions>();
    screens.practice = create<Practice>();
    screens.stageA = create<StageA>();
    screens.checkpointA = create<CheckpointA>(*screens.stageA);
    screens.checkpointB = create<CheckpointB>(*screens.stageB);
    screens.stageC = create<StageC>();
    screens.checkpointC = create<CheckpointC>(*screens.stageC);
    screens.stageD = create<StageD>();
    screens.checkpointD = create<CheckpointD>(*screens.stageD);
    screens.result = create<Result>();
    screens.certificate
        = shown(new Certificate(desk, session, *screens.title, [this] { return results.get(); }));
    desk.ShowScreen(*screens.title);
    if (setToPlay)
        playOnScreens(*std::exchange(setToPlay, nullptr));
}

// The screens are children of the desk and go with it.
Program::~Program() = default;

template <typename Form, typename... Given> Form* Program::create(Given&... given)
{
    return shown(new Form(*this, given...));
}

// A screen visible at creation is shown as the last step of its own
// creation, on-show handler included, before the next one exists.
template <typename Form> Form* Program::shown(Form* form)
{
    if (form->visibleAtCreation())
        desk.ShowScreen(*form);
    return form;
}

// The desk appears with the title screen on top: alone, in the program's
// own start, or with all thirteen screens created (the suites), so that the
// screens visible at creation do not show for a moment before it.
void Program::start()
{
    desk.showOnDisplay();
}

void Program::keepResults(const Destinations& options)
{
    results = std::make_unique<RunKeeper>(options, session, desk.platform);
    results->failed = [this](const QString& text) {
        // Not in the middle of a handler: a drop or an answer finishes
        // first. At the end of the program there is no later.
        if (desk.hasEnded())
            desk.ShowError(text);
        else
            QTimer::singleShot(0, &desk, [this, text] { desk.ShowError(text); });
    };
}

void Program::play(const ExerciseSet& set)
{
    session.play(playedExercise(set));
    // A set's pages draw their orders from here on, different in each run.
    session.random.Randomize();
    screens.title->play(set.title);
    if (screens.certificate)
        playOnScreens(set);
    else
        setToPlay = std::make_unique<ExerciseSet>(set);
}

void Program::playOnScreens(const ExerciseSet& set)
{
    if (set.practice)
        screens.practice->play(*set.practice);
    if (const auto& part = set.stage(Stage::A))
        screens.stageA->play(*part);
    if (const auto& part = set.stage(Stage::B))
        screens.stageB->play(*part);
    if (const auto& part = set.stage(Stage::C))
        screens.stageC->play(*part);
    if (const auto& part = set.stage(Stage::D))
        screens.stageD->play(*part);
}

void Program::offerSets(std::vector<ExerciseSet> sets)
{
    screens.chooser = new SetChooser(*this, std::move(sets));
}

bool Program::offersChoice() const
{
    return screens.chooser && !screens.chooser->chosen();
}

void Program::showChoice()
{
    desk.ShowScreen(*screens.chooser);
}

void Program::beginWith(const ExerciseSet& set)
{
    play(set);
    desk.CloseScreen(*screens.chooser);
    screens.title->Button1Click();
}

void Program::askNameBeforeRun()
{
    screens.nameEntry = new NameEntry(*this);
}

bool Program::asksName() const
{
    return screens.nameEntry && !screens.nameEntry->given();
}

void Program::showNameEntry()
{
    desk.ShowScreen(*screens.nameEntry);
}

void Program::beginAs(const QString& name)
{
    session.nameTyped(name);
    if (!name.isEmpty())
        screens.certificate->startWith(name);
    desk.CloseScreen(*screens.nameEntry);
    screens.title->Button1Click();
}

void Program::showAfterInstructions()
{
    // A set without a practice question goes straight to its first stage.
    if (session.exercise().practice)
        desk.ShowScreen(*screens.practice);
    else
        showFirstStage();
}

void Program::showFirstStage()
{
    const std::optional<Stage> first = session.rules().firstPlayed();
    Screen& screen = first ? stage(*first) : result();
    desk.ShowScreen(screen);
    entered(screen);
}

Screen& Program::screenAfter(Stage passed)
{
    const std::optional<Stage> next = session.rules().playedAfter(passed);
    return next ? stage(*next) : result();
}

void Program::entered(Screen& screen)
{
    if (&screen == screens.stageD)
        screens.stageD->focusFirstField();
}

Screen& Program::title() const
{
    return *screens.title;
}

Screen& Program::instructions() const
{
    return *screens.instructions;
}

Screen& Program::stage(Stage stage) const
{
    const std::array<Screen*, 4> stages {screens.stageA, screens.stageB, screens.stageC, screens.stageD};
    return *stages[std::size_t(stage)];
}

Screen& Program::checkpoint(Stage stage) const
{
    const std::array<Screen*, 4> checkpoints {
        screens.checkpointA, screens.checkpointB, screens.checkpointC, screens.checkpointD};
    return *checkpoints[std::size_t(stage)];
}

Screen& Program::result() const
{
    return *screens.result;
}

Screen& Program::certificate() const
{
    return *screens.certificate;
}

QString Program::questionText(Stage stage, std::int32_t question)
{
    if (question < 1 || question > ruleOf(stage).questions)
        return {};
    switch (stage) {
    case Stage::A:
        return StageA::questionText(question);
    case Stage::B:
        return StageB::questionText(question);
    case Stage::C:
        return StageC::questionText(question);
    case Stage::D:
        return StageD::questionText(question);
    }
    return {};
}
