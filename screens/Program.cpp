// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Certificate.h"
#include "CheckpointA.h"
#include "CheckpointB.h"
#include "CheckpointC.h"
#include "CheckpointD.h"
#include "DictationCheckpoint.h"
#include "DictationPage.h"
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
#include "WordPractice.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "exercises/SetLayout.h"
#include "results/RunKeeper.h"
#include "results/WordBox.h"
#include "results/WordKeeper.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

Program::Program(Services services, Building building, Offer offer)
    : desk(std::move(services))
    , words(std::move(offer.words))
    , building(building)
{
    // Before the first screen, so that every one gets its speaker button.
    if (offer.readAloud)
        desk.readPagesAloud();
    if (offer.set)
        useSet(*offer.set);
    const bool wordsDue = words && !words->due().empty();
    screens.title = create<Title>(offer.set ? offer.set->title : QString(), wordsDue);
    if (words) {
        screens.wordPractice = new WordPractice(*this);
        // Told from the event loop, between handlers, as the results' are.
        words->failed = [this](const QString& text) { desk.ShowError(text); };
        hookWords();
    }
    desk.setMainScreen(*screens.title);
    if (!offer.choice.empty()) {
        choice = SetChoice::offered;
        screens.chooser = new SetChooser(*this, std::move(offer.choice));
    }
    // The end of the program ends the run for its results, with the name
    // as typed for the certificate.
    desk.OnEnd = [this] { session.end(); };
    // The practice's voice, and the voice that reads the pages aloud, are
    // prepared while the pupil reads the title (the voice lists its voices
    // for about a second); a press before then is spoken once it is ready.
    const auto prepareVoice = [this, wordsDue] {
        if (desk.readsPagesAloud())
            desk.speech();
        if (wordsDue)
            screens.wordPractice->prepareVoice();
    };
    if (building == Building::titleFirst) {
        desk.ShowScreen(*screens.title);
        // Where a set is yet to be chosen, its screens are built once it is.
        desk.buildAfterFirstPaint([this, prepareVoice] {
            prepareVoice();
            if (choice != SetChoice::offered && !roadBuilt())
                buildRoad();
        });
    } else if (choice != SetChoice::offered) {
        prepareVoice();
        buildRoad();
    } else {
        prepareVoice();
        desk.ShowScreen(*screens.title);
    }
}

// A set's pages draw their orders from the session's random numbers,
// different in each run.
void Program::useSet(const ExerciseSet& set)
{
    session.play(playedExercise(set));
    session.random.Randomize();
    content = set;
    layout = SetLayout::layoutOf(set, session.random);
}

// In the order of the road; the title screen is shown again once the
// others exist: a screen visible at creation may have covered it.
void Program::buildRoad()
{
    if (!content) {
        content = BuiltIn::exercise();
        layout = BuiltIn::layout();
    }
    const ExerciseSet& set = *content;
    session.sortMistakesBy(answerKeyOf(set));
    screens.stageB = create<StageB>(set.stage(Stage::B), layout.b);
    screens.instructions = create<Instructions>();
    screens.practice = create<Practice>(set.practice, layout.practice);
    screens.stageA = create<StageA>(set.stage(Stage::A), layout.a);
    screens.checkpointA = create<CheckpointA>(*screens.stageA);
    screens.checkpointB = create<CheckpointB>(*screens.stageB);
    screens.stageC = create<StageC>(set.stage(Stage::C), layout.c);
    screens.checkpointC = create<CheckpointC>(*screens.stageC);
    screens.stageD = create<StageD>(set.stage(Stage::D), layout.d);
    screens.checkpointD = create<CheckpointD>(*screens.stageD);
    if (set.dictation) {
        screens.dictation = create<DictationPage>(*set.dictation);
        screens.dictationCheckpoint = create<DictationCheckpoint>(*screens.dictation);
    }
    screens.result = create<Result>();
    screens.certificate
        = shown(new Certificate(desk, session, *screens.title, [this] { return keeper.get(); }));
    if (!session.name().isEmpty())
        screens.certificate->startWith(session.name());
    desk.ShowScreen(*screens.title);
    if (building == Building::titleFirst)
    // While the pupil reads the title.
    {
        std::vector<Screen*> ahead {screens.instructions, screens.practice, screens.stageA,
            screens.checkpointA, screens.stageB, screens.checkpointB, screens.stageC, screens.checkpointC,
            screens.stageD, screens.checkpointD, screens.result, screens.certificate};
        if (screens.dictation)
            ahead.insert(ahead.end() - 2, {screens.dictation, screens.dictationCheckpoint});
        desk.prepareAhead(ahead);
    }
}

// The screens are children of the desk and go with it.
Program::~Program() = default;

template <typename Form, typename... Given> Form* Program::create(Given&&... given)
{
    return shown(new Form(*this, std::forward<Given>(given)...));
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
    results = options;
    keeper = std::make_unique<RunKeeper>(options, session, desk.services);
    if (words)
        hookWords();
    // Shown as it is told: a failure's report comes from the event loop,
    // between handlers, never in the middle of a drop or an answer; once
    // the box is answered, the keeper is idle.
    keeper->failed = [this](const QString& text) { desk.ShowError(text); };
}

