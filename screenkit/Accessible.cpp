// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessible.h"

#include "Desk.h"
#include "Screen.h"

#include <QAccessible>
#include <QAccessibleWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// Hidden, or covered by another page.
bool offScreen(const QWidget* widget)
{
    // A widget that belongs to no page counts as off screen too. The desk is asked each time, so
    // the answer follows the stacking order.
    const Screen* screen = screenOf(widget);
    return !screen || screen->isHidden() || screen->desk.screenOnTop() != screen;
}

QAccessible::State withoutWhatIsCovered(QAccessible::State state, const QWidget* widget)
{
    // Only adds to what Qt found: a widget Qt reports as invisible stays so on the top page. The
    // focus goes as well, or a label still marked on a covered page would read as focused.
    if (offScreen(widget)) {
        state.invisible = true;
        state.focused = false;
    }
    return state;
}

// The page on top is the desk's one child.
class DeskAccessible : public QAccessibleWidget {
public:
    explicit DeskAccessible(Desk* desk)
        : QAccessibleWidget(desk, QAccessible::Window)
    {
    }

    int childCount() const override { return onTop() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        Screen* top = onTop();
        // An index other than 0, or a desk with no page up, yields null, in step with childCount()
        // and indexOfChild(), which ask the same onTop().
        return index == 0 && top ? QAccessible::queryAccessibleInterface(top) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && onTop() && child->object() == onTop() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        QAccessibleInterface* top = child(0);
        return top && top->rect().contains(x, y) ? top : nullptr;
    }

private:
    Screen* onTop() const { return static_cast<const Desk*>(widget())->screenOnTop(); }
};

// A page is showing only on top. While an option is framed or a tile
// carried by the keyboard the page holds the keyboard focus, but the reader
// hears the framed option or gap as the focus, never the page as well.
class ScreenAccessible : public QAccessibleWidget {
public:
    explicit ScreenAccessible(Screen* screen)
        : QAccessibleWidget(screen, QAccessible::Client)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (static_cast<const Screen*>(widget())->framesTheFocus())
            state.focused = false;
        return withoutWhatIsCovered(state, widget());
    }
};

// See Accessible.h for what each kind of label reads as.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(TLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return isOption() ? QAccessible::RadioButton : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        const TLabel* label = this->label();
        const bool blank = label->caption().trimmed().isEmpty();
        if (kind == QAccessible::Name && !blank)
            return label->caption();
        // Reached only while the caption is blank, so an answered gap is named by its word. The
        // line goes in with the last arg(), so that a percent sign in it is not taken for a
        // placeholder.
        if (kind == QAccessible::Name && screen() && screen()->gapNumber(label) > 0)
            return u"Lücke %1: %2"_s.arg(screen()->gapNumber(label)).arg(screen()->lineOf(*label));
        if (kind == QAccessible::Description && isOption()) {
            const auto [place, count] = screen()->optionPlace(*label);
            const QString question = screen()->questionText();
            const QString among = u"%1 von %2"_s.arg(place).arg(count);
            // The second of four options reads "2 von 4: " followed by the question, or "2 von 4"
            // alone when there is no question.
            return question.isEmpty() ? among : among + u": "_s + question;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const bool marked = label()->marked();
        if (isOption()) {
            state.checkable = true;
            state.checked = marked;
        }
        // Not limited to options: a marked gap reports the focus too. This has to come before
        // withoutWhatIsCovered(), which takes the focus away again on a covered page.
        if (marked) {
            state.focusable = true;
            state.focused = true;
        }
        return withoutWhatIsCovered(state, widget());
    }

private:
    const TLabel* label() const { return static_cast<const TLabel*>(widget()); }
    const Screen* screen() const { return screenOf(widget()); }
    // Places count from 1, so 0 as the first value means the label is no option.
    bool isOption() const { return screen() && screen()->optionPlace(*label()).first > 0; }
};

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(TImage* image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }

    QAccessible::State state() const override
    {
        return withoutWhatIsCovered(QAccessibleWidget::state(), widget());
    }
};

// The C++ type decides, not the class name Qt passes. Null leaves the object to Qt's other
// factories and its built-in interfaces; an interface returned here belongs to Qt's cache, which
// deletes it.
QAccessibleInterface* interfaceOf(const QString&, QObject* object)
{
    if (auto* label = dynamic_cast<TLabel*>(object))
        return new LabelAccessible(label);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new ImageAccessible(image);
    if (auto* screen = dynamic_cast<Screen*>(object))
        return new ScreenAccessible(screen);
    if (auto* desk = dynamic_cast<Desk*>(object))
        return new DeskAccessible(desk);
    return nullptr;
}

void showing(Screen* screen, bool shown)
{
    if (!screen)
        return;
    QAccessibleEvent event(screen, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&event);
    QAccessible::State changed;
    // The set bit says that visibility has changed, not that the page is now invisible, so it is
    // the same both ways; the new value comes from state().
    changed.invisible = true;
    QAccessibleStateChangeEvent state(screen, changed);
    QAccessible::updateAccessibility(&state);
}

}

void Accessible::install()
{
    // The static's initialiser runs once however many desks are made; the comma gives the void
    // call a value to store.
    static const bool installed = (QAccessible::installFactory(interfaceOf), true);
    Q_UNUSED(installed);
}

void Accessible::pageTurned(Screen* covered, Screen* uncovered)
{
    showing(covered, false);
    showing(uncovered, true);
}
