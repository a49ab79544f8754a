// SPDX-License-Identifier: GPL-3.0-or-later
#include "DragDrop.h"

#include "Desk.h"
#include "Screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

DragDrop::DragDrop(Desk& desk)
    : desk(desk)
{
}

void DragDrop::begin(DragSource& dragged)
{
    if (running())
        return;
    letGo();
    source = &dragged.draggedWidget();
    origin = lastPress;
    motion = Motion::waiting;
    target = nullptr;
    accepted = false;
    at = origin.global;
}

void DragDrop::lift()
{
    if (!running() || motion != Motion::waiting)
        return;
    motion = Motion::keyboard;
    if (auto* placed = dynamic_cast<DesignPlaced*>(source.data()))
        placed->setMarked(true);
    retarget(origin.global);
    showPointer();
}

void DragDrop::applicationDeactivated()
{
    if (running())
        cancel();
    letGo();
}

QWidget* DragDrop::held() const
{
    return holding;
}

void DragDrop::hold(QWidget& widget)
{
    Screen* screen = screenOf(&widget);
    const DragSource* rules = dragSourceOf(&widget);
    // Only where a tap on a gap can follow: a shown source on the active
    // screen, which has gaps, with nothing else going on.
    if (running() || !rules || !rules->OnMouseDown || widget.isHidden() || !screen
        || screen != desk.activeScreen() || screen->dropTargets().empty()
        || QApplication::activeModalWidget())
        return;
    holding = &widget;
    if (auto* placed = dynamic_cast<DesignPlaced*>(&widget))
        placed->setMarked(true);
}

void DragDrop::letGo()
{
    if (auto* placed = dynamic_cast<DesignPlaced*>(holding.data()))
        placed->setMarked(false);
    holding = nullptr;
    if (hovered)
        hovered->setMarked(false);
    hovered = nullptr;
}

TLabel* DragDrop::gapAt(QPoint global) const
{
    Screen* screen = desk.activeScreen();
    if (!screen)
        return nullptr;
    auto* label = dynamic_cast<TLabel*>(widgetAt(global));
    const std::vector<TLabel*>& gaps = screen->dropTargets();
    return label && std::ranges::find(gaps, label) != gaps.end() ? label : nullptr;
}

void DragDrop::hover(QPoint global)
{
    TLabel* gap = gapAt(global);
    if (gap == hovered)
        return;
    if (hovered)
        hovered->setMarked(false);
    hovered = gap;
    if (gap)
        gap->setMarked(true);
}

// The held source's drag begins as a press on it would begin it, turns
// active at once and is released on the gap.
bool DragDrop::pressWhileHolding(QPoint global)
{
    QPointer<QWidget> tile = holding;
    TLabel* gap = gapAt(global);
    letGo();
    DragSource* rules = dragSourceOf(tile);
    if (!gap || !rules || tile->isHidden() || screenOf(tile) != desk.activeScreen())
        return false;
    pressAt(tile->mapToGlobal(tile->rect().center()));
    desk.dispatch([rules] { rules->OnMouseDown(TMouseButton::mbLeft); });
    if (running() && motion == Motion::waiting) {
        motion = Motion::pointer;
        moveTo(global);
        drop(global);
    }
    return true;
}

