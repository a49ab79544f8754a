// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"

#include "Pupil.h"
#include "platform/Fonts.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Program.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <algorithm>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

// Gives widget tests timers they tick by hand, automatic answers to modal boxes, a sweep for what
// a test left behind, and lookups of screens by number and name. The timers meet in one shared
// State: the supply lists each timer it makes, tick() calls those on the list, and a timer's
// destructor takes it off. Timers and supplies share ownership of State, so they may outlive their
// ManualTimers.
struct ManualTimers::State {
    struct Timer : RunningTimer {
        Timer(std::shared_ptr<State> state, std::function<void()> tick)
            : state(std::move(state))
            , tick(std::move(tick))
        {
        }
        ~Timer() override { std::erase(state->running, this); }

        std::shared_ptr<State> state;
        std::function<void()> tick;
    };

    std::vector<Timer*> running;
    int started = 0;
    bool refused = false;
    std::chrono::milliseconds lastInterval {0};
};

ManualTimers::ManualTimers()
    : state(std::make_shared<State>())
{
}

TimerSupply ManualTimers::supply() const
{
    return [state = state](std::chrono::milliseconds interval,
               std::function<void()> tick) -> std::unique_ptr<RunningTimer> {
        // A refusal is no start: the count and the last interval keep their values, and the caller
        // gets null.
        if (state->refused)
            return nullptr;
        ++state->started;
        state->lastInterval = interval;
        auto timer = std::make_unique<State::Timer>(state, std::move(tick));
        state->running.push_back(timer.get());
        return timer;
    };
}

Services ManualTimers::services() const
{
    Services services = Services::system();
    services.startTimer = supply();
    return services;
}

void ManualTimers::tick(int times)
{
    for (int i = 0; i < times; ++i) {
        // A tick may stop a timer, its own or another.
        const std::vector<State::Timer*> due = state->running;
        for (State::Timer* timer : due) {
            // The copy may hold timers destroyed earlier in this round, so each is looked up
            // before it is touched. One started during the round is not in the copy and first
            // ticks in the next round.
            if (std::ranges::find(state->running, timer) != state->running.end())
                timer->tick();
        }
    }
}

void ManualTimers::refuse()
{
    state->refused = true;
}

int ManualTimers::running() const
{
    return int(state->running.size());
}

int ManualTimers::started() const
{
    return state->started;
}

std::chrono::milliseconds ManualTimers::lastInterval() const
{
    return state->lastInterval;
}

BoxWatcher::BoxWatcher(
    std::function<void(QDialog& box)> look, Qt::Key answer, std::chrono::milliseconds every)
{
    watcher.setInterval(every);
    QObject::connect(&watcher, &QTimer::timeout, [look = std::move(look), answer] {
        // Polled from the event loop, which a box's exec() keeps running, so boxes opened by a
        // blocking call are reached too.
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (look)
            look(*box);
        QTest::keyClick(box->windowHandle(), answer);
    });
    watcher.start();
}

QString clearLeftovers()
{
    QStringList found;
    while (QWidget* box = QApplication::activeModalWidget()) {
        found << u"a modal box \"%1\" is open"_s.arg(box->objectName());
        box->close();
        box->deleteLater();
        QCoreApplication::processEvents();
        // A box that refuses to close would keep this loop going forever, so it is reported once
        // and left.
        if (QApplication::activeModalWidget() == box)
            break;
    }
    if (const Qt::MouseButtons held = QGuiApplication::mouseButtons(); held != Qt::NoButton) {
        found << u"a mouse button is held"_s;
        // Released on a window of its own, so the next test starts with
        // every button up.
        QWidget releaser;
        // Shown first, since the release needs a window handle. The widget dies with this block,
        // so the window check below does not count it.
        releaser.show();
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (held & button)
                QTest::mouseRelease(releaser.windowHandle(), button);
        }
    }
    if (QGuiApplication::overrideCursor()) {
        found << u"an override cursor is set"_s;
        // Override cursors stack, so one restore may only uncover the next.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }
    // Boxes and desks are deleted late; give them the chance first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hidden windows count too, if they outlived the deferred deletes; they are reported, not
    // closed.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* desk = dynamic_cast<const Desk*>(window); desk && desk->dragging())
            found << u"a drag still runs"_s;
        found << u"a top-level window is still there (%1 \"%2\")"_s.arg(
            QString::fromLatin1(window->metaObject()->className()), window->objectName());
    }
    return found.join(u"; "_s);
}

void expectNothingLeftBehind(const char* file, int line)
{
    if (const QString left = clearLeftovers(); !left.isEmpty())
        failStep(left, file, line);
}

std::uint32_t clockFor(int rotation)
{
    RandomGenerator generator;
    // Tries readings from 0 up, setting the state afresh so that only the first draw counts. The
    // loop ends only on a match, so the rotation must be one the draw can give: 3, for example,
    // needs a draw of 2.
    for (std::uint32_t reading = 0;; ++reading) {
        generator.state = reading;
        if (generator.RandomBelow(4) + 1 == rotation)
            return reading;
    }
}

namespace {

// The order is the numbering itself: screenNumber() indexes into it and screenName() pairs it with
// its names, so both lists must change together. Slots of screens not yet made are null.
std::array<Screen*, 13> screensOf(const Program& program)
{
    return {findScreen<Title>(program), findScreen<Instructions>(program), findScreen<Practice>(program),
        findScreen<StageA>(program), findScreen<CheckpointA>(program), findScreen<StageB>(program),
        findScreen<CheckpointB>(program), findScreen<StageC>(program), findScreen<StageD>(program),
        findScreen<CheckpointC>(program), findScreen<CheckpointD>(program), findScreen<Result>(program),
        findScreen<Certificate>(program)};
}

}

Screen* screenNumber(Program& program, int number)
{
    // Number 9 reads index 8, Stage D. Number 0 wraps to a huge index, on which at() throws.
    return screensOf(program).at(std::size_t(number - 1));
}

QString screenName(const Program& program, const Screen* screen)
{
    const auto screens = screensOf(program);
    const auto found = std::ranges::find(screens, screen);
    static const std::array<QString, 13> names {u"the title"_s, u"the instructions"_s, u"the practice"_s,
        u"Stage A"_s, u"checkpoint A"_s, u"Stage B"_s, u"checkpoint B"_s, u"Stage C"_s, u"Stage D"_s,
        u"checkpoint C"_s, u"checkpoint D"_s, u"the result"_s, u"the certificate"_s};
    return found == screens.end() ? u"no screen"_s : names[std::size_t(found - screens.begin())];
}
