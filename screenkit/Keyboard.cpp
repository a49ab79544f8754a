// SPDX-License-Identifier: GPL-3.0-or-later
#include "Keyboard.h"

#include "Desk.h"
#include "DragDrop.h"
#include "Screen.h"

#include <QApplication>
#include <QKeyEvent>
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

}

Keyboard::Keyboard(Desk& desk, DragDrop& drag)
    : desk(desk)
    , drag(drag)
{
}

bool Keyboard::input(const QEvent& event)
{
    Screen* screen = desk.activeScreen();
    if (!screen || QApplication::activeModalWidget())
        return false;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        screen->clearHighlight();
        return false;
    case QEvent::KeyPress:
        return key(static_cast<const QKeyEvent&>(event), *screen);
    default:
        return false;
    }
}

bool Keyboard::key(const QKeyEvent& event, Screen& screen)
{
    if (drag.lifted())
        return carryingKey(event, screen);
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
        // With nothing highlighted after the move, the arrow goes on to the focused widget.
        return screen.highlighted() != nullptr;
    }
    if (!isEnter(event) || event.isAutoRepeat() || desk.dragging())
        return false;
    // The local pointer outlives the highlight, so the handler runs with nothing highlighted.
    if (TLabel* option = screen.highlighted()) {
        // Choosing is answering: the next Down starts at the top again.
        screen.clearHighlight();
        desk.dispatch(option->OnClick);
        return true;
    }
    QWidget* focused = QApplication::focusWidget();
    DragSource* source = dragSourceOf(focused);
    return source && screenOf(focused) == &screen && pickUp(*source, screen);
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
    // The handler decides whether a drag starts; if none runs afterwards, Enter is left to the
    // widget.
    desk.dispatch([&source] { source.OnMouseDown(TMouseButton::mbLeft); });
    if (!drag.running())
        return false;
    drag.lift();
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
