// SPDX-License-Identifier: GPL-3.0-or-later
// Drag and drop the platform's way, not Qt's: a handler names the source
// (a DragSource), the drag turns active once the pointer has moved 5 design
// pixels with the button held, the target is whatever visible widget lies
// under the pointer (or the screen), targets accept through OnDragOver,
// releasing the left or the right button drops, and the source's OnEndDrag
// always runs. Escape, the program losing the activation or the desk
// losing the mouse cancels.
//
// The drag itself is the four steps begin, moveTo, drop and cancel. The
// drag rules (input) turn the pupil's mouse and Escape into them; the
// desk's input filter calls them second, after the keyboard rules (see
// Desk.h), and the keyboard (Keyboard.h) drives the same steps from its
// own keys.
//
// A single pointer does without dragging (tap, then tap): a plain click on
// a drag source, which ends its drag with no target as every plain click
// does, leaves the source held, framed as the keyboard frames it. The
// next left press on one of the screen's gaps (Screen::dropTargets) starts
// the source's drag as its own press would and carries it straight there:
// the gap hears it enter and leave and gets the drop if it accepts, and
// the source's OnEndDrag names the gap or none. Any other press, Escape
// or TAB lets the held source go and nothing more; the press then does
// what it always does, so a press on another source holds that one.
// While a source is held, the gap under the pointer is framed.
#pragma once

#include "Widgets.h"

#include <QPoint>
#include <QPointer>
#include <functional>

class Desk;
class QEvent;
class QMouseEvent;

class DragDrop {
public:
    static constexpr int Threshold = 5;

    explicit DragDrop(Desk& desk);

    // The drag rules: whether the event, a mouse event or a key for a
    // widget of the desk or of a box it opened, is the drag's. The widget
    // never sees an event the drag takes.
    bool input(const QEvent& event);
    // The program has lost the activation: a running drag is cancelled.
    void applicationDeactivated();

    // Starts from where the last mouse button went down. Ignored while a
    // drag runs.
    void begin(DragSource& source);
    bool running() const { return !source.isNull(); }

    // The pointer is at a new point of the display.
    void moveTo(QPoint global);
    // Drops at the point: on the target there if the drag is active and
    // the target accepts.
    void drop(QPoint global);
    // Ends the drag with no target.
    void cancel() { finish(nullptr); }

    // A press of the left button at the point, as a keyboard pick-up makes
    // it before the source's mouse-down handler runs.
    void pressAt(QPoint global) { lastPress = {global, 0}; }
    // Turns the drag that has just begun active where it started, as if the
    // pointer had moved past the threshold, and marks it the keyboard's:
    // the pointer then only ends it by a press.
    void lift();
    bool lifted() const { return running() && motion == Motion::keyboard; }
    QPoint point() const { return at; }
    QWidget* currentTarget() const { return target; }

    // The widget being dragged, or null.
    QWidget* dragged() const { return source; }
    // Runs when a drag the keyboard lifted has ended, dropped or not, with
    // its source; before the source's OnEndDrag.
    std::function<void(QWidget* source)> keyboardDragEnded;

    // The source a plain click left held, while no drag runs; else null.
    QWidget* held() const;
    // Lets the held source go: no drag runs, so no handler runs.
    void letGo();

private:
    // Whether the mouse event is the drag's.
    bool mouseEvent(const QMouseEvent& event);
    // A left press while a source is held: whether it placed the source.
    bool pressWhileHolding(QPoint global);
    void hold(QWidget& source);
    // The gap of the active screen at the point, if it is shown.
    TLabel* gapAt(QPoint global) const;
    void hover(QPoint global);
    void finish(QWidget* droppedOn);
    // Makes the widget at the point the target; false when it already was.
    bool retarget(QPoint global);
    QWidget* widgetAt(QPoint global) const;
    bool dragOver(TDragState state, QPoint global);
    void markTarget(bool marked);
    QPoint designPosition(const QWidget& widget, QPoint global) const;
    void showPointer();

    struct Press {
        QPoint global;
        quint64 timestamp = 0;
    };

    Desk& desk;
    QPointer<QWidget> source; // the dragged widget; null when no drag runs
    Press lastPress; // the last press that reached the program outside a drag
    Press origin; // the press the drag started from
    // How the drag under way moves: not yet (it turns active once the
    // pointer has moved past the threshold), with the pointer, or lifted by
    // the keyboard.
    enum class Motion { waiting, pointer, keyboard };
    Motion motion = Motion::waiting;
    QPointer<QWidget> target;
    bool accepted = false;
    bool pointerSet = false;
    QPoint at; // where the drag is now
    QPointer<QWidget> holding; // held by a plain click
    QPointer<TLabel> hovered; // the gap under the pointer while holding
    bool placingPress = false; // the press that placed a held source is down
};