void Program::hookWords()
{
    session.answered = [this, before = std::move(session.answered)](const GivenAnswer& answer) {
        if (before)
            before(answer);
        if (answer.right || !content)
            return;
        // A dictated sentence's wrong and missing words, each as a word.
        if (answer.stage == Stage::Dictation) {
            for (const JudgedWord& judged : answer.words) {
                if (const std::optional<WordBox::DictatedWord> word = WordBox::dictatedWord(judged))
                    words->wrongInRun(word->key, word->written);
            }
            return;
        }
        const std::optional<SetStage>& stage = content->stage(answer.stage);
        if (!stage || answer.question < 1 || std::size_t(answer.question) > stage->items.size())
            return;
        const SetItem& item = stage->items[std::size_t(answer.question - 1)];
        // A das/dass question is its sentence; the other stages ask words.
        if (answer.stage == Stage::A)
            words->wrongInRun({item.right(), item.before, item.after}, answer.response);
        else
            words->wrongInRun({item.right()}, answer.response);
    };
}

// The options of the built-in practice question carry their letters
// ("a) Interesse", "b )Interese"), which are no part of the word.
static QString withoutOptionLetter(const QString& form)
{
    static const QRegularExpression letter(u"^\\s*[a-z]\\s*\\)\\s*"_s);
    return QString(form).remove(letter);
}

void Program::practiceChosen(const QString& form)
{
    if (!words || !content || !content->practice)
        return;
    const SetItem& item = *content->practice;
    if (form != item.right())
        words->wrongInRun(
            {withoutOptionLetter(item.right()), item.before, item.after}, withoutOptionLetter(form));
}

void Program::practiseWords()
{
    if (!words)
        return;
    std::vector<BoxWord> due = words->due();
    if (due.empty())
        return;
    PracticeRun& run = practices.emplace_back(PracticeRun {std::make_unique<Session>(RunKind::WordPractice)});
    if (results) {
        run.keeper = std::make_unique<RunKeeper>(
            *results, *run.session, desk.services, keeper ? keeper->store() : nullptr);
        run.keeper->failed = [this](const QString& text) { desk.ShowError(text); };
    }
    run.session->begin();
    desk.ShowScreen(*screens.wordPractice);
    screens.wordPractice->practise(std::move(due));
}

void Program::wordsPractised()
{
    desk.CloseScreen(*screens.wordPractice);
    screens.title->offerWords(!words->due().empty());
}

void Program::finishPractices(std::chrono::milliseconds grace)
{
    for (const PracticeRun& run : practices) {
        if (run.keeper)
            run.keeper->finish(grace);
    }
}

void Program::goOnFromTitle()
{
    if (choice == SetChoice::offered) {
        desk.ShowScreen(*screens.chooser);
        return;
    }
    if (name == NameBeforeRun::asked) {
        desk.ShowScreen(*screens.nameEntry);
        return;
    }
    beginRun();
}

void Program::beginRun()
{
    session.begin();
    desk.ShowScreen(*screens.instructions);
    // A clock that is on already keeps its rhythm and its count.
    screens.title->startClock();
}

void Program::chose(const ExerciseSet& set)
{
    if (choice != SetChoice::offered)
        return;
    choice = SetChoice::made;
    useSet(set);
    screens.title->nameSet(set.title);
    // Before the first paint of a title-first start the rest of it has not
    // run: its screens are built here, from the set.
    if (!roadBuilt())
        buildRoad();
    desk.CloseScreen(*screens.chooser);
    goOnFromTitle();
}

void Program::askNameBeforeRun()
{
    if (name != NameBeforeRun::none)
        return;
    name = NameBeforeRun::asked;
    screens.nameEntry = new NameEntry(*this);
}

void Program::named(const QString& typed)
{
    if (name != NameBeforeRun::asked)
        return;
    name = NameBeforeRun::given;
    session.nameTyped(typed);
    if (!typed.isEmpty() && screens.certificate)
        screens.certificate->startWith(typed);
    desk.CloseScreen(*screens.nameEntry);
    goOnFromTitle();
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
    beginPassOn(screen);
}

Screen& Program::screenAfter(Stage passed)
{
    const std::optional<Stage> next = session.rules().playedAfter(passed);
    return next ? stage(*next) : result();
}

void Program::beginPassOn(Screen& shown)
{
    if (&shown == screens.stageB)
        screens.stageB->passBegins();
    if (&shown == screens.stageD)
        screens.stageD->focusFirstField();
    if (screens.dictation && &shown == screens.dictation)
        screens.dictation->passBegins();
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
    const std::array<Screen*, AllStages.size()> stages {
        screens.stageA, screens.stageB, screens.stageC, screens.stageD, screens.dictation};
    return *stages[std::size_t(stage)];
}

Screen& Program::checkpoint(Stage stage) const
{
    const std::array<Screen*, AllStages.size()> checkpoints {screens.checkpointA, screens.checkpointB,
        screens.checkpointC, screens.checkpointD, screens.dictationCheckpoint};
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