bool DragDrop::input(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouseEvent(static_cast<const QMouseEvent&>(event));
    case QEvent::KeyPress:
        if (static_cast<const QKeyEvent&>(event).key() != Qt::Key_Escape)
            return false;
        if (running()) {
            cancel();
            return true;
        }
        if (holding) {
            letGo();
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool DragDrop::mouseEvent(const QMouseEvent& event)
{
    const QPoint global = event.globalPosition().toPoint();
    const bool press
        = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (running() && motion == Motion::keyboard) {
        // The pointer has no part in a keyboard drag until a press, which
        // ends it and is the pupil's own.
        if (!press)
            return true;
        cancel();
    }
    if (running()) {
        // The press the drag started from, passed on to a parent widget or
        // followed by its double click, is still the drag's.
        if (press && event.timestamp() == origin.timestamp)
            return true;
        if (event.type() == QEvent::MouseButtonRelease
            && (event.button() == Qt::LeftButton || event.button() == Qt::RightButton)) {
            // A plain click: the drag ends with no target, and the left
            // button leaves the source held.
            QPointer<QWidget> tapped = motion == Motion::waiting ? source.data() : nullptr;
            drop(global);
            if (tapped && event.button() == Qt::LeftButton)
                hold(*tapped);
            return true;
        }
        // No button held besides the one this event presses or releases:
        // the button that carried the drag went up where the program could
        // not see it (another window took the release, a grab was broken).
        // That is the loss of the mouse capture.
        const bool captureLost = (event.buttons() & ~event.button()) == Qt::NoButton;
        if (!captureLost) {
            if (event.type() == QEvent::MouseMove)
                moveTo(global);
            return true; // the drag holds the mouse: other buttons do nothing
        }
        // The event then goes where it would have gone had the drag been
        // cancelled when the button went up: a new press is the pupil's own.
        cancel();
    }
    if (press) {
        placingPress = false;
        if (holding && event.button() == Qt::LeftButton && pressWhileHolding(global)) {
            placingPress = true; // its release is the tap's too
            return true;
        }
        letGo();
        lastPress = {global, event.timestamp()};
        return false;
    }
    if (event.type() == QEvent::MouseButtonRelease && placingPress) {
        placingPress = false;
        return true;
    }
    if (event.type() == QEvent::MouseMove && holding && event.buttons() == Qt::NoButton)
        hover(global);
    return false;
}

void DragDrop::moveTo(QPoint global)
{
    if (!running())
        return;
    at = global;
    if (motion == Motion::waiting) {
        // In design pixels, as every rule of the screens.
        const QPointF moved = QPointF(global - origin.global) / desk.designArea().scale();
        if (std::abs(moved.x()) < Threshold && std::abs(moved.y()) < Threshold)
            return;
        motion = Motion::pointer;
    }
    if (!retarget(global))
        accepted = dragOver(TDragState::dsDragMove, global);
    showPointer();
}

void DragDrop::drop(QPoint global)
{
    if (!running())
        return;
    if (motion == Motion::waiting) {
        finish(nullptr); // a plain click on the source
        return;
    }
    // The target under the pointer hears of the drag once more, leaving;
    // one the pointer has only just reached is entered first.
    retarget(global);
    QWidget* droppedOn = target;
    // The target under the release point is asked once more, as the drag
    // leaves it; only when it accepts then does it get the drop, and the
    // source's OnEndDrag names it as the target.
    const bool accepts = droppedOn && dragOver(TDragState::dsDragLeave, global);
    if (!running())
        return; // a handler ended the drag meanwhile
    if (!accepts) {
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
    const bool byKeyboard = motion == Motion::keyboard;
    if (auto* placed = dynamic_cast<DesignPlaced*>(dragged.data()); placed && byKeyboard)
        placed->setMarked(false);
    markTarget(false);
    target = nullptr;
    motion = Motion::waiting;
    if (pointerSet) {
        QGuiApplication::restoreOverrideCursor();
        pointerSet = false;
    }
    if (byKeyboard && dragged && keyboardDragEnded)
        keyboardDragEnded(dragged);
    if (DragSource* rules = dragSourceOf(dragged); rules && rules->OnEndDrag)
        desk.dispatch([&] { rules->OnEndDrag(droppedOn); });
}

bool DragDrop::retarget(QPoint global)
{
    QWidget* under = widgetAt(global);
    if (under == target)
        return false;
    if (target)
        dragOver(TDragState::dsDragLeave, global);
    markTarget(false);
    target = under;
    markTarget(motion == Motion::keyboard);
    accepted = dragOver(TDragState::dsDragEnter, global);
    return true;
}

// A keyboard drag shows which gap the tile is over; the pointer does not.
void DragDrop::markTarget(bool marked)
{
    if (auto* label = dynamic_cast<TLabel*>(target.data()))
        label->setMarked(marked);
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
    // A handler may have ended the drag meanwhile; the pointer then takes
    // the plain drag shape.
    const DragSource* rules = dragSourceOf(source);
    const TCursor dragged = rules ? rules->dragCursor() : TCursor::crDrag;
    const TCursor pointer = accepted ? dragged : TCursor::crNoDrop;
    if (pointerSet) {
        QGuiApplication::changeOverrideCursor(cursorShape(pointer));
    } else {
        QGuiApplication::setOverrideCursor(cursorShape(pointer));
        pointerSet = true;
    }
}
