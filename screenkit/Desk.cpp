// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desk.h"

#include "Accessible.h"
#include "Dialogs.h"
#include "DragDrop.h"
#include "Keyboard.h"
#include "Screen.h"
#include "platform/Errors.h"
#include "platform/Fonts.h"
#include "platform/Runtime.h"
#include "platform/Speech.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// A field's OnExit runs only when the focus moves from it to another widget
// of the same screen that takes the focus, never when another screen
// becomes the active one.
bool focusMovesWithinScreen(const TEdit& field, const QWidget* now)
{
    return now && now != &field && dynamic_cast<const TabStop*>(now) && screenOf(&field) == screenOf(now);
}

// The desk's window, or a box the desk opened: a window of its own whose
// parent is the desk.
bool onDeskOrItsBoxes(const Desk& desk, const QWidget& widget)
{
    for (const QWidget* w = &widget; w; w = w->parentWidget()) {
        if (w == &desk)
            return true;
    }
    return false;
}

// The pointer passing over the desk without a button: nothing it does runs
// a handler.
bool passingPointer(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
    case QEvent::MouseMove:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

}

// The one filter through which the pupil's input reaches the kit's input
// rules, in the order Desk.h lists them.
class Desk::InputFilter : public QObject {
public:
    explicit InputFilter(Desk& desk)
        : desk(desk)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (desk.restWaiting())
            buildWhenDue(*receiver, *event);
        // Sent to the program itself, not to a widget.
        if (event->type() == QEvent::ApplicationDeactivate) {
            desk.drag->applicationDeactivated();
            return false;
        }
        // Input is taken where it reaches a widget, after Qt's window has
        // kept its own account of pressed buttons.
        if (!receiver->isWidgetType())
            return false;
        const auto& widget = *static_cast<QWidget*>(receiver);
        // 1. The keyboard rules, on the desk's window only. First, so that
        // a press clears the highlight even when the drag takes it, and the
        // keyboard drag's Escape, which they leave, reaches the drag.
        bool taken = widget.window() == &desk && desk.keyboard->input(*event);
        // 2. The drag rules. Not only on the desk's window: a box that comes
        // up while a drag runs (an error in a handler, a button's message
        // after the release went astray) is a window of its own, and the
        // pointer reaching it with no button held, or Escape on it, cancels
        // the drag as on the desk.
        if (!taken)
            taken = onDeskOrItsBoxes(desk, widget) && desk.drag->input(*event);
        if (taken)
            event->accept();
        return taken;
    }

private:
    // After the first frame: queued from its first paint event, so it runs
    // once the frame has been flushed. Before a handler can need the rest.
    void buildWhenDue(const QObject& receiver, const QEvent& event)
    {
        if ((event.isInputEvent() && !passingPointer(event)) || event.type() == QEvent::Close) {
            desk.finishBuilding();
        } else if (event.type() == QEvent::Paint && receiver.isWidgetType()
            && static_cast<const QWidget&>(receiver).window() == &desk && desk.take(BuildEvent::FirstPaint)) {
            QMetaObject::invokeMethod(
                &desk, [this] { desk.finishBuilding(); }, Qt::QueuedConnection);
        }
    }

    Desk& desk;
};

