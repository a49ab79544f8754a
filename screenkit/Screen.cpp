// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screen.h"

#include "Desk.h"
#include "Dialogs.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

Screen::Screen(Desk& desk, const ScreenStyle& style)
    : QWidget(&desk)
    , desk(desk)
    , style(style)
{
    setVisible(false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background());
    setPalette(palette);
    setFont(desk.designArea().toDisplay(Fonts::resolve(style.font)));
    setFocusPolicy(Qt::NoFocus);
    // A screen reader names the page it reads from; the pages have no
    // captions of their own that a pupil ever sees.
    setAccessibleName(programTitle());
    setGeometry(desk.rect());
}

TLabel* Screen::addLabel(const LabelSpec& layout)
{
    auto* label = new TLabel(*this, layout);
    placeAmongGraphics(label);
    return label;
}

TEdit* Screen::addEdit(const EditSpec& layout)
{
    auto* edit = new TEdit(*this, layout);
    placeAmongControls(edit);
    return edit;
}

TButton* Screen::addButton(const ButtonSpec& layout)
{
    auto* button = new TButton(*this, layout);
    placeAmongControls(button);
    return button;
}

TImage* Screen::addImage(const ImageSpec& layout)
{
    auto* image = new TImage(*this, layout);
    placeAmongGraphics(image);
    return image;
}

TTimer* Screen::addTimer(const TimerSpec& layout)
{
    // The screen owns the timer; the pointer handed back stays valid while the screen lives, since
    // a growing vector moves only the unique_ptrs. If the timer's constructor throws, nothing is
    // added.
    timers.push_back(std::make_unique<TTimer>(*this, layout));
    return timers.back().get();
}

// Labels and images lie beneath every field and button, each above the
// graphics created before it.
void Screen::placeAmongGraphics(QWidget* widget)
{
    // The first control is the lowest one, so going right under it puts the new graphic above the
    // earlier graphics. Without controls, creation order already stacks it on top.
    if (!controls.empty())
        widget->stackUnder(controls.front());
}

void Screen::placeAmongControls(QWidget* widget)
{
    controls.push_back(widget);
}

void Screen::measureLabels()
{
    if (measured)
        return;
    // Set before the loop, because adjustToText returns early as long as labelsMeasured() is
    // false.
    measured = true;
    for (TLabel* label : findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustToText();
}

void Screen::prepareAhead()
{
    // Measuring comes first: prepareText lays the text out in the label's current rectangle.
    measureLabels();
    for (TLabel* label : findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        label->prepareText();
}

void Screen::fitToDesk()
{
    setFont(desk.designArea().toDisplay(Fonts::resolve(style.font)));
    for (QObject* child : children()) {
        if (auto* widget = dynamic_cast<DesignPlaced*>(child))
            widget->fitToDesk();
    }
}

std::vector<QWidget*> Screen::tabStops() const
{
    std::vector<QWidget*> stops;
    for (QWidget* control : controls) {
        // isHidden looks at the control's own flag, so the stops are also found while the screen
        // itself is hidden.
        if (!control->isHidden() && control->isEnabled())
            stops.push_back(control);
    }
    // Controls with equal TabOrder keep their creation order. The casts are not checked for null,
    // so whatever enters controls must be a TabStop.
    std::stable_sort(stops.begin(), stops.end(), [](QWidget* a, QWidget* b) {
        return dynamic_cast<TabStop*>(a)->TabOrder < dynamic_cast<TabStop*>(b)->TabOrder;
    });
    return stops;
}

QWidget* Screen::rememberedFocus() const
{
    if (focused && !focused->isHidden() && focused->isEnabled())
        return focused;
    return nullptr;
}

bool Screen::focusNextPrevChild(bool next)
{
    // With three stops, TAB on the third gives (2 + 1) % 3 = 0, the first; Shift+TAB on the first
    // gives (0 + 2) % 3 = 2, the last.
    if (QWidget* stop = stepThrough(tabStops(), QApplication::focusWidget(), next))
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // True even when there is no stop, so that Qt does not look for a focus widget beyond this
    // screen.
    return true;
}

void Screen::mousePressEvent(QMouseEvent* event)
{
    // A press on the background stays with the screen and moves no focus.
    event->accept();
}

void Screen::declareDropTargets(std::vector<TLabel*> labels)
{
    gaps = std::move(labels);
    // A gap shows only blanks until it is answered; a screen reader names it
    // by its place.
    for (std::size_t i = 0; i < gaps.size(); ++i)
        gaps[i]->setAccessibleName(u"Lücke %1"_s.arg(i + 1));
}

void Screen::nameField(TEdit& field, TLabel& label)
{
    // The field drops its own accessible name and no longer renames itself when its text changes;
    // the label becomes its buddy.
    field.namedBy(label);
}

void Screen::moveHighlight(bool down)
{
    std::vector<TLabel*> shown;
    std::ranges::copy_if(
        options, std::back_inserter(shown), [](TLabel* label) { return !label->isHidden(); });
    if (shown.empty())
        return;
    // Labels at the same height keep the order in which they were declared.
    std::ranges::stable_sort(shown, {}, [](TLabel* label) { return label->y(); });
    // Must run before clearHighlight, which forgets the label the step starts from. If that label
    // is now hidden or there is none, the step lands on the top option going down, the bottom one
    // going up.
    TLabel* next = stepThrough(shown, highlight.data(), down);
    clearHighlight();
    highlight = next;
    highlight->setMarked(true);
}

void Screen::clearHighlight()
{
    if (highlight)
        highlight->setMarked(false);
    highlight = nullptr;
}

Screen* screenOf(const QWidget* widget)
{
    // Starts at the widget itself, so a screen passed in is its own answer.
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* screen = dynamic_cast<Screen*>(w))
            return screen;
    }
    return nullptr;
}
