// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's way through what a mouse alone could do: Down and Up
// highlight a screen's options and Enter chooses the highlighted one, as a
// click does; Enter on a focused drag source (DragSource) picks it up,
// Down and Up carry it over the screen's gaps, Enter drops it, Escape or
// TAB cancels. Keys that already mean something keep their meaning: without
// a highlight or a keyboard drag every key goes where it always went.
#pragma once

#include <QObject>

class Desk;
class DragDrop;
class DragSource;
class QKeyEvent;
class Screen;

class Keyboard : public QObject {
public:
    Keyboard(Desk& desk, DragDrop& drag);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    // Whether the key is taken.
    bool key(const QKeyEvent& event, Screen& screen);
    bool carryingKey(const QKeyEvent& event, Screen& screen);
    bool pickUp(DragSource& source, Screen& screen);
    void carry(Screen& screen, bool down);

    Desk& desk;
    DragDrop& drag;
};
