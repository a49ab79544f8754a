// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screen.h"

#include "Desk.h"
#include "Dialogs.h"
#include "platform/Runtime.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

// In the top right corner of the 1024 x 768 page, where no page has text
// or a control; after every TAB stop a page's table gives.
const ButtonSpec SpeakerSpec {.left = 986, .top = 6, .width = 32, .height = 32, .tabOrder = 1000};

// A speaker drawn in the button's text colour: the body, its cone and two
// waves, scaled with the button. No face of ours has a speaker glyph.
class SpeakerButton : public TButton {
public:
    explicit SpeakerButton(Screen& screen)
        : TButton(screen, SpeakerSpec)
    {
        setAccessibleName(u"vorlesen"_s);
        setAccessibleDescription(u"Liest die Aufgabe und die Frage der Seite vor."_s);
        setToolTip(u"vorlesen"_s);
    }

protected:
    // A press leaves the keyboard focus where it is: a Stage D field keeps
    // it, unanswered, and its prompt is what is read.
    void mousePressEvent(QMouseEvent* event) override { QPushButton::mousePressEvent(event); }

    void paintEvent(QPaintEvent* event) override
    {
        TButton::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink
            = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        // The shape is laid out on a 32 x 32 grid. A button of 64 x 48 gives a unit of 1.5 and a
        // drawing 48 wide, moved 8 to the right so that it stays centred.
        const qreal unit = std::min(width(), height()) / 32.0;
        painter.translate((width() - 32 * unit) / 2, (height() - 32 * unit) / 2);
        painter.scale(unit, unit);
        QPainterPath body;
        body.moveTo(6, 12);
        body.lineTo(11, 12);
        body.lineTo(17, 6);
        body.lineTo(17, 26);
        body.lineTo(11, 20);
        body.lineTo(6, 20);
        body.closeSubpath();
        painter.fillPath(body, ink);
        painter.setPen(QPen(ink, 2.0, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree from three o'clock, so -50 with a span of
        // 100 opens both waves evenly to the right. Both arcs are centred on y = 16, the middle of
        // the body.
        painter.drawArc(QRectF(14, 11, 8, 10), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(13, 7, 14, 18), -50 * 16, 100 * 16);
    }
};

}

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
    // Keeps clicks and TAB from focusing the page itself; parkFocus can still do so, since
    // setFocus() does not ask the policy.
    setFocusPolicy(Qt::NoFocus);
    // A screen reader names the page it reads from; the pages have no
    // captions of their own that a pupil ever sees.
    setAccessibleName(programTitle());
    setGeometry(desk.rect());
    if (desk.readsPagesAloud()) {
        speaker = new SpeakerButton(*this);
        placeAmongControls(speaker);
        // The parameter desk hides the member and is not captured, so the handler has to name the
        // member through this.
        speaker->OnClick = [this] { this->desk.readAloud(*this); };
    }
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
    timers.push_back(std::make_unique<TTimer>(*this, layout));
    // The timer lives on the heap, so the pointer handed out stays good when the vector grows.
    return timers.back().get();
}

// Labels and images lie beneath every field and button, each above the
// graphics created before it.
void Screen::placeAmongGraphics(QWidget* widget)
{
    // The first control is the lowest one, so going directly under it puts the widget above all
    // earlier graphics: label A, field E, label B stack as A, B, E. Without controls the order of
    // creation already does this.
    if (!controls.empty())
        widget->stackUnder(controls.front());
}

// Keeps the controls in order of creation, which settles ties in TabOrder. Whatever is added must
// also be a TabStop, as both sorts cast to it and use the result unchecked.
void Screen::placeAmongControls(QWidget* widget)
{
    controls.push_back(widget);
}

