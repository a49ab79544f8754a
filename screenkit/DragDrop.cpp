#include "DragDrop.h"

#include "Desk.h"
#include "Screen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

DragDrop::DragDrop(Desk& desk)
    : desk(desk)
{
    qApp->installEventFilter(this);
}

void DragDrop::begin(QWidget& widget)
{
    if (running())
        return;
    source = &widget;
    origin = pressedAt;
    active = false;
    target = nullptr;
    accepted = false;
}

bool DragDrop::eventFilter(QObject* receiver, QEvent* event)
{
    // Input is taken where it reaches a widget, after Qt's window has kept
    // its own account of pressed buttons.
    if (event->type() != QEvent::ApplicationDeactivate && !receiver->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!running()) {
            pressedAt = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            return false;
        }
        event->accept();
        return true;
    case QEvent::MouseMove:
        if (!running())
            return false;
        moveTo(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        event->accept();
        return true;
    case QEvent::MouseButtonRelease:
        if (!running())
            return false;
        release(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (running() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            finish(nullptr);
            event->accept();
            return true;
        }
        return false;
    case QEvent::ApplicationDeactivate:
        if (running())
            finish(nullptr);
        return false;
    default:
        return false;
    }
}

void DragDrop::moveTo(QPoint global)
{
    if (!active) {
        // In design pixels, as every rule of the screens.
        const QPointF moved = (QPointF(global - origin)) / desk.designArea().scale();
        if (std::abs(moved.x()) < Threshold && std::abs(moved.y()) < Threshold)
            return;
        active = true;
    }
    QWidget* under = widgetAt(global);
    if (under != target) {
        if (target)
            dragOver(TDragState::dsDragLeave, global);
        target = under;
        accepted = dragOver(TDragState::dsDragEnter, global);
    } else {
        accepted = dragOver(TDragState::dsDragMove, global);
    }
    showPointer();
}

void DragDrop::release(QPoint global)
{
    if (!active) {
        finish(nullptr);
        return;
    }
    moveTo(global);
    QWidget* droppedOn = target;
    // The target under the release point is asked once more, as the drag
    // leaves it; only when it accepts then does it get the drop, and the
    // source's OnEndDrag names it as the target.
    if (!droppedOn || !dragOver(TDragState::dsDragLeave, global)) {
        finish(nullptr);
        return;
    }
    auto* dropTarget = dynamic_cast<DropTarget*>(droppedOn);
    QWidget* dragged = source;
    const QPoint pos = designPosition(*droppedOn, global);
    if (dropTarget && dropTarget->OnDragDrop)
        desk.dispatch([&] { dropTarget->OnDragDrop(dragged, pos); });
    finish(droppedOn);
}

void DragDrop::finish(QWidget* droppedOn)
{
    QPointer<QWidget> dragged = source;
    source = nullptr;
    target = nullptr;
    active = false;
    if (pointerSet) {
        QGuiApplication::restoreOverrideCursor();
        pointerSet = false;
    }
    if (auto* edit = dynamic_cast<TEdit*>(dragged.data()); edit && edit->OnEndDrag)
        desk.dispatch([&] { edit->OnEndDrag(droppedOn); });
}

QWidget* DragDrop::widgetAt(QPoint global) const
{
    Screen* screen = desk.activeScreen();
    if (!screen)
        return nullptr;
    QWidget* under = screen->childAt(screen->mapFromGlobal(global));
    while (under && under->parentWidget() != screen)
        under = under->parentWidget();
    return under ? under : screen;
}

bool DragDrop::dragOver(TDragState state, QPoint global)
{
    auto* dropTarget = dynamic_cast<DropTarget*>(target.data());
    if (!dropTarget || !dropTarget->OnDragOver)
        return false;
    bool accept = true;
    QWidget* dragged = source;
    const QPoint pos = designPosition(*target, global);
    desk.dispatch([&] { dropTarget->OnDragOver(dragged, pos, state, accept); });
    return accept;
}

// The pointer in design pixels from the widget's design top-left corner
// (or the design area's, for the screen itself).
QPoint DragDrop::designPosition(const QWidget& widget, QPoint global) const
{
    const DesignArea& area = desk.designArea();
    const Screen* screen = screenOf(&widget);
    if (!screen)
        return widget.mapFromGlobal(global);
    const QPointF onScreen = area.toDesign(QPointF(screen->mapFromGlobal(global)));
    const auto* placed = dynamic_cast<const DesignPlaced*>(&widget);
    const QPoint corner = placed ? placed->designGeometry().topLeft() : QPoint();
    return QPoint(int(std::floor(onScreen.x())), int(std::floor(onScreen.y()))) - corner;
}

void DragDrop::showPointer()
{
    const auto* edit = dynamic_cast<TEdit*>(source.data());
    const TCursor pointer = accepted ? (edit ? edit->dragCursor() : TCursor::crDrag) : TCursor::crNoDrop;
    if (pointerSet) {
        QGuiApplication::changeOverrideCursor(cursorShape(pointer));
    } else {
        QGuiApplication::setOverrideCursor(cursorShape(pointer));
        pointerSet = true;
    }
}
