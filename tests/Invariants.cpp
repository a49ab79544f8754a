// SPDX-License-Identifier: GPL-3.0-or-later
#include "Invariants.h"

#include "Helpers.h"

#include "screens/CheckpointC.h"
#include "screens/SetChooser.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/Title.h"

#include <QAccessible>
#include <QApplication>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys reach only the active screen, and the pointer changes shape only
// while a drag runs.
QString checkFocusAndPointer(const Desk& desk)
{
    // No focus at all is accepted, and so is any focus while a modal box is open, since the box
    // takes the keys then.
    if (const QWidget* focused = QApplication::focusWidget();
        focused && !QApplication::activeModalWidget() && screenOf(focused) != desk.activeScreen())
        return u"the focus lies outside the active screen"_s;
    if (QGuiApplication::overrideCursor() && !desk.dragging())
        return u"the pointer keeps a drag's shape with no drag running"_s;
    return {};
}

// The focused objects a screen reader finds in the desk's tree.
void focusedForReader(QAccessibleInterface* node, std::vector<QObject*>& found)
{
    if (!node || node->state().invisible)
        return;
    if (node->state().focused)
        found.push_back(node->object());
    for (int i = 0; i < node->childCount(); ++i)
        focusedForReader(node->child(i), found);
}

// A screen reader hears one focus at most, on the page on top, and the
// keyboard's frame marks nothing but the widget that holds the focus.
QString checkWhatAReaderHears(const Desk& desk)
{
    std::vector<QObject*> focused;
    focusedForReader(QAccessible::queryAccessibleInterface(const_cast<Desk*>(&desk)), focused);
    if (focused.size() > 1)
        return u"a screen reader hears %1 widgets focused"_s.arg(focused.size());
    for (QObject* object : focused) {
        if (screenOf(qobject_cast<QWidget*>(object)) != desk.screenOnTop())
            return u"a screen reader hears the focus beneath the page on top"_s;
    }
    for (const Screen* screen : desk.visibleScreens()) {
        for (QObject* child : screen->children()) {
            const auto* placed = dynamic_cast<const DesignPlaced*>(child);
            if (placed && placed->keyboardFocusShown() && child != QApplication::focusWidget())
                return u"the keyboard's frame marks a widget without the focus"_s;
        }
    }
    return {};
}

}

QString checkInvariants(const Program& program)
{
    const Desk& desk = program.desk;
    if (QString broken = checkFocusAndPointer(desk); !broken.isEmpty())
        return broken;
    if (QString broken = checkWhatAReaderHears(desk); !broken.isEmpty())
        return broken;
    const std::vector<Screen*> visible = desk.visibleScreens();
    if (visible.empty() || desk.activeScreen() != visible.front())
        return u"the active screen is not the top visible one"_s;
    for (const Screen* screen : visible) {
        if (screen->isHidden())
            return u"a screen counted as visible is hidden"_s;
    }
    if (std::find(visible.begin(), visible.end(), findScreen<Title>(program)) == visible.end())
        return u"the title screen is not visible"_s;
    // Beneath the top only the title screen and the two screens visible from
    // start-up may lie.
    for (std::size_t i = 1; i < visible.size(); ++i) {
        const Screen* screen = visible[i];
        if (screen != findScreen<Title>(program) && screen != findScreen<StageB>(program)
            && screen != findScreen<CheckpointC>(program))
            return u"a page lies beneath another page"_s;
    }
    // A tile a tap left held waits for a tap on a gap of its own screen.
    if (const QWidget* held = desk.held()) {
        if (held->isHidden() || screenOf(held) != desk.activeScreen())
            return u"a held tile is hidden or off the active screen"_s;
        if (desk.dragging())
            return u"a tile is held while a drag runs"_s;
        if (const auto* placed = dynamic_cast<const DesignPlaced*>(held); !placed || !placed->marked())
            return u"the held tile shows no frame"_s;
    }
    const std::int32_t score = program.session.Score;
    if (score < 0 || score > 15)
        return u"Score is %1"_s.arg(score);
    if (program.session.ElapsedSeconds < 0)
        return u"ElapsedSeconds is negative"_s;
    const auto inRange = [](std::int32_t value, std::int32_t low, std::int32_t high) {
        return low <= value && value <= high;
    };
    // Where sets are offered, the stages exist once one is chosen.
    const StageA* stageA = findScreen<StageA>(program);
    const StageC* stageC = findScreen<StageC>(program);
    if (!stageA || !stageC)
        return findScreen<SetChooser>(program) ? QString() : u"the stages are missing"_s;
    if (!inRange(stageA->QuestionIndex, 0, 16) || !inRange(stageA->Rotation, 0, 4))
        return u"Stage A counters out of range"_s;
    if (!inRange(stageC->QuestionIndex, 0, 16) || !inRange(stageC->Rotation, 0, 4))
        return u"Stage C counters out of range"_s;
    // A stage screen on top is always at one of its questions.
    if (desk.activeScreen() == stageA && !inRange(stageA->QuestionIndex, 1, 15))
        return u"Stage A is on top without a sentence"_s;
    if (desk.activeScreen() == stageC && !inRange(stageC->QuestionIndex, 1, 15))
        return u"Stage C is on top without a word"_s;
    return {};
}

QString checkDragNeedsAButton(const Desk& desk)
{
    if (desk.dragging() && !desk.draggingByKeyboard() && QGuiApplication::mouseButtons() == Qt::NoButton)
        return u"a drag runs while no mouse button is held"_s;
    return {};
}
