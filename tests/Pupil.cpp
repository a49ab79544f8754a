// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pupil.h"

#include "Helpers.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

// Turns a pupil's actions into QtTest events. Widgets are first mapped to points on the desk, then
// the event goes to the desk's window and Qt finds the receiver; only typed text is sent straight
// to the focused widget. Steps aimed at that window first ask stopped(), so they do nothing once
// the test has failed. start() must come first, since the events need a native, active window.
Pupil::Pupil(Program& program)
    : desk(program.desk)
{
}

Pupil::Pupil(Desk& desk)
    : desk(desk)
{
}

bool failStep(const QString& what, const char* file, int line)
{
    // qFail records the failure but does not leave the calling function, so callers must pass the
    // false on.
    QTest::qFail(qPrintable(what), file, line);
    return false;
}

// Defined here because the header only declares QWindow, and unique_ptr needs the full type to
// delete it.
Pupil::~Pupil() = default;

bool Pupil::start()
{
    desk.showOnDisplay();
    if (!QTest::qWaitForWindowActive(&desk))
        return failStep(u"the desk did not become the active window"_s);
    return true;
}

bool Pupil::stopped() const
{
    return QTest::currentTestFailed();
}

QWindow* Pupil::window() const
{
    return desk.windowHandle();
}

QPoint Pupil::pointOf(const QWidget* widget, QPoint offset) const
{
    // (-1, -1) stands for the centre and so cannot be used as a real offset. A tile of 113 by 26
    // gives (56, 12).
    const QPoint local = offset == QPoint(-1, -1) ? widget->rect().center() : offset;
    // mapTo needs the desk to be an ancestor of the widget.
    return widget->mapTo(&desk, local);
}

void Pupil::click(const QWidget* widget, Qt::MouseButton button, QPoint offset)
{
    clickAt(pointOf(widget, offset), button);
}

void Pupil::clickAt(QPoint deskPoint, Qt::MouseButton button)
{
    if (stopped())
        return;
    QTest::mouseClick(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::doubleClick(const QWidget* widget)
{
    if (stopped())
        return;
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, pointOf(widget));
}

void Pupil::press(QPoint deskPoint, Qt::MouseButton button)
{
    if (stopped())
        return;
    QTest::mousePress(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::moveTo(QPoint deskPoint)
{
    if (stopped())
        return;
    QTest::mouseMove(window(), deskPoint);
}

void Pupil::release(QPoint deskPoint, Qt::MouseButton button)
{
    if (stopped())
        return;
    QTest::mouseRelease(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::releaseElsewhere(Qt::MouseButton button)
{
    if (!elsewhere)
        elsewhere = std::make_unique<QWindow>();
    QTest::mouseRelease(elsewhere.get(), button, Qt::NoModifier, QPoint(1, 1));
}

void Pupil::drag(QPoint from, QPoint to, Qt::MouseButton button)
{
    press(from, button);
    // Multiplying before dividing puts the last move exactly on the end point: QPoint rounds, so
    // 10 px go to 3, 5, 8 and 10, while dividing first would end at 12.
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    release(to, button);
}

void Pupil::drag(const QWidget* from, const QWidget* to)
{
    drag(pointOf(from), pointOf(to));
}

namespace {

QPointingDevice* touchScreen()
{
    // Created once and shared by all gestures, as each createTouchDevice call registers another
    // device.
    static QPointingDevice* const device = QTest::createTouchDevice();
    return device;
}

}

void Pupil::tap(QPoint deskPoint)
{
    if (stopped())
        return;
    // Each temporary sequence sends its event when the statement ends, so the press arrives before
    // the release; chained on one sequence, both would fall into a single event.
    QTest::touchEvent(window(), touchScreen()).press(0, deskPoint);
    QTest::touchEvent(window(), touchScreen()).release(0, deskPoint);
}

void Pupil::tap(const QWidget* widget)
{
    tap(pointOf(widget));
}

void Pupil::touchDrag(QPoint from, QPoint to)
{
    if (stopped())
        return;
    QTest::touchEvent(window(), touchScreen()).press(0, from);
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        QTest::touchEvent(window(), touchScreen()).move(0, from + (to - from) * step / steps);
    QTest::touchEvent(window(), touchScreen()).release(0, to);
}

void Pupil::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (stopped())
        return;
    QTest::keyClick(window(), key, modifiers);
}

void Pupil::tab(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Tab);
}

void Pupil::backtab(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Backtab, Qt::ShiftModifier);
}

bool Pupil::type(const QString& text)
{
    if (stopped())
        return false;
    // Keys go to the widget holding the focus, as typing does; umlauts and ß
    // come as their own keys, as on a German keyboard.
    for (const QChar character : text) {
        // Looked up again for each character, since handling a key may move the focus.
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return failStep(u"typing \"%1\" with no widget holding the focus"_s.arg(text));
        // Qt's letter keys carry the capital's code, so "a" goes out as Key_A; ß has no single
        // capital here and keeps its own. The text argument holds the real case, so no Shift is
        // sent.
        const auto key = Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, focused, key, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focused, key, QString(character), Qt::NoModifier);
    }
    return true;
}

void Pupil::closeRequest()
{
    if (stopped())
        return;
    desk.close();
}

void Pupil::answerEachBox(
    const std::function<void()>& action, const std::function<void(QDialog& box)>& look, Qt::Key answer)
{
    // Must exist before the action runs: a modal box holds action() up until it is answered.
    const BoxWatcher watcher(look, answer);
    action();
}

QStringList Pupil::answerBoxes(const std::function<void()>& action, Qt::Key answer)
{
    QStringList texts;
    answerEachBox(
        action,
        [&](QDialog& box) {
            // A box without this label adds an empty text, so the list still counts every box.
            const auto* text = box.findChild<QLabel*>(QStringLiteral("BoxText"));
            texts << (text ? text->text() : QString());
        },
        answer);
    return texts;
}

QString Pupil::answerBox(const std::function<void()>& action, Qt::Key answer)
{
    const QStringList texts = answerBoxes(action, answer);
    // With no box or several, the result reads "<0 boxes>" or "<2 boxes>", so a comparison with
    // the expected text shows the count.
    return texts.size() == 1 ? texts.front() : QStringLiteral("<%1 boxes>").arg(texts.size());
}
