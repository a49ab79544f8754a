// SPDX-License-Identifier: GPL-3.0-or-later
// A screen is one full-size page of the desk. Its constructor builds its
// widgets from their layout rows in creation order; the screen keeps them stacked the
// platform's way (fields and buttons above labels and images), remembers
// which of them held the keyboard focus while it is covered, and moves the
// focus with TAB and Shift+TAB in TabOrder.
#pragma once

#include "Widgets.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

class Desk;

struct ScreenStyle {
    TColor background = clBtnFace;
    bool visibleAtCreation = false;
    FontSpec font = {};
};

class Screen : public QWidget {
public:
    Screen(Desk& desk, const ScreenStyle& style);

    Desk& desk;

    bool visibleAtCreation() const { return style.visibleAtCreation; }
    QColor background() const { return Colour(style.background); }

    TLabel* addLabel(const LabelSpec& layout);
    TEdit* addEdit(const EditSpec& layout);
    TButton* addButton(const ButtonSpec& layout);
    TImage* addImage(const ImageSpec& layout);
    TTimer* addTimer(const TimerSpec& layout);

    // Runs inside ShowScreen when the screen goes from hidden to visible.
    std::function<void()> OnShowHandler;
    // F9 on the screen: read aloud what it asks; nothing where it has none.
    std::function<void()> OnReadAloudKey;
    // What the page's speaker button and F9 read aloud where the desk reads
    // pages aloud: its task line and its current question.
    std::function<QString()> SpokenText;
    // The speaker button at the top right corner, where the desk reads pages
    // aloud; else null. It comes last in TAB order.
    TButton* speakerButton() const { return speaker; }

    // Self-sizing labels measure their texts once their screen first comes
    // to the top of a desk on display, or is prepared ahead: measuring is
    // most of creating a screen, and at start-up all screens but the title
    // are hidden or covered.
    void measureLabels();
    bool labelsMeasured() const { return measured; }
    // Measures the labels and paints their large text before the screen
    // first comes up, so that it comes up at once.
    void prepareAhead();

    // Stands every widget where the desk's design area puts its layout.
    void fitToDesk();

    // Fields and buttons that can take the focus now, in TabOrder.
    std::vector<QWidget*> tabStops() const;
    // The first field or button after the widget in TabOrder that can take
    // the focus now, the widget itself not counted, wrapping; null if none.
    QWidget* tabStopAfter(const QWidget* widget) const;
    // The widget that held the focus when the screen was last active, if
    // it can still take it.
    QWidget* rememberedFocus() const;
    void rememberFocus(QWidget* widget) { focused = widget; }

    // What the keyboard and screen readers need of the layout and cannot
    // see in it: the labels a click answers with (options), the labels
    // a dragged widget is dropped on (gaps, in their order), and the label
    // that names a field.
    void declareOptions(std::vector<TLabel*> labels) { options = std::move(labels); }
    // The label that asks what the options answer, read with each option.
    void declareQuestion(TLabel& label) { question = &label; }
    // The question and the shown options' captions from the top down: what
    // a pupil reads before choosing.
    QStringList optionTexts() const;
    void declareDropTargets(std::vector<TLabel*> labels);
    void nameField(TEdit& field, TLabel& label);
    // What a screen reader says of a field besides its name.
    void describeField(TEdit& field, const QString& description);
    // What a screen reader says of a label besides its caption.
    void describeLabel(TLabel& label, const QString& description);
    const std::vector<TLabel*>& dropTargets() const { return gaps; }

    // The keyboard's highlight among the shown options, from the top of the
    // screen down; it wraps at either end. While an option is framed the
    // screen holds the keyboard focus, so that the option alone is the
    // focus a screen reader hears and Space reaches no button; clearing
    // the highlight gives the focus back where it was.
    void moveHighlight(bool down);
    void clearHighlight();
    // The page is going beneath another or away: the highlight goes, and
    // the focus it held comes back when the page is active again.
    void dropHighlight();
    TLabel* highlighted() const { return highlight; }

    // The screen holds the keyboard focus for a framed option or a tile the
    // keyboard carries (parkFocus), and gives it back (returnFocus: to
    // `instead` when given, else where it was).
    void parkFocus();
    void returnFocus(QWidget* instead = nullptr);
    bool framesTheFocus() const { return parked; }
    // The widget that held the focus before it was parked.
    QWidget* parkedFocus() const { return beforeParking; }

    // For screen readers: an option's place among the shown options from
    // the top down and their count ({0, 0} for a label that is none), and
    // the question's text (empty without one); a
    // gap's number (from 1; 0 for a label that is none) and the words of
    // its line with the gap as an ellipsis.
    std::pair<int, int> optionPlace(const TLabel& label) const;
    QString questionText() const;
    int gapNumber(const TLabel* label) const;
    QString lineOf(const TLabel& gap) const;

protected:
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void placeAmongControls(QWidget* widget);
    void placeAmongGraphics(QWidget* widget);

    ScreenStyle style;
    TButton* speaker = nullptr;
    std::vector<QWidget*> controls; // fields and buttons, in creation order
    std::vector<std::unique_ptr<TTimer>> timers;
    QPointer<QWidget> focused;
    bool measured = false;
    std::vector<TLabel*> options;
    std::vector<TLabel*> gaps;
    QPointer<TLabel> question;
    QPointer<TLabel> highlight;
    bool parked = false;
    QPointer<QWidget> beforeParking;
    std::vector<TLabel*> shownOptions() const;
};

// One row of a screen's table of options: a label member and the member
// function its OnClick runs.
template <typename Form> struct ClickHandler {
    TLabel* Form::*label;
    void (Form::*click)();
};

// Binds every row's label to its handler on the form, and declares the
// labels the form's options in the table's order.
template <typename Form, std::size_t Rows>
void bindOptions(Form& form, const std::array<ClickHandler<Form>, Rows>& handlers)
{
    std::vector<TLabel*> labels;
    for (const ClickHandler<Form>& row : handlers) {
        TLabel* label = form.*row.label;
        label->OnClick = [&form, click = row.click] { (form.*click)(); };
        labels.push_back(label);
    }
    form.declareOptions(std::move(labels));
}

// The screen a widget lies on, or null.
Screen* screenOf(const QWidget* widget);

// The item after `current` in `items`, or before it going backwards, with
// wrap-around; without a current one, the first going forwards and the last
// going backwards. Null when there are no items. TAB, the option highlight
// and the keyboard drag all step this way.
template <typename T, typename Current>
T* stepThrough(const std::vector<T*>& items, const Current* current, bool forward)
{
    if (items.empty())
        return nullptr;
    const auto count = std::ptrdiff_t(items.size());
    const auto at = std::find(items.begin(), items.end(), current);
    const std::ptrdiff_t index = at == items.end()
        ? (forward ? 0 : count - 1)
        : ((at - items.begin()) + (forward ? 1 : count - 1)) % count;
    return items[std::size_t(index)];
}
