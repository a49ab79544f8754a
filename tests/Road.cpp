// SPDX-License-Identifier: GPL-3.0-or-later
#include "Road.h"

#include "Invariants.h"
#include "Reference.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

// Walks a pupil's session from start to checkpoint, handing the program a recorded printer, a
// silent beep and a clock that moves only when a stage ticks it. The stages are played in order, A
// to D, since each needs its own screen on top and leaves by its checkpoint's Button1. expectOnTop
// guards the steps between screens, and a false result ends the stage at once, so callers can
// chain the calls with &&.
Road::Road(std::function<void(std::chrono::nanoseconds)> handlerTimed, Building building, Offer offer,
    std::function<std::unique_ptr<Speech>()> openSpeech)
    : program(
        [&] {
            // This runs while `program` is being initialised and reaches into `recorder` and
            // `clock`; both must stay declared before `program` in Road, or they would be used
            // before they exist.
            Services services {
                .beep = [] {},
                .defaultPrinter = [this] { return recorder.printer(); },
                .startTimer = clock.supply(),
                .handlerTimed = std::move(handlerTimed),
            };
            // Set only when given, so that an empty function does not replace the default Services
            // brings.
            if (openSpeech)
                services.openSpeech = std::move(openSpeech);
            return services;
        }(),
        building, std::move(offer))
{
    // The title screen's first paint brings the rest of a title-first start;
    // where sets are offered, the choice brings them.
    if (pupil.start() && !program.offersChoice()
        && !QTest::qWaitFor([this] { return findScreen<Certificate>(program) != nullptr; }))
        failStep(u"the screens after the title were not created after its first paint"_s);
}

bool Road::expectOnTop(const Screen* screen)
{
    if (program.desk.activeScreen() != screen) {
        return failStep(u"%1 is on top, not %2"_s.arg(
            screenName(program, program.desk.activeScreen()), screenName(program, screen)));
    }
    // Checked only once the right screen is on top; an empty text means that every invariant
    // checked holds, any other becomes the failure message.
    const QString broken = checkInvariants(program);
    return broken.isEmpty() || failStep(broken);
}

// Label3 always holds the right filler.
bool Road::throughIntroduction()
{
    pupil.click(findScreen<Title>(program)->Button1);
    if (!expectOnTop(findScreen<Instructions>(program)))
        return false;
    pupil.click(findScreen<Instructions>(program)->Button1);
    if (!expectOnTop(findScreen<Practice>(program)))
        return false;
    pupil.click(findScreen<Practice>(program)->Button1);
    return expectOnTop(findScreen<StageA>(program));
}

bool Road::stageA(int wrong)
{
    StageA& stage = *findScreen<StageA>(program);
    for (int sentence = 1; sentence <= 15; ++sentence) {
        // With `wrong` at 3, sentences 1 to 3 get Label4 and 4 to 15 get Label3. The clock ticks
        // after the last answer too, so 4 seconds each make 60 for the stage.
        pupil.click(sentence <= wrong ? stage.Label4 : stage.Label3);
        clock.tick(secondsPerAnswer);
    }
    // No button is pressed here: the fifteenth answer itself must bring the checkpoint.
    if (!expectOnTop(findScreen<CheckpointA>(program)))
        return false;
    pupil.click(findScreen<CheckpointA>(program)->Button1);
    return true;
}

// Each right tile onto its gap, or the wrong one for the first gaps.
bool Road::stageB(int wrong)
{
    StageB& stage = *findScreen<StageB>(program);
    int gap = 0;
    for (const reference::StageBGap& row : reference::StageBGaps) {
        // Tiles and gaps are pointers to members, applied to this program's StageB. `gap` is
        // raised before it is compared, so it counts from 1 like the other stages.
        pupil.drag(stage.*(++gap <= wrong ? row.wrong : row.right), stage.*row.gap);
        clock.tick(secondsPerAnswer);
    }
    // Unlike Stages A and C, this one is handed in by its button once the gaps are filled.
    pupil.click(stage.Button1);
    if (!expectOnTop(findScreen<CheckpointB>(program)))
        return false;
    pupil.click(findScreen<CheckpointB>(program)->Button1);
    return true;
}

// Label2 always holds the right form.
bool Road::stageC(int wrong)
{
    StageC& stage = *findScreen<StageC>(program);
    for (int word = 1; word <= 15; ++word) {
        pupil.click(word <= wrong ? stage.Label3 : stage.Label2);
        clock.tick(secondsPerAnswer);
    }
    if (!expectOnTop(findScreen<CheckpointC>(program)))
        return false;
    pupil.click(findScreen<CheckpointC>(program)->Button1);
    return true;
}

// The focus starts in field 1; each answer is left with TAB.
bool Road::stageD(int wrong)
{
    // The typing below names no field and relies on the focus, so a wrong start would shift every
    // answer.
    if (QApplication::focusWidget() != findScreen<StageD>(program)->Edit1)
        return failStep(u"Stage D does not start with the focus in field 1"_s);
    for (int field = 1; field <= 14; ++field) {
        // Fields count from 1, the reference table from 0: field 14 reads entry 13.
        if (!pupil.type(field <= wrong
                    ? u"falsch"_s
                    : QString::fromUtf16(reference::StageDFields[std::size_t(field - 1)].compared)))
            return false;
        // Field 14 is left with TAB as well, before the button is clicked.
        pupil.tab();
        clock.tick(secondsPerAnswer);
    }
    pupil.click(findScreen<StageD>(program)->Button1);
    if (!expectOnTop(findScreen<CheckpointD>(program)))
        return false;
    pupil.click(findScreen<CheckpointD>(program)->Button1);
    return true;
}
