// SPDX-License-Identifier: GPL-3.0-or-later
// The desk is the one full-screen window. Every screen is a page on it; the
// desk keeps their stacking order and which one is active. Events reach a
// widget, the widget calls its handler through dispatch(), and a failure in a
// handler ends that handler and shows the error box.
//
//   app/main.cpp -> Program (screens/) -> Desk, Screen, widgets (screenkit/) -> Qt
//
// The pupil's input. The desk's one input filter sees every event of the
// program before the widget it is for and asks the kit's input rules, in
// this order; the first rule that takes an event ends it there:
//   1. the keyboard rules (Keyboard.h), on the desk's window while no box is
//      open: the option highlight and the keyboard drag;
//   2. the drag rules (DragDrop.h), on the desk's window and on the boxes
//      it opens: the mouse while a drag runs, and Escape; a press while a
//      plain click holds a drag source (tap, then tap). The program losing
//      the activation cancels a drag and lets a held source go.
// What no rule takes reaches its widget (Widgets.h), which runs its handler
// through dispatch(); a handler starts a drag with BeginDrag.
//
// ShowScreen/CloseScreen move pages (screen readers read the page on top
// only, Accessible.h), the desk's focus watcher raises OnExit of fields and
// moves the keyboard's focus frame (Keyboard.h), and `services` holds the few services a test replaces
// (sound, printer, timer supply, clock).
#pragma once

#include "DesignArea.h"
#include "platform/Services.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DragDrop;
class DragSource;
class Speech;
class Keyboard;
class Screen;
class TButton;
class TEdit;

class Desk : public QWidget {
public:
    explicit Desk(Services services = Services::system());
    ~Desk() override;

    // Shows the desk over the whole display.
    void showOnDisplay();

    // The screen whose closing ends the program.
    void setMainScreen(Screen& screen) { mainScreen = &screen; }

    // The second half of a start-up that shows its first screen before the
    // others exist: rest runs just after the desk's first frame has been
    // painted, or just before any input or close request that comes sooner.
    // A screen that rest shows goes beneath the screen on top, drawn only
    // once it comes up, and takes no focus, as on a desk not yet shown.
    void buildAfterFirstPaint(std::function<void()> rest);
    // Runs the rest of the start-up now, if it has not run yet.
    void finishBuilding();
    // Prepares the screens (Screen::prepareAhead) in this order, one at a
    // time between the pupil's input, while they have not come up yet.
    void prepareAhead(std::vector<Screen*> screens);

    void ShowScreen(Screen& screen);
    void CloseScreen(Screen& screen);
    void TriggerClick(TButton& button);
    // A handler giving a field the keyboard focus: its screen becomes the
    // active one and the whole text is selected.
    void FocusField(TEdit& field);
    void FocusButton(TButton& button);
    void BeginDrag(DragSource& source);

    // Modal boxes; the handler that opens one waits until it is closed.
    void ShowMessage(const QString& text);
    void ShowError(const QString& text);

    // Runs a handler; a ScreenError ends it and is shown in the error box.
    void dispatch(const std::function<void()>& handler);

    // Every page read aloud on request: each screen made from now on has a
    // speaker button at its top right corner, and F9 on a page without a
    // key of its own reads it too.
    void readPagesAloud() { readingAloud = true; }
    bool readsPagesAloud() const { return readingAloud; }
    // Says the page's text (Screen::SpokenText), ending what was spoken;
    // where it cannot be said, a box tells why.
    void readAloud(Screen& screen);
    // The run's one voice, opened through services.openSpeech the first
    // time it is asked for; a close request ends what it says.
    Speech& speech();

    // Where the 1024 x 768 layouts stand on the desk and how large.
    const DesignArea& designArea() const { return area; }

    Screen* activeScreen() const { return active; }
    // The page drawn above all others, the one a pupil sees; null when none
    // is shown.
    Screen* screenOnTop() const;
    // Visible screens from the top down.
    std::vector<Screen*> visibleScreens() const;
    bool dragging() const;
    // A drag the keyboard picked up: it runs with no button held, and the
    // pointer ends it only by a press.
    bool draggingByKeyboard() const;
    // The drag source a plain click holds for a tap on a gap, or null.
    QWidget* held() const;
    bool hasEnded() const { return ending == Ending::done; }

    // Called once when the main screen has been closed and the handler
    // that closed it has finished.
    std::function<void()> OnEnd;

    Services services;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool focusNextPrevChild(bool) override { return true; }

private:
    friend class Screen;
    class InputFilter;
    void activate(Screen& screen);
    void bringUp(Screen& screen);
    bool drawnOnTop(const Screen& screen) const;
    // Tells screen readers when another page has come to the top.
    void followTop();
    void giveFocus(QWidget& control);
    void focusChanged(QWidget* old, QWidget* now);
    void finishIfEnding();
    void followDisplay();

    // Where the desk stands between its creation and the end of the
    // start-up: whether it is on the display yet, and whether the rest of
    // the start-up (buildAfterFirstPaint) waits for the first frame, is
    // queued behind it or runs.
    enum class Build {
        Unshown, // not on the display yet, nothing left to build
        UnshownTitleOnly, // not on the display yet, the rest waiting
        AwaitingPaint, // on the display, the rest waiting for the first frame
        Queued, // the first frame painted, the rest queued behind it
        Building, // the rest runs, beneath the screen on top
        BuildingUnshown, // the rest runs before the desk was shown
        Shown, // on the display, nothing left to build
    };
    enum class BuildEvent { Show, RestDeferred, FirstPaint, RestDue, RestDone };
    // The state an event leads to; none where it changes nothing there.
    static std::optional<Build> after(Build from, BuildEvent event);
    bool take(BuildEvent event);
    bool restWaiting() const;
    bool shownOnDisplay() const;

    std::vector<Screen*> stack; // visible screens, bottom first
    Screen* active = nullptr;
    Screen* mainScreen = nullptr;
    QPointer<Screen> readersTop; // the page on top as screen readers last heard of it
    std::unique_ptr<DragDrop> drag;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<InputFilter> input; // calls keyboard, then drag; goes before them
    QMetaObject::Connection focusWatch;
    QMetaObject::Connection displayWatch;
    QMetaObject::Connection displaySizeWatch;
    DesignArea area;
    std::unique_ptr<Speech> voice;
    bool readingAloud = false;
    Build build = Build::Unshown;
    std::function<void()> pendingBuild; // while the rest waits
    std::vector<Screen*> toPrepare; // the last one first
    void prepareNext();
    // The screen on top while the rest of the start-up runs; null otherwise.
    Screen* buildingBeneath = nullptr;
    int depth = 0;
    // Closing the main screen asks for the end; it comes once the handler
    // under way has finished, and then no handler runs any more.
    enum class Ending { no, asked, done };
    Ending ending = Ending::no;
};
