// Drag and drop the platform's way, not Qt's: a handler names the source,
// the drag turns active once the pointer has moved 5 design pixels with the button
// held, the target is whatever visible widget lies under the pointer (or
// the screen), targets accept through OnDragOver, the release drops, and
// the source's OnEndDrag always runs. Escape or losing the mouse cancels.
#pragma once

#include "Widgets.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class Desk;

class DragDrop : public QObject {
public:
    static constexpr int Threshold = 5;

    explicit DragDrop(Desk& desk);

    // Ignored while a drag runs.
    void begin(QWidget& source);
    bool running() const { return !source.isNull(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    void moveTo(QPoint global);
    void release(QPoint global);
    void finish(QWidget* droppedOn);
    QWidget* widgetAt(QPoint global) const;
    bool dragOver(TDragState state, QPoint global);
    QPoint designPosition(const QWidget& widget, QPoint global) const;
    void showPointer();

    Desk& desk;
    QPointer<QWidget> source;
    QPoint pressedAt; // where the last mouse button went down
    QPoint origin;
    bool active = false;
    QPointer<QWidget> target;
    bool accepted = false;
    bool pointerSet = false;
};
