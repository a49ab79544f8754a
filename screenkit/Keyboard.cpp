// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keyboard.h"

#include "Desk.h"
#include "DragDrop.h"
#include "Screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace {

// Turns key presses into calls on the active screen, the desk and the drag. input lets an event
// through only with an active screen and no modal box; key then asks about a lifted drag first,
// and hands that case to carryingKey whole. A successful pickUp lifts the drag, which is what
// sends the following keys there. The class holds only references, so each decision rests on the
// current state of drag and screen.
bool isEnter(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

// Qt reports Shift+TAB as Key_Backtab, so both directions count.
bool isTab(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
}

bool isUpOrDown(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Down || event.key() == Qt::Key_Up;
}

bool isSpace(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Space;
}

// A key that moves the focus or acts on what holds it. In a field Space,
// Enter, Up and Down are typing, as a pupil with a mouse types a name.
bool movesOrActs(const QKeyEvent& event)
{
    if (isTab(event))
        return true;
    if (!isUpOrDown(event) && !isEnter(event) && !isSpace(event))
        return false;
    return !dynamic_cast<const QLineEdit*>(QApplication::focusWidget());
}

}

Keyboard::Keyboard(Desk& desk, DragDrop& drag)
    : desk(desk)
    , drag(drag)
{
    // The tile the keyboard carried is the focus again, or, when the drop
    // took it away, the widget after it: the next TAB goes on from there.
    drag.keyboardDragEnded = [](QWidget* source) {
        if (Screen* screen = screenOf(source))
            screen->returnFocus(source->isHidden() ? screen->tabStopAfter(source) : source);
    };
}

bool Keyboard::input(const QEvent& event)
{
    Screen* screen = desk.activeScreen();
    if (!screen || QApplication::activeModalWidget())
        return false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
        atTheKeys = false;
        screen->clearHighlight();
        followFocus();
        return false;
    case QEvent::KeyPress: {
        const auto& pressed = static_cast<const QKeyEvent&>(event);
        const bool keys = movesOrActs(pressed);
        const bool taken = key(pressed, *screen);
        if (keys || taken) {
            atTheKeys = true;
            followFocus();
        }
        return taken;
    }
    default:
        return false;
    }
}

void Keyboard::followFocus()
{
    QWidget* now = QApplication::focusWidget();
    const Screen* screen = desk.activeScreen();
    if (!atTheKeys || !screen || screenOf(now) != screen || now == screen || screen->highlighted()
        || drag.lifted())
        now = nullptr;
    if (now == framed)
        return;
    if (auto* was = dynamic_cast<DesignPlaced*>(framed.data()))
        was->setKeyboardFocusShown(false);
    framed = dynamic_cast<DesignPlaced*>(now) ? now : nullptr;
    if (auto* placed = dynamic_cast<DesignPlaced*>(framed.data()))
        placed->setKeyboardFocusShown(true);
}

bool Keyboard::key(const QKeyEvent& event, Screen& screen)
{
    if (drag.lifted())
        return carryingKey(event, screen);
    if (event.key() == Qt::Key_F9 && screen.OnReadAloudKey) {
        if (!event.isAutoRepeat())
            desk.dispatch(screen.OnReadAloudKey);
        return true;
    }
    if (event.key() == Qt::Key_F9 && desk.readsPagesAloud()) {
        if (!event.isAutoRepeat())
            desk.dispatch([this, &screen] { desk.readAloud(screen); });
        return true;
    }
    if (isTab(event) && drag.held()) {
        // As it cancels a keyboard drag: the focus stays.
        drag.letGo();
        return true;
    }
    if (isTab(event)) {
        screen.clearHighlight();
        return false;
    }
    if (isUpOrDown(event) && !desk.dragging()) {
        screen.moveHighlight(event.key() == Qt::Key_Down);
        return screen.highlighted() != nullptr;
    }
    if (isSpace(event) && screen.highlighted() && !desk.dragging()) {
        if (!event.isAutoRepeat())
            choose(*screen.highlighted(), screen);
        return true;
    }
    if (!isEnter(event) || event.isAutoRepeat() || desk.dragging())
        return false;
    if (TLabel* option = screen.highlighted()) {
        choose(*option, screen);
        return true;
    }
    QWidget* focused = QApplication::focusWidget();
    DragSource* source = dragSourceOf(focused);
    return source && screenOf(focused) == &screen && pickUp(*source, screen);
}

// An answer that brings the next question on the same page frames its top
// option, so that a screen reader hears the new question with it; else the
// next Down starts at the top again.
void Keyboard::choose(TLabel& option, Screen& screen)
{
    const QStringList before = screen.optionTexts();
    screen.clearHighlight();
    desk.dispatch(option.OnClick);
    if (desk.activeScreen() == &screen && desk.screenOnTop() == &screen && !QApplication::activeModalWidget()
        && !screen.highlighted() && screen.optionTexts() != before && screen.optionTexts().size() > 1)
        screen.moveHighlight(true);
}

bool Keyboard::carryingKey(const QKeyEvent& event, Screen& screen)
{
    if (isUpOrDown(event)) {
        carry(screen, event.key() == Qt::Key_Down);
        return true;
    }
    if (isEnter(event)) {
        // The Enter that picked the source up may still be held: its repeats are taken without
        // dropping.
        if (!event.isAutoRepeat())
            drag.drop(drag.point());
        return true;
    }
    if (isTab(event)) {
        drag.cancel();
        return true;
    }
    return false; // Escape cancels as it cancels any drag
}

// As the left button going down on the source's centre and the pointer
// moving on past the threshold, where the source's own handler starts drags.
bool Keyboard::pickUp(DragSource& source, Screen& screen)
{
    if (!source.OnMouseDown || screen.dropTargets().empty())
        return false;
    const QWidget& widget = source.draggedWidget();
    drag.pressAt(widget.mapToGlobal(widget.rect().center()));
    desk.dispatch([&source] { source.OnMouseDown(TMouseButton::mbLeft); });
    if (!drag.running())
        return false;
    drag.lift();
    // The gap the tile is over is the focus a screen reader hears.
    screen.parkFocus();
    return true;
}

void Keyboard::carry(Screen& screen, bool down)
{
    // Of gaps A, B and C with B hidden, only A and C are stepped through.
    std::vector<TLabel*> shown;
    std::ranges::copy_if(
        screen.dropTargets(), std::back_inserter(shown), [](TLabel* gap) { return !gap->isHidden(); });
    TLabel* gap = stepThrough(shown, drag.currentTarget(), down);
    if (!gap)
        return;
    drag.moveTo(gap->mapToGlobal(gap->rect().center()));
}