void Screen::measureLabels()
{
    if (measured)
        return;
    // Set before the loop, so that a call arriving while labels are being measured returns at
    // once.
    measured = true;
    for (TLabel* label : findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustToText();
}

// Measuring happens once and comes first; the labels' texts are prepared again on every call.
void Screen::prepareAhead()
{
    measureLabels();
    for (TLabel* label : findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        label->prepareText();
}

void Screen::fitToDesk()
{
    setFont(desk.designArea().toDisplay(Fonts::resolve(style.font)));
    // Only direct children are asked, and those that are not DesignPlaced are passed over.
    for (QObject* child : children()) {
        if (auto* widget = dynamic_cast<DesignPlaced*>(child))
            widget->fitToDesk();
    }
}

std::vector<QWidget*> Screen::tabStops() const
{
    std::vector<QWidget*> stops;
    for (QWidget* control : controls) {
        if (!control->isHidden() && control->isEnabled())
            stops.push_back(control);
    }
    // Stable, so controls with equal TabOrder keep their order of creation. The speaker is created
    // first but comes after every stop with an order below 1000.
    std::stable_sort(stops.begin(), stops.end(), [](QWidget* a, QWidget* b) {
        return dynamic_cast<TabStop*>(a)->TabOrder < dynamic_cast<TabStop*>(b)->TabOrder;
    });
    return stops;
}

// Searches all controls, not tabStops(), because the widget may itself have just been hidden, as a
// dropped tile is, and its place in the order is still needed.
QWidget* Screen::tabStopAfter(const QWidget* widget) const
{
    std::vector<QWidget*> order = controls;
    std::stable_sort(order.begin(), order.end(), [](QWidget* a, QWidget* b) {
        return dynamic_cast<TabStop*>(a)->TabOrder < dynamic_cast<TabStop*>(b)->TabOrder;
    });
    const auto at = std::find(order.begin(), order.end(), widget);
    if (at == order.end())
        return nullptr;
    const auto from = std::size_t(at - order.begin());
    // Wraps round and stops short of the widget itself: from index 2 of 4 it tries 3, 0 and 1.
    for (std::size_t step = 1; step < order.size(); ++step) {
        QWidget* next = order[(from + step) % order.size()];
        if (!next->isHidden() && next->isEnabled())
            return next;
    }
    return nullptr;
}

QWidget* Screen::rememberedFocus() const
{
    // isHidden() tells of the control's own state, not its parents', so a control still counts
    // while the whole screen is hidden.
    if (focused && !focused->isHidden() && focused->isEnabled())
        return focused;
    return nullptr;
}

bool Screen::focusNextPrevChild(bool next)
{
    if (QWidget* stop = stepThrough(tabStops(), QApplication::focusWidget(), next))
        stop->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // True even when there is no stop to go to, so that TAB never falls through to Qt's own focus
    // chain.
    return true;
}

void Screen::mousePressEvent(QMouseEvent* event)
{
    // A press on the background stays with the screen and moves no focus.
    event->accept();
}

void Screen::declareDropTargets(std::vector<TLabel*> labels)
{
    // Replaces any earlier list. Its order gives the numbers of gapNumber and the way Down and Up
    // carry a tile.
    gaps = std::move(labels);
}

void Screen::nameField(TEdit& field, TLabel& label)
{
    field.namedBy(label);
}

void Screen::describeField(TEdit& field, const QString& description)
{
    field.setAccessibleDescription(description);
}

void Screen::describeLabel(TLabel& label, const QString& description)
{
    label.setAccessibleDescription(description);
}

std::vector<TLabel*> Screen::shownOptions() const
{
    std::vector<TLabel*> shown;
    std::ranges::copy_if(
        options, std::back_inserter(shown), [](TLabel* label) { return !label->isHidden(); });
    // From top to bottom as they lie now, whatever order they were declared in.
    std::ranges::stable_sort(shown, {}, [](TLabel* label) { return label->y(); });
    return shown;
}

void Screen::moveHighlight(bool down)
{
    const std::vector<TLabel*> shown = shownOptions();
    if (shown.empty())
        return;
    TLabel* next = stepThrough(shown, highlight.data(), down);
    // Only the first step parks the focus; later ones find it on the screen already and just move
    // the mark.
    if (highlight)
        highlight->setMarked(false);
    else
        parkFocus();
    highlight = next;
    highlight->setMarked(true);
}

void Screen::clearHighlight()
{
    // Without a highlight the focus is left alone, so one parked for a keyboard drag stays parked.
    if (!highlight)
        return;
    // Emptied before the focus goes back, because Keyboard::followFocus shows no frame while a
    // label is highlighted.
    std::exchange(highlight, nullptr)->setMarked(false);
    returnFocus();
}

// Unlike clearHighlight it moves no focus: the widget that had it before parking is only
// remembered, for rememberedFocus to give later.
void Screen::dropHighlight()
{
    if (!highlight)
        return;
    std::exchange(highlight, nullptr)->setMarked(false);
    if (parked && beforeParking)
        rememberFocus(beforeParking);
    parked = false;
    beforeParking = nullptr;
}

void Screen::parkFocus()
{
    // A second call must not replace the widget noted by the first.
    if (parked)
        return;
    QWidget* now = window()->focusWidget();
    // The screen itself or a widget outside it is no place to return to; the remembered focus
    // stands in.
    beforeParking = now && now != this && screenOf(now) == this ? now : rememberedFocus();
    parked = true;
    setFocus(Qt::OtherFocusReason);
}

void Screen::returnFocus(QWidget* instead)
{
    if (!parked)
        return;
    parked = false;
    // A null `instead`, as when tabStopAfter finds nothing, falls back to the widget noted when
    // parking.
    QPointer<QWidget> back = instead ? instead : std::exchange(beforeParking, nullptr).data();
    beforeParking = nullptr;
    // Only while the screen still holds it: a handler may have moved it on.
    if (back && !back->isHidden() && window()->focusWidget() == this)
        back->setFocus(Qt::OtherFocusReason);
}

// Counts from 1 among the shown options: with the second of three hidden, the third is {2, 2}. A
// label that is hidden or no option gives {0, 0}.
std::pair<int, int> Screen::optionPlace(const TLabel& label) const
{
    if (std::ranges::find(options, &label) == options.end())
        return {0, 0};
    const std::vector<TLabel*> shown = shownOptions();
    const auto at = std::ranges::find(shown, &label);
    if (at == shown.end())
        return {0, 0};
    return {int(at - shown.begin()) + 1, int(shown.size())};
}

QString Screen::questionText() const
{
    return question && !question->isHidden() ? question->caption().simplified() : QString();
}

QStringList Screen::optionTexts() const
{
    // The question is always the first entry, even when empty, so Keyboard::choose sees a new
    // question over unchanged options, and a size above 1 means that an option is shown.
    QStringList texts {questionText()};
    for (const TLabel* option : shownOptions())
        texts << option->caption();
    return texts;
}

int Screen::gapNumber(const TLabel* label) const
{
    const auto at = std::ranges::find(gaps, label);
    // Counts from 1, so that 0 can mean the label is no gap.
    return at == gaps.end() ? 0 : int(at - gaps.begin()) + 1;
}

// The shown labels but options whose middle lies within the gap's height,
// from the left.
QString Screen::lineOf(const TLabel& gap) const
{
    std::vector<TLabel*> line;
    for (TLabel* label : findChildren<TLabel*>(Qt::FindDirectChildrenOnly)) {
        // QRect's bottom is the last row inside: a gap at y 100 and 20 high takes middles from 100
        // to 119.
        const int middle = label->geometry().center().y();
        if (!label->isHidden() && std::ranges::find(options, label) == options.end() && middle >= gap.y()
            && middle <= gap.geometry().bottom())
            line.push_back(label);
    }
    std::ranges::stable_sort(line, {}, [](TLabel* label) { return label->x(); });
    QStringList words;
    for (TLabel* label : line) {
        const QString text = label->caption().trimmed();
        // An empty gap is kept as an ellipsis while other empty labels drop out: "Der", the empty
        // gap and "bellt" give "Der … bellt".
        if (label == &gap)
            words << (text.isEmpty() ? u"…"_s : text);
        else if (!text.isEmpty())
            words << text;
    }
    return words.join(u' ');
}

// The search begins with the widget itself, so a screen finds itself; null or a widget outside any
// screen gives null.
Screen* screenOf(const QWidget* widget)
{
    for (auto* w = const_cast<QWidget*>(widget); w; w = w->parentWidget()) {
        if (auto* screen = dynamic_cast<Screen*>(w))
            return screen;
    }
    return nullptr;
}
