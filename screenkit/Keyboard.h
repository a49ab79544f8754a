// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's way through what a mouse alone could do: Down and Up
// highlight a screen's options and Enter or Space chooses the highlighted
// one, as a click does; Enter on a focused drag source (DragSource) picks it up,
// Down and Up carry it over the screen's gaps, Enter drops it, Escape or
// TAB cancels. TAB lets a source that a plain click holds (DragDrop.h) go
// as well. Keys that already mean something keep their meaning: without
// a highlight or a keyboard drag every key goes where it always went.
//
// While the pupil works with the keys (from a key that moves or acts on
// the focus to the next press of a mouse button or a touch) the field or
// button that holds the focus wears the frame of the highlight; a pupil
// with a mouse never sees it. After a drop by the keyboard the focus goes
// on to the next widget in TabOrder when the tile it held has gone.
//
// The keyboard rules (input) see the desk's window only, and only while no
// box is open; the desk's input filter calls them first, before the drag
// rules (see Desk.h): a press clears the highlight even when the drag takes
// it, and an Escape the keyboard leaves goes on to cancel the drag.
#pragma once

#include <QPointer>
#include <QWidget>

class Desk;
class DragDrop;
class DragSource;
class QEvent;
class QKeyEvent;
class Screen;
class TLabel;

class Keyboard {
public:
    Keyboard(Desk& desk, DragDrop& drag);

    // The keyboard rules: whether the event, for a widget of the desk's
    // window, is taken. The widget never sees an event taken here, nor do
    // the drag rules.
    bool input(const QEvent& event);
    // The focus has moved: the frame follows it.
    void followFocus();

private:
    // Whether the key is taken.
    bool key(const QKeyEvent& event, Screen& screen);
    bool carryingKey(const QKeyEvent& event, Screen& screen);
    bool pickUp(DragSource& source, Screen& screen);
    void choose(TLabel& option, Screen& screen);
    void carry(Screen& screen, bool down);

    Desk& desk;
    DragDrop& drag;
    bool atTheKeys = false;
    QPointer<QWidget> framed; // the focus widget that wears the frame
};