Desk::Desk(Services services)
    : services(std::move(services))
    , drag(std::make_unique<DragDrop>(*this))
    , keyboard(std::make_unique<Keyboard>(*this, *drag))
    , input(std::make_unique<InputFilter>(*this))
{
    Fonts::registerSubstitutes();
    Accessible::install();
    // The screens are built for the display the desk will fill, so that
    // showing it fits nothing again.
    if (const QScreen* display = screen())
        area = DesignArea(display->geometry().size());
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(programTitle());
    setFocusPolicy(Qt::NoFocus);
    focusWatch = connect(qApp, &QApplication::focusChanged, this,
        [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

Desk::~Desk()
{
    // The pages go with the QWidget base, after this object has stopped
    // being a desk.
    disconnect(focusWatch);
    ending = Ending::done;
}

void Desk::showOnDisplay()
{
    // Without a window manager a full-screen request keeps the window's own
    // size, so take the display's geometry first.
    setGeometry(screen()->geometry());
    take(BuildEvent::Show);
    if (active)
        active->measureLabels();
    showFullScreen();
    activateWindow();
    followDisplay();
}

void Desk::buildAfterFirstPaint(std::function<void()> rest)
{
    if (take(BuildEvent::RestDeferred))
        pendingBuild = std::move(rest);
}

void Desk::finishBuilding()
{
    if (!take(BuildEvent::RestDue))
        return;
    const std::function<void()> rest = std::exchange(pendingBuild, {});
    buildingBeneath = stack.empty() ? nullptr : stack.back();
    const auto built = qScopeGuard([this] {
        buildingBeneath = nullptr;
        take(BuildEvent::RestDone);
    });
    rest();
}

std::optional<Desk::Build> Desk::after(Build from, BuildEvent event)
{
    struct Transition {
        Build from;
        BuildEvent event;
        Build to;
    };
    // Every move of the start-up; an event not listed for a state changes
    // nothing there.
    static constexpr std::array<Transition, 14> Transitions {{
        {Build::Unshown, BuildEvent::Show, Build::Shown},
        {Build::UnshownTitleOnly, BuildEvent::Show, Build::AwaitingPaint},
        {Build::BuildingUnshown, BuildEvent::Show, Build::Building},
        // A rest deferred again replaces the one waiting and waits for a
        // frame of its own.
        {Build::Unshown, BuildEvent::RestDeferred, Build::UnshownTitleOnly},
        {Build::UnshownTitleOnly, BuildEvent::RestDeferred, Build::UnshownTitleOnly},
        {Build::Shown, BuildEvent::RestDeferred, Build::AwaitingPaint},
        {Build::AwaitingPaint, BuildEvent::RestDeferred, Build::AwaitingPaint},
        {Build::Queued, BuildEvent::RestDeferred, Build::AwaitingPaint},
        {Build::AwaitingPaint, BuildEvent::FirstPaint, Build::Queued},
        // Input or a close request before the queued rest runs brings it
        // forward.
        {Build::UnshownTitleOnly, BuildEvent::RestDue, Build::BuildingUnshown},
        {Build::AwaitingPaint, BuildEvent::RestDue, Build::Building},
        {Build::Queued, BuildEvent::RestDue, Build::Building},
        {Build::Building, BuildEvent::RestDone, Build::Shown},
        {Build::BuildingUnshown, BuildEvent::RestDone, Build::Unshown},
    }};
    for (const Transition& transition : Transitions) {
        if (transition.from == from && transition.event == event)
            return transition.to;
    }
    return std::nullopt;
}

bool Desk::take(BuildEvent event)
{
    const std::optional<Build> next = after(build, event);
    if (next)
        build = *next;
    return next.has_value();
}

bool Desk::restWaiting() const
{
    return build == Build::UnshownTitleOnly || build == Build::AwaitingPaint || build == Build::Queued;
}

bool Desk::shownOnDisplay() const
{
    return build != Build::Unshown && build != Build::UnshownTitleOnly && build != Build::BuildingUnshown;
}

void Desk::prepareAhead(std::vector<Screen*> screens)
{
    toPrepare.assign(screens.rbegin(), screens.rend());
    QTimer::singleShot(0, this, [this] { prepareNext(); });
}

// A screen already up needs nothing more; preparing one costs a few
// milliseconds (painting the instructions' large sentences at 3840 x 2160).
void Desk::prepareNext()
{
    while (!toPrepare.empty() && !hasEnded()) {
        Screen* screen = toPrepare.back();
        toPrepare.pop_back();
        if (screen->isHidden() || screen != stack.back()) {
            screen->prepareAhead();
            break;
        }
    }
    if (!toPrepare.empty() && !hasEnded())
        QTimer::singleShot(0, this, [this] { prepareNext(); });
}

void Desk::ShowScreen(Screen& screen)
{
    const bool wasHidden = screen.isHidden();
    std::erase(stack, &screen);
    stack.push_back(&screen);
    if (buildingBeneath && wasHidden) {
        // Beneath a page that covers it whole, nothing of it shows yet. Qt
        // repaints the area of a page that moves in the stacking order, even
        // of a hidden one: it moves while it has none.
        screen.setUpdatesEnabled(false);
        const QRect area = screen.geometry();
        screen.setGeometry(QRect(area.topLeft(), QSize()));
        screen.stackUnder(buildingBeneath);
        screen.setGeometry(area);
        screen.show();
    } else {
        screen.show();
        bringUp(screen);
    }
    // The screen becomes active after its on-show handler, even when that
    // handler fails.
    struct ActivateAfterwards {
        Desk& desk;
        Screen& screen;
        ~ActivateAfterwards()
        {
            if (!desk.stack.empty() && desk.stack.back() == &screen)
                desk.activate(screen);
            desk.followTop();
        }
    } activation {*this, screen};
    // Run as a handler inside the calling one: an error in it unwinds the
    // handler that called ShowScreen as well, as a platform error does.
    if (wasHidden)
        dispatch(screen.OnShowHandler);
}

void Desk::CloseScreen(Screen& screen)
{
    if (&screen == mainScreen) {
        if (ending == Ending::no)
            ending = Ending::asked;
        finishIfEnding();
        return;
    }
    if (screen.isHidden())
        return;
    const bool wasActive = active == &screen;
    screen.dropHighlight();
    // Park the keyboard focus so that Qt does not pass it to a widget of
    // another page on its own. The desk's own focus widget counts, also
    // while another program is in front and Qt names no focus widget.
    if (screen.isAncestorOf(focusWidget()))
        setFocus(Qt::OtherFocusReason);
    screen.hide();
    std::erase(stack, &screen);
    if (!stack.empty() && !stack.back()->updatesEnabled())
        stack.back()->setUpdatesEnabled(true);
    if (wasActive) {
        active = nullptr;
        if (!stack.empty())
            activate(*stack.back());
    }
    followTop();
}

void Desk::TriggerClick(TButton& button)
{
    dispatch(button.OnClick);
}

void Desk::FocusField(TEdit& field)
{
    giveFocus(field);
    field.selectAll();
}

void Desk::FocusButton(TButton& button)
{
    giveFocus(button);
}

void Desk::giveFocus(QWidget& control)
{
    Screen* screen = screenOf(&control);
    if (!screen || screen->isHidden() || control.isHidden() || !control.isEnabled())
        throw ScreenError(u"Ein deaktiviertes oder unsichtbares Fenster kann nicht den Fokus erhalten"_s);
    if (active != screen) {
        screen->rememberFocus(&control);
        std::erase(stack, screen);
        stack.push_back(screen);
        bringUp(*screen);
        activate(*screen);
        followTop();
    }
    control.setFocus(Qt::OtherFocusReason);
}

void Desk::BeginDrag(DragSource& source)
{
    drag->begin(source);
}

bool Desk::dragging() const
{
    return drag->running();
}

bool Desk::draggingByKeyboard() const
{
    return drag->lifted();
}

QWidget* Desk::held() const
{
    return drag->held();
}

void Desk::ShowMessage(const QString& text)
{
    // Timer events go on while the box is open; each is a handler of its own.
    const auto restoreDepth = qScopeGuard([this, saved = std::exchange(depth, 0)] { depth = saved; });
    Dialogs::message(this, text, area);
}

void Desk::ShowError(const QString& text)
{
    const auto restoreDepth = qScopeGuard([this, saved = std::exchange(depth, 0)] { depth = saved; });
    Dialogs::error(this, text, area);
}

void Desk::dispatch(const std::function<void()>& handler)
{
    if (!handler || hasEnded())
        return;
    if (depth > 0) {
        // A handler run from inside another: a failure ends the outer one too.
        ++depth;
        const auto leave = qScopeGuard([this] { --depth; });
        handler();
        return;
    }
    QString failure;
    bool failed = false;
    depth = 1;
    const auto started = std::chrono::steady_clock::now();
    try {
        handler();
    } catch (const ScreenError& error) {
        failed = true;
        failure = error.text();
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    }
    depth = 0;
    if (services.handlerTimed)
        services.handlerTimed(std::chrono::steady_clock::now() - started);
    if (failed)
        ShowError(failure);
    finishIfEnding();
}

std::vector<Screen*> Desk::visibleScreens() const
{
    return {stack.rbegin(), stack.rend()};
}

void Desk::activate(Screen& screen)
{
    // A tile held or an option framed on the page that goes beneath can be
    // placed or chosen no more.
    if (active != &screen) {
        drag->letGo();
        if (active)
            active->dropHighlight();
    }
    active = &screen;
    // As on a desk not yet shown: the focus stays where the pupil sees it,
    // and the labels are measured when the screen comes up.
    if (buildingBeneath)
        return;
    if (shownOnDisplay())
        screen.measureLabels();
    if (QWidget* remembered = screen.rememberedFocus()) {
        remembered->setFocus(Qt::OtherFocusReason);
        return;
    }
    const std::vector<QWidget*> stops = screen.tabStops();
    if (stops.empty()) {
        screen.setFocus(Qt::OtherFocusReason);
        return;
    }
    // The first widget in TabOrder; a field gets its text selected.
    stops.front()->setFocus(Qt::TabFocusReason);
}

// Raised only when another page lies above it: raising repaints the page
// whole. A page the start-up left undrawn is drawn now.
void Desk::bringUp(Screen& screen)
{
    if (!screen.updatesEnabled())
        screen.setUpdatesEnabled(true);
    if (!drawnOnTop(screen))
        screen.raise();
}

bool Desk::drawnOnTop(const Screen& screen) const
{
    return screenOnTop() == &screen;
}

Screen* Desk::screenOnTop() const
{
    const QObjectList& pages = children();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (auto* shown = dynamic_cast<Screen*>(*page); shown && !shown->isHidden())
            return shown;
    }
    return nullptr;
}

void Desk::followTop()
{
    Screen* top = screenOnTop();
    if (top == readersTop)
        return;
    Accessible::pageTurned(readersTop, top);
    readersTop = top;
}

void Desk::focusChanged(QWidget* old, QWidget* now)
{
    Screen* screen = screenOf(now);
    if (screen && screen == active)
        screen->rememberFocus(now == screen ? nullptr : now);
    if (auto* field = dynamic_cast<TEdit*>(old); field && focusMovesWithinScreen(*field, now))
        dispatch(field->OnExit);
    keyboard->followFocus();
}

void Desk::finishIfEnding()
{
    if (ending != Ending::asked || depth > 0)
        return;
    ending = Ending::done;
    if (voice)
        voice->stop();
    if (OnEnd)
        OnEnd();
}

void Desk::readAloud(Screen& screen)
{
    if (!screen.SpokenText)
        return;
    // Where nothing can speak, the press is answered in a box, never by
    // silence alone.
    if (const QString text = screen.SpokenText(); !text.isEmpty())
        speech().say(text, Speech::Pace::Normal, [this](const Speech::Ending& ending) {
            if (!ending.played && !ending.failure.isEmpty())
                dispatch(
                    [&] { ShowMessage(u"Diese Seite kann nicht vorgelesen werden. "_s + ending.failure); });
        });
}

Speech& Desk::speech()
{
    if (!voice)
        voice = services.openSpeech();
    return *voice;
}

void Desk::closeEvent(QCloseEvent* event)
{
    // The window system's close request closes the active screen only; once
    // the run has ended the window may go. Whatever is being read aloud
    // ends at once either way.
    if (voice)
        voice->stop();
    if (hasEnded()) {
        event->accept();
        return;
    }
    event->ignore();
    if (active)
        dispatch([this] { CloseScreen(*active); });
}

void Desk::resizeEvent(QResizeEvent*)
{
    const DesignArea fitted(size());
    const bool refit = !(fitted == area);
    area = fitted;
    for (QObject* child : children()) {
        if (auto* screen = dynamic_cast<Screen*>(child)) {
            screen->setGeometry(rect());
            if (refit)
                screen->fitToDesk();
        }
    }
}

// A projector plugged in or the resolution changed: the desk takes the
// display's new size, and the resize fits the pages again. A window manager
// resizes a full-screen window itself; without one the desk does it.
void Desk::followDisplay()
{
    disconnect(displayWatch);
    disconnect(displaySizeWatch);
    QWindow* window = windowHandle();
    if (!window)
        return;
    const auto fill = [this] {
        if (QScreen* display = screen(); display && isVisible())
            setGeometry(display->geometry());
    };
    displayWatch = connect(window, &QWindow::screenChanged, this, [this, fill] {
        fill();
        followDisplay();
    });
    if (QScreen* display = window->screen())
        displaySizeWatch = connect(display, &QScreen::geometryChanged, this, fill);
}
