// SPDX-License-Identifier: GPL-3.0-or-later
// What the suites with widgets share besides the pupil (tests/Suite.h has
// what every suite shares): their main, a timer supply
// the test ticks itself, the box watcher, the check that nothing outlives a test, clock
// readings for the stages' random draws, and the screens by class and by
// number.
#pragma once

#include "Suite.h"
#include "platform/Services.h"
#include "screens/Program.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QDialog;

// Each suite's main, in place of QTEST_MAIN.
#define MELVARO_TEST_MAIN(TestObject)                                                                        \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        prepareSuite();                                                                                      \
        QApplication application(argc, argv);                                                                \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                     \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// A timer supply whose timers tick only when the test says so, so that no
// test waits for the wall clock.
class ManualTimers {
public:
    ManualTimers();

    // For Services::startTimer; the supply outlives this object safely.
    TimerSupply supply() const;
    // The real services with this supply.
    Services services() const;

    // Every timer running now ticks, `times` times over; each tick is the
    // handler it would be from a real timer.
    void tick(int times = 1);
    // From now on the supply has no timer to give.
    void refuse();

    int running() const;
    // Timers handed out so far; a timer that keeps its rhythm is not
    // started anew.
    int started() const;
    // The interval the last timer was started with.
    std::chrono::milliseconds lastInterval() const;

private:
    struct State;
    std::shared_ptr<State> state;
};

// While it lives, each modal box that opens is shown to `look` and then
// answered with the key.
class BoxWatcher {
public:
    explicit BoxWatcher(std::function<void(QDialog& box)> look = {}, Qt::Key answer = Qt::Key_Return,
        std::chrono::milliseconds every = std::chrono::milliseconds(5));

private:
    QTimer watcher;
};

// What a test left behind that would disturb the next one: an open modal
// box, a held mouse button or running drag, an override cursor, a top-level
// window still alive. Clears it and returns what it found, empty when
// nothing.
QString clearLeftovers();
// Fails the running test (at the caller's line) on anything clearLeftovers
// finds; every suite calls it in cleanup().
void expectNothingLeftBehind(const char* file = __builtin_FILE(), int line = __builtin_LINE());

// A clock reading after which the first draw below 4 gives the rotation
// (1 to 4).
std::uint32_t clockFor(int rotation);

// A screen of the program by its class, found among the desk's children as
// Qt's own tests find a widget; null before the start-up has made it.
template <typename Form> Form* findScreen(const Program& program)
{
    for (QObject* child : program.desk.children()) {
        if (auto* form = dynamic_cast<Form*>(child))
            return form;
    }
    return nullptr;
}

// The screens in the order of their numbers in the layout tables, 1 to 13.
Screen* screenNumber(Program& program, int number);
// The screen's role ("Stage A", "checkpoint A", ...), or "no screen".
QString screenName(const Program& program, const Screen* screen);
