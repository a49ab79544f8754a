// SPDX-License-Identifier: GPL-3.0-or-later
// The screen layer's rules, each on a small desk of the test's own.
#include "Helpers.h"
#include "Pupil.h"
#include "platform/Errors.h"
#include "platform/Http.h"
#include "platform/Modules.h"
#include "platform/PrintQueue.h"
#include "screenkit/Dialogs.h"
#include "screenkit/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// A desk with a main screen holding one button, and a second screen with
// two fields (the second read-only), a hidden field and a button.
struct Fixture {
    // Declared first, so it exists before the constructor body builds the screens on it.
    Desk desk;
    Screen* main;
    TButton* mainButton;
    Screen* second;
    TEdit* first;
    TEdit* readOnly;
    TEdit* hidden;
    TButton* button;
    // Filled by the handlers set in the constructor, in the order they run. Tests compare the
    // whole list, so an event too many fails them as well.
    QStringList events;

    // The services can be replaced, so that a timer test can hand in a supply it drives by hand.
    explicit Fixture(Services services = Services::system())
        : desk(std::move(services))
    {
        main = new Screen(desk, {.background = 16744703});
        mainButton = main->addButton({.left = 10, .top = 10, .caption = u"main"_s, .tabOrder = 0});
        second = new Screen(desk, {.background = 8454143});
        // Created out of TabOrder on purpose: TAB follows TabOrder.
        button = second->addButton({.left = 10, .top = 100, .caption = u"button"_s, .tabOrder = 3});
        readOnly
            = second->addEdit({.left = 10, .top = 40, .text = u"fixed"_s, .readOnly = true, .tabOrder = 1});
        first = second->addEdit({.left = 10, .top = 10, .text = u"first"_s, .tabOrder = 0});
        // Its TabOrder of 2 lies between readOnly with 1 and the button with 3, so TAB has to step
        // over it.
        hidden
            = second->addEdit({.left = 10, .top = 70, .text = u"hidden"_s, .tabOrder = 2, .visible = false});
        // The handlers hold a pointer to this fixture, which must therefore stay where it was
        // built.
        first->OnExit = [this] { events << u"exit first"_s; };
        readOnly->OnExit = [this] { events << u"exit readOnly"_s; };
        button->OnClick = [this] { events << u"click"_s; };
        // Makes this the screen whose closing ends the run. The second screen stays hidden until a
        // test shows it.
        desk.setMainScreen(*main);
        desk.ShowScreen(*main);
    }
};

// The second screen of a fixture on top, with three targets: one that
// accepts, one that refuses and one without a drag-over handler. A left
// press on the field "first" (the tile) drags it. Every drag-over, drop
// and end of a drag is recorded with the target's caption.
struct DragScene {
    // How many moves a drag raises depends on the path of the pointer. By default they are left
    // out, so the expected lists hold enters, leaves, drops and ends only.
    enum Moves { WithoutMoves, WithMoves };

    // Must come before the pupil, which is initialised from this desk.
    Fixture f;
    Pupil pupil {f.desk};
    QStringList events;
    std::map<QString, QPoint> places;

    // The second screen is shown before the labels are added: a label is measured only once its
    // screen has come to the top, and the places below are taken from the finished labels.
    explicit DragScene(Moves moves = WithoutMoves)
    {
        pupil.start();
        f.desk.ShowScreen(*f.second);
        TLabel* accepting = f.second->addLabel({.left = 300, .top = 300, .caption = u"accepting"_s});
        TLabel* refusing = f.second->addLabel({.left = 300, .top = 400, .caption = u"refusing"_s});
        TLabel* plain = f.second->addLabel({.left = 300, .top = 500, .caption = u"plain"_s});
        // Gives a label its drag-over handler. The label "plain" is not passed to it, and so is no
        // target at all.
        const auto over = [this, moves](TLabel* label, bool accepts) {
            label->OnDragOver
                = [this, moves, label, accepts](QWidget*, QPoint, TDragState state, bool& accept) {
                      if (state == TDragState::dsDragMove && moves == WithoutMoves)
                          return;
                      const QString name = state == TDragState::dsDragEnter ? u"enter"_s
                          : state == TDragState::dsDragMove                 ? u"move"_s
                                                                            : u"leave"_s;
                      events << name + u' ' + label->caption();
                      // The flag is only ever cleared here. The accepting label leaves it as it
                      // came, and the drop it then gets shows that a handler accepts unless it
                      // says otherwise.
                      if (!accepts)
                          accept = false;
                  };
        };
        over(accepting, true);
        over(refusing, false);
        // A failed QCOMPARE leaves only this handler, so a wrong source also shows as a missing
        // "drop accepting" in the list.
        accepting->OnDragDrop = [this](QWidget* source, QPoint) {
            QCOMPARE(source, f.first);
            events << u"drop accepting"_s;
        };
        // The desk starts no drag by itself; the handler has to ask for it, and does so for the
        // left button only.
        f.first->OnMouseDown = [this](TMouseButton button) {
            if (button == TMouseButton::mbLeft)
                f.desk.BeginDrag(*f.first);
        };
        // A null pointer means that no target took the drop. The cast holds because the targets in
        // this scene are labels.
        f.first->OnEndDrag = [this](QWidget* droppedOn) {
            events << (droppedOn ? u"end "_s + static_cast<TLabel*>(droppedOn)->caption() : u"end none"_s);
        };
        // The places "beside" lie two pixels to the right, still on the same label: going there is
        // a move within the target and raises no second enter.
        places = {
            {u"tile"_s, pupil.pointOf(f.first)},
            {u"accepting"_s, pupil.pointOf(accepting)},
            {u"accepting beside"_s, pupil.pointOf(accepting) + QPoint(2, 0)},
            {u"refusing"_s, pupil.pointOf(refusing)},
            {u"refusing beside"_s, pupil.pointOf(refusing) + QPoint(2, 0)},
            {u"plain"_s, pupil.pointOf(plain)},
        };
    }

    // An unknown name throws, so a misspelt place fails the test instead of sending the pointer to
    // a corner.
    QPoint at(const QString& place) const { return places.at(place); }
};

}

// The darkness of a widget's pixels against its background, summed.
qint64 ink(QWidget& widget, const QColor& background)
{
    // Draws the widget into an image of its own, so nothing that covers it on the screen can
    // change the sum.
    const QImage image = widget.grab().toImage();
    qint64 sum = 0;
    // Pixels lighter than the background add nothing. On a background of grey 200, a pixel of 50
    // adds 150 and one of 220 adds 0.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += std::max(0, qGray(background.rgb()) - qGray(image.pixel(x, y)));
    return sum;
}

// What a box shows, read while it is open; then it is answered.
struct BoxSeen {
    QString caption;
    QSize textSize;
    // The height the text needs when broken at the width it was given. If it is more than the real
    // height, lines are cut off.
    int textHeightForItsWidth = 0;
    // The inside of the window only; the frame around it is given by the margins.
    QRect frame;
    QMargins margins; // of the window's frame
    Qt::WindowFlags flags;
    // The whole display, including any part that a task bar covers.
    QRect display;
};

// Runs an action that opens a box and returns what the box showed. The values are copied while the
// box is open, because its widgets cannot be relied on afterwards. If no box opens the result
// keeps its defaults, and if several open the last one counts.
BoxSeen openBox(const std::function<void()>& action)
{
    BoxSeen seen;
    Pupil::answerEachBox(action, [&](QDialog& box) {
        // The text is found by its object name, so a box has to give its label exactly this one.
        const auto* text = box.findChild<QLabel*>(u"BoxText"_s);
        seen = {.caption = box.windowTitle(),
            .textSize = text->size(),
            .textHeightForItsWidth = text->heightForWidth(text->width()),
            .frame = box.geometry(),
            .margins = box.windowHandle()->frameMargins(),
            .flags = box.windowFlags(),
            .display = box.screen()->geometry()};
    });
    return seen;
}

#if !defined(Q_OS_WIN)
// Whether the C library has the locale, as `locale -a` lists it.
bool cLibraryHas(const QString& name)
{
    QProcess list;
    list.start(u"locale"_s, {u"-a"_s});
    list.waitForFinished();
    // The list spells the encoding differently: "de_DE.UTF-8" is looked up as "de_DE.utf8". A name
    // without a dot is kept whole and gets the same ending.
    const QString wanted = name.section(u'.', 0, 0) + u".utf8"_s;
    // If the command cannot be run its output is empty and the answer is no, which makes the test
    // skip rather than fail.
    return QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n').contains(wanted);
}
#endif

// Checks the screen layer rule by rule: showing and closing screens, focus, labels, boxes, errors,
// timers, random draws and drags. Most tests build their own Fixture or DragScene, and no state
// passes from one to the next. A Pupil sends real events where the path through the window
// matters; elsewhere the desk is called directly. A function ending in _data fills the table for
// the test of the same name, which then runs once for each row.
class ScreenKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // The parts loaded when first needed come from the program's own folder;
    // one that is not there is named, and nothing is loaded in its place.
    void modulesLoadFromTheProgramsFolder()
    {
        // The answer is either the loaded entry or a text that says what is wrong. The text has to
        // name both the file and the folder where it was looked for.
        const auto missing = Modules::entry(u"fehlt"_s);
        QVERIFY(std::holds_alternative<QString>(missing));
        QVERIFY2(
            std::get<QString>(missing).contains(u"melvaro2-fehlt"_s), qPrintable(std::get<QString>(missing)));
        QVERIFY2(std::get<QString>(missing).contains(QCoreApplication::applicationDirPath()),
            qPrintable(std::get<QString>(missing)));
        // Holding the right alternative is not enough: the pointer inside could still be null, so
        // it is checked as well.
        const auto client = HttpClient::load();
        QVERIFY(std::holds_alternative<std::unique_ptr<HttpClient>>(client));
        QVERIFY(std::get<std::unique_ptr<HttpClient>>(client) != nullptr);
        // No default printer offscreen, but the print module answers.
        QVERIFY(std::holds_alternative<std::unique_ptr<PrintQueue>>(PrintQueue::systemDefault()));
    }

    // A label on a covered screen keeps the width 0 although it has a caption. Code that places
    // things by a label's width must wait until the screen has been shown.
    void labelsAreMeasuredWhenTheirScreenComesToTheTop()
    {
        Fixture f;
        TLabel* label = f.second->addLabel({.left = 40, .top = 50, .caption = u"abc"_s});
        Pupil pupil(f.desk);
        pupil.start();
        QCOMPARE(label->width(), 0); // covered: not measured yet
        f.desk.ShowScreen(*f.second);
        QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance(u"abc"_s));
        label->setCaption(u"abcdef"_s); // once measured, every change is
        QCOMPARE(label->width(), QFontMetrics(label->font()).horizontalAdvance(u"abcdef"_s));
    }

    // The focus frame goes with its widget: hidden with it, and back when
    // the widget is shown again while still marked.
    void focusFrameHidesWithItsWidget()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        f.first->setMarked(true);
        // An empty rectangle stands for "no frame", so this check comes before the hiding to show
        // that there was one to lose.
        QVERIFY(!f.first->focusFrameRect().isEmpty());
        f.first->setVisible(false);
        QVERIFY(f.first->focusFrameRect().isEmpty());
        f.first->setVisible(true);
        // The frame must reach around the whole field. Nobody has marked the field again: the mark
        // outlasted the hiding.
        QVERIFY(f.first->focusFrameRect().contains(f.first->geometry()));
        f.first->setMarked(false);
        QVERIFY(f.first->focusFrameRect().isEmpty());
    }

    void showRunsOnShowOnlyFromHidden()
    {
        Fixture f;
        int shows = 0;
        // The handler counts its runs and checks that the desk already has an active screen while
        // it runs, so a handler may ask for it.
        f.second->OnShowHandler = [&] {
            ++shows;
            QVERIFY(f.desk.activeScreen() != nullptr);
        };
        f.desk.ShowScreen(*f.second);
        QCOMPARE(shows, 1); // ran inside ShowScreen
        f.desk.ShowScreen(*f.main);
        f.desk.ShowScreen(*f.second); // visible beneath: only raised
        QCOMPARE(shows, 1);
        QCOMPARE(f.desk.activeScreen(), f.second);
        // Closing hides the screen, unlike covering it. The next ShowScreen therefore starts from
        // hidden and runs the handler a second time.
        f.desk.CloseScreen(*f.second);
        f.desk.ShowScreen(*f.second);
        QCOMPARE(shows, 2);
    }

    void closeScreenRules()
    {
        Fixture f;
        f.desk.CloseScreen(*f.second); // hidden: nothing happens
        QCOMPARE(f.desk.visibleScreens(), std::vector<Screen*> {f.main});
        f.desk.ShowScreen(*f.second);
        f.desk.CloseScreen(*f.second);
        // Closing the top screen brings back the one beneath. The run goes on, since only closing
        // the main screen ends it.
        QCOMPARE(f.desk.activeScreen(), f.main);
        QVERIFY(!f.desk.hasEnded());
    }

    void closingMainScreenFinishesTheHandlerFirst()
    {
        Fixture f;
        QStringList order;
        f.desk.OnEnd = [&] { order << u"end"_s; };
        // Closes the main screen from within a handler. The end has to wait until the handler has
        // returned, or the code after the call would work on a program already shut down.
        f.mainButton->OnClick = [&] {
            f.desk.CloseScreen(*f.main);
            order << u"rest of handler"_s;
        };
        // The click is triggered without a pupil or a started window, yet it goes the same way as
        // a handler run by the desk, so the end follows it.
        f.desk.TriggerClick(*f.mainButton);
        QCOMPARE(order, (QStringList {u"rest of handler"_s, u"end"_s}));
        QVERIFY(f.desk.hasEnded());
        QVERIFY(!f.main->isHidden()); // not hidden: the run ends instead
    }

    void triggerClickOnNeverShownButton()
    {
        Fixture f;
        int clicks = 0;
        // Hidden twice over: the button itself is invisible and its screen has not been shown.
        // TriggerClick runs the handler all the same, as it needs neither focus nor a place on the
        // display.
        TButton* never = f.second->addButton({.caption = u"never"_s, .visible = false});
        never->OnClick = [&] { ++clicks; };
        f.desk.TriggerClick(*never);
        QCOMPARE(clicks, 1);
    }

    void closeRequestActsOnActiveScreen()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        // The first request closes the second screen only. The next one meets the main screen and
        // so ends the run.
        pupil.closeRequest();
        QCOMPARE(f.desk.activeScreen(), f.main);
        QVERIFY(f.second->isHidden());
        QVERIFY(!f.desk.hasEnded());
        pupil.closeRequest();
        QVERIFY(f.desk.hasEnded());
    }

    void tabFollowsTabOrderWrapsAndSkipsHidden()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        QCOMPARE(QApplication::focusWidget(), f.first); // first in TabOrder
        // From first (0) to readOnly (1), past the hidden field (2) to the button (3), round to
        // first and on to readOnly again.
        const QList<QWidget*> forward {f.readOnly, f.button, f.first, f.readOnly};
        for (QWidget* expected : forward) {
            pupil.tab();
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        // Leaves readOnly for the second time; the first was the TAB on to the button. The step
        // back after this one wraps from the first field to the last widget.
        pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), f.first);
        pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), f.button);
        // The read-only field raised its exit each time it was left.
        QCOMPARE(f.events.count(u"exit readOnly"_s), 2);
    }

    // The press takes the focus away from the field before the click is raised. A button's handler
    // can therefore count on what the field's exit handler has done.
    void exitRunsBeforeTheButtonsClick()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        pupil.click(f.button);
        QCOMPARE(f.events, (QStringList {u"exit first"_s, u"click"_s}));
    }

    void focusIsRememberedPerScreenWithoutExit()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        pupil.tab(); // readOnly
        QCOMPARE(f.events, QStringList {u"exit first"_s});
        // Drops the exit raised by TAB, so that the list shows only what the change of screens
        // raises.
        f.events.clear();
        f.desk.ShowScreen(*f.main);
        QCOMPARE(QApplication::focusWidget(), f.mainButton);
        f.desk.ShowScreen(*f.second);
        // The second screen comes back with the field that had the focus when it was left, not
        // with the first in TabOrder.
        QCOMPARE(QApplication::focusWidget(), f.readOnly);
        QVERIFY(f.events.isEmpty()); // leaving for another screen raises no exit
    }

    // A press on a button or a field while the field "first" holds the focus.
    void whichPressesMoveTheFocus_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("pressed"); // "button" or "field"
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("left on a button")
            << Qt::LeftButton << u"button"_s << u"button"_s << QStringList {u"exit first"_s, u"click"_s};
        // With this button a press neither moves the focus nor clicks, so the field raises no
        // exit.
        QTest::newRow("right on a button") << Qt::RightButton << u"button"_s << u"first"_s << QStringList {};
        QTest::newRow("middle on a button")
            << Qt::MiddleButton << u"button"_s << u"first"_s << QStringList {};
        // Unlike a button, a field takes the focus from any of the mouse buttons tried here.
        QTest::newRow("right on a field")
            << Qt::RightButton << u"field"_s << u"field"_s << QStringList {u"exit first"_s};
        QTest::newRow("middle on a field")
            << Qt::MiddleButton << u"field"_s << u"field"_s << QStringList {u"exit first"_s};
    }
    // One click from a known start: the focus is on "first", whose exit handler shows whether it
    // was left. The row names the widget pressed, the one focused afterwards and the events in
    // order.
    void whichPressesMoveTheFocus()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, pressed);
        QFETCH(QString, focused);
        QFETCH(QStringList, expected);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        QCOMPARE(QApplication::focusWidget(), f.first);
        // "first" is listed too, for the rows in which the focus stays where it was.
        const std::map<QString, QWidget*> widgets {
            {u"button"_s, f.button}, {u"field"_s, f.readOnly}, {u"first"_s, f.first}};
        pupil.click(widgets.at(pressed), button);
        QCOMPARE(QApplication::focusWidget(), widgets.at(focused));
        QCOMPARE(f.events, expected);
    }

    // Another window is in front while a handler hides the focused widget
    // or closes its screen; when the desk is active again the focus obeys
    // the same rules as when it never left.
    void focusRulesHoldWhileTheDeskIsInactive_data()
    {
        QTest::addColumn<QString>("hidden"); // "field", "button" or "screen"
        QTest::addColumn<QString>("focused");
        // The focus falls back to the screen itself and not to the next widget. When the screen is
        // closed, it goes to what the screen beneath had focused.
        QTest::newRow("focused field hidden") << u"field"_s << u"second screen"_s;
        QTest::newRow("focused button hidden") << u"button"_s << u"second screen"_s;
        QTest::newRow("screen closed") << u"screen"_s << u"main button"_s;
    }
    void focusRulesHoldWhileTheDeskIsInactive()
    {
        QFETCH(QString, hidden);
        QFETCH(QString, focused);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        // Moves the focus to the button first, because the row is about hiding a widget that has
        // it. The exit this raises on the field is cleared below.
        if (hidden == u"button"_s)
            f.desk.FocusButton(*f.button);
        f.events.clear();

        // A window outside the desk takes the activation away. Qt then reports no focus widget in
        // the desk, so the desk must keep track of the focus by itself.
        QWidget inFront;
        inFront.setGeometry(0, 0, 200, 100);
        inFront.show();
        inFront.activateWindow();
        // Activation arrives later through the event loop. Without the wait the change below could
        // happen while the desk is still active.
        QVERIFY(QTest::qWaitForWindowActive(&inFront));
        // Runs the change the way the desk runs a handler, so whatever it does after a handler is
        // covered too.
        f.desk.dispatch([&] {
            if (hidden == u"field"_s)
                f.first->setVisible(false);
            else if (hidden == u"button"_s)
                f.button->setVisible(false);
            else
                f.desk.CloseScreen(*f.second);
        });
        inFront.hide();
        f.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.desk));

        const std::map<QString, QWidget*> widgets {
            {u"second screen"_s, f.second}, {u"main button"_s, f.mainButton}};
        QCOMPARE(QApplication::focusWidget(), widgets.at(focused));
        // Neither the hiding, the closing nor the change of windows counts as leaving a field.
        QVERIFY(f.events.isEmpty());
    }

    // TAB and FocusField select the whole text, so typing would replace it. A click only sets the
    // cursor, so typing inserts.
    void selectionFollowsHowTheFieldWasEntered()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        pupil.tab(); // readOnly
        QCOMPARE(f.readOnly->selectedText(), u"fixed"_s);
        // Two pixels from the left edge the cursor lands before the first letter, which is why the
        // "x" typed below gives "xfirst".
        pupil.click(f.first, Qt::LeftButton, QPoint(2, f.first->height() / 2));
        QCOMPARE(QApplication::focusWidget(), f.first);
        QVERIFY(!f.first->hasSelectedText());
        pupil.type(u"x"_s);
        QCOMPARE(f.first->text(), u"xfirst"_s);
        f.desk.FocusField(*f.readOnly);
        QCOMPARE(f.readOnly->selectedText(), u"fixed"_s);
    }

    void focusOnHiddenScreenFails()
    {
        Fixture f;
        // The second screen has not been shown, so its field cannot take the focus. The caller
        // gets an exception rather than a call without effect.
        QVERIFY_THROWS_EXCEPTION(ScreenError, f.desk.FocusField(*f.first));
    }

    void hidingTheFocusedFieldLeavesFocusWithItsScreen()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        f.first->setVisible(false);
        // The screen holds the focus until the pupil moves it, and no exit is raised. TAB then
        // goes on to the first field still visible.
        QCOMPARE(QApplication::focusWidget(), f.second);
        QVERIFY(f.events.isEmpty());
        pupil.tab();
        QCOMPARE(QApplication::focusWidget(), f.readOnly);
    }

    void labelClickNeedsPressAndReleaseOnIt()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        int clicks = 0;
        TLabel* label = f.second->addLabel({.left = 300, .top = 300, .caption = u"label"_s});
        label->OnClick = [&] { ++clicks; };
        pupil.click(label);
        QCOMPARE(clicks, 1);
        // Sends a second press and release in quick succession; the label must not count them as a
        // click of their own.
        pupil.doubleClick(label);
        QCOMPARE(clicks, 2); // a double click is one click
        pupil.click(label, Qt::RightButton);
        QCOMPARE(clicks, 2);
        // Pressed on the label but released far outside it, as someone does who changes their
        // mind.
        pupil.press(pupil.pointOf(label));
        pupil.moveTo(QPoint(600, 600));
        pupil.release(QPoint(600, 600));
        QCOMPARE(clicks, 2); // released elsewhere
        pupil.click(label, Qt::LeftButton, QPoint(2, 2));
        QVERIFY(QApplication::focusWidget() == f.first); // labels take no focus
    }

    void labelSizesItselfToItsText()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        TLabel* label = f.second->addLabel({.left = 40, .top = 50, .caption = u"abc"_s});
        const int short_ = label->width();
        label->setCaption(u"abcdef abcdef"_s);
        QVERIFY(label->width() > short_);
        // A label grows to the right and down; its top left corner stays where it was put.
        QCOMPARE(label->pos(), QPoint(40, 50));
        // Without autoSize the given width and height stand, however short the text is.
        TLabel* fixed = f.second->addLabel(
            {.left = 0, .top = 0, .width = 179, .height = 20, .caption = u"x"_s, .autoSize = false});
        QCOMPARE(fixed->size(), QSize(179, 20));

        const QString sentence = u"Zuerst eine Testfrage:"_s;
        const int oneLine = QFontMetrics(label->font()).horizontalAdvance(sentence);
        const int lineHeight = QFontMetrics(label->font()).height();
        // A width of exactly the text's length still fits on one line. A measure one pixel too
        // strict would break here and double the height.
        TLabel* fits = f.second->addLabel({.width = oneLine, .caption = sentence, .wordWrap = true});
        QCOMPARE(fits->size(), QSize(oneLine, lineHeight));
        // At half the width the label keeps that width and grows downwards, to two lines or more.
        TLabel* narrow = f.second->addLabel({.width = oneLine / 2, .caption = sentence, .wordWrap = true});
        QCOMPARE(narrow->width(), oneLine / 2);
        QVERIFY(narrow->height() >= 2 * lineHeight);
    }

    // The bitmap face's bold is its regular glyphs drawn heavier; the ink
    // of bold text must show that, not a barely heavier face.
    void boldIsHeavierThanRegular_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("height");
        // Each size gets a row of its own, since the weight of the strokes can come out
        // differently from one size to the next.
        for (const int height : {-11, -13, -16, -19, -24})
            QTest::addRow("MS Sans Serif %d", height) << u"MS Sans Serif"_s << height;
        QTest::newRow("Arial -16") << u"Arial"_s << -16;
    }
    void boldIsHeavierThanRegular()
    {
        QFETCH(QString, face);
        QFETCH(int, height);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        // The same sentence for both labels, umlauts included, so that only the weight can make a
        // difference.
        const QString text = u"Ziehe die richtigen Wörter in die Lücken!"_s;
        TLabel* regular = f.second->addLabel({.caption = text, .font = {.face = face, .height = height}});
        TLabel* bold = f.second->addLabel(
            {.top = 100, .caption = text, .font = {.face = face, .height = height, .bold = true}});
        const qint64 regularInk = ink(*regular, f.second->background());
        const qint64 boldInk = ink(*bold, f.second->background());
        // Without this, two labels that draw nothing would pass, as 0 is not less than 0.
        QVERIFY(regularInk > 0);
        // Bold needs at least a quarter more ink, reckoned in whole numbers: for 1000 in regular
        // it takes 1250 or more.
        QVERIFY2(boldInk * 100 >= regularInk * 125,
            qPrintable(u"bold ink %1 against regular %2"_s.arg(boldInk).arg(regularInk)));
    }

    void messageBoxBreaksAtHalfTheDisplay_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short") << u"schnell gesprochen. Lautverdopplung!"_s << true;
        QTest::newRow("one word") << u"x"_s << true;
        const QString sentence = u"Bei Auswahlantworten ist immer nur eine Lösung richtig. "_s;
        // The trailing space left by the last repetition is cut off, so that it cannot add to the
        // measured width.
        QTest::newRow("long") << sentence.repeated(4).trimmed() << false;
    }
    void messageBoxBreaksAtHalfTheDisplay()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        // Both kinds of box follow the same rules for width, title and place, so each row is run
        // through both.
        for (const bool error : {false, true}) {
            const BoxSeen seen = openBox([&] { error ? f.desk.ShowError(text) : f.desk.ShowMessage(text); });
            const QFontMetrics metrics(QApplication::font());
            // An error box adds a full stop where one is missing, so "x" has to be measured as
            // "x.". The leading colons pick the free function, not the test slot of the same name.
            const QString shown = error ? ::errorBoxText(text) : text;
            if (oneLine) {
                QCOMPARE(seen.textSize.height(), metrics.height());
                // The advance, rounded up to whole pixels.
                QVERIFY(std::abs(seen.textSize.width() - metrics.horizontalAdvance(shown)) <= 1);
            } else {
                // A line may stop short of half the display by at most the word that no longer
                // fitted. With a half of 960 pixels and a longest word of 120, the width lies
                // between 840 and 960.
                QVERIFY(seen.textSize.width() <= seen.display.width() / 2);
                QVERIFY(seen.textSize.width()
                    >= seen.display.width() / 2 - metrics.horizontalAdvance(u"Auswahlantworten "_s));
                QVERIFY(seen.textSize.height() >= 3 * metrics.height());
            }
            QVERIFY(seen.textHeightForItsWidth <= seen.textSize.height()); // nothing cut off
            // The caption in full, between the window menu and the close button.
            const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
            const int titleBar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
            QVERIFY(seen.frame.width() >= title.horizontalAdvance(seen.caption) + 2 * titleBar);
            // The mask leaves only the kind of window. The hints for its buttons are tested one by
            // one below.
            QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Centred as a whole: the inside lies off by the window frame.
            const QPoint offCentre = seen.frame.center() - seen.display.center();
            // The box is centred with its frame, so the inside is off by half the difference
            // between opposite margins. With 30 above and 4 below that is 13 pixels, well within
            // the limit of 31; the extra pixel is for rounding.
            const QMargins frame = seen.margins;
            QVERIFY(std::abs(offCentre.x()) <= std::max(frame.left(), frame.right()) + 1);
            QVERIFY(std::abs(offCentre.y()) <= std::max(frame.top(), frame.bottom()) + 1);
        }
    }

#if defined(Q_OS_WIN)
    // 16 December 2026 in the short date of the user's regional settings,
    // which only Windows knows (Qt's own tables give 16.12.26 and 12/16/26).
    // Wine takes them from LANG; the Windows suites run in German.
    void dateText_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << u"de_DE"_s << u"16.12.2026"_s;
        QTest::newRow("British") << u"en_GB"_s << u"16/12/2026"_s;
        QTest::newRow("American") << u"en_US"_s << u"12/16/2026"_s;
    }
    void dateText()
    {
        QFETCH(QString, settings);
        QFETCH(QString, text);
        // The test cannot change these settings, so it compares only the row that matches them and
        // skips the others.
        if (QLocale::system().name() != settings)
            QSKIP("not the regional settings of this user");
        QCOMPARE(DateToStr(QDate(2026, 12, 16)), text);
    }
#else
    // 16 December 2026 in the short date of the time settings.
    void dateText_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << u"de_DE.UTF-8"_s << u"16.12.2026"_s;
        // The C library's British short date has a two-digit year; Qt's
        // own table would give 16/12/2026.
        QTest::newRow("English") << u"en_GB.UTF-8"_s << u"16/12/26"_s;
        // The C locale puts the month first and shortens the year to two digits.
        QTest::newRow("C") << u"C"_s << u"12/16/26"_s;
        // Not in the C library: Qt's own table for the same name.
        QTest::newRow("German, missing in the C library") << u"de_XX.UTF-8"_s << u"16.12.26"_s;
    }
    void dateText()
    {
        QFETCH(QString, settings);
        QFETCH(QString, text);
        // Only these rows depend on an installed locale. The row "C" needs none, and "de_XX" is
        // meant to be missing.
        if (settings.contains(u"_DE"_s) || settings.contains(u"_GB"_s)) {
            if (!cLibraryHas(settings))
                QSKIP("the C library lacks this locale; scripts/run-tests.sh generates it");
        }
        // Asked separately because qgetenv gives an empty value both for a variable that is not
        // set and for one set to nothing.
        const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
        const QByteArray saved = qgetenv("LC_ALL");
        // LC_ALL outranks LC_TIME and LANG, so the row decides whatever the surroundings have set.
        qputenv("LC_ALL", settings.toLatin1());
        const QString shown = DateToStr(QDate(2026, 12, 16));
        // Put back before the comparison: a failed QCOMPARE returns at once and would leave the
        // setting to the tests that follow.
        wasSet ? qputenv("LC_ALL", saved) : qunsetenv("LC_ALL");
        QCOMPARE(shown, text);
    }
#endif

    void errorInHandlerSkipsItsRestAndShowsTheBox()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        QStringList done;
        f.mainButton->OnClick = [&] {
            done << u"before"_s;
            // The exception ends the handler here. The desk catches it and shows its text in a
            // box, with a full stop added.
            throw ScreenError(u"Zur Zeit ist kein Standard-Drucker gewählt"_s);
            done << u"after"_s;
        };
        // The click returns only after the box has been answered, so the text and the list are
        // complete when they are compared.
        const QString shown = pupil.answerBox([&] { pupil.click(f.mainButton); });
        QCOMPARE(shown, u"Zur Zeit ist kein Standard-Drucker gewählt."_s);
        QCOMPARE(done, QStringList {u"before"_s});
        QCOMPARE(f.desk.activeScreen(), f.main); // the program goes on
    }

    void errorBoxText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << u"Nicht genügend Timer verfügbar"_s
                                << u"Nicht genügend Timer verfügbar."_s;
        QTest::newRow("full stop") << u"Fertig."_s << u"Fertig."_s;
        QTest::newRow("exclamation mark") << u"Achtung!"_s << u"Achtung!"_s;
        QTest::newRow("digit") << u"Fehler 5"_s << u"Fehler 5."_s;
        QTest::newRow("umlaut") << u"gewählt"_s << u"gewählt."_s;
        // An empty text stays empty: there is no last character to judge, and a lone full stop
        // would say nothing.
        QTest::newRow("empty") << QString() << QString();
    }
    void errorBoxText()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::errorBoxText(text), shown);
    }

    void messageBoxClosesWithEveryAnswer_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void messageBoxClosesWithEveryAnswer()
    {
        QFETCH(int, answer);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        // Set by the line after ShowMessage. It shows that the call comes back once the box is
        // closed, whichever key closed it.
        bool returned = false;
        const QString shown = pupil.answerBox(
            [&] {
                f.desk.ShowMessage(u"sehr gut"_s);
                returned = true;
            },
            Qt::Key(answer));
        QCOMPARE(shown, u"sehr gut"_s);
        QVERIFY(returned);
    }

    // The real supply: Qt's timer, its ticks merged while a handler runs.
    void timerTicksMergeWhileAHandlerRuns()
    {
        Fixture f;
        int ticks = 0;
        // A short interval, so that the pause below spans many ticks without making the test slow.
        TTimer* timer = f.main->addTimer({.interval = 20});
        timer->OnTimer = [&] { ++ticks; };
        timer->setEnabled(true);
        timer->setEnabled(true); // already on: nothing changes
        // Waits in the event loop until the timer has run once. Otherwise a timer that has not
        // started could be taken for one whose ticks were merged.
        QTRY_VERIFY(ticks >= 1);
        // The handler sleeps without running the event loop, so no tick can get in. 200 ms at 20
        // ms each would make ten.
        f.desk.dispatch([&] { QThread::msleep(200); }); // ten intervals pass
        const int before = ticks;
        // Delivers what has piled up: one tick, not ten. A handler that counts seconds falls
        // behind when another one holds up the program.
        QCoreApplication::processEvents();
        QCOMPARE(ticks, before + 1);
    }

    void refusedTimerCountsAsOn()
    {
        ManualTimers timers;
        // Makes the supply turn down the next request, as a system without a free timer would.
        timers.refuse();
        Fixture f(timers.services());
        TTimer* timer = f.main->addTimer({});
        QVERIFY_THROWS_EXCEPTION(ScreenError, timer->setEnabled(true));
        // The property keeps the value it was given although no timer runs. To try again, a caller
        // must switch it off first; a second try in the line below would throw and fail the test.
        QVERIFY(timer->enabled());
        timer->setEnabled(true); // counts as on: no second try
    }

    // Off gives the timer back; on again takes a new one.
    void timerOffStopsItsTicks()
    {
        ManualTimers timers;
        Fixture f(timers.services());
        int ticks = 0;
        // Switched on as it is created, so the supply has already been asked for an interval of
        // 250 ms.
        TTimer* timer = f.main->addTimer({.interval = 250, .enabled = true});
        timer->OnTimer = [&] { ++ticks; };
        QCOMPARE(timers.lastInterval(), std::chrono::milliseconds(250));
        timers.tick();
        QCOMPARE(ticks, 1);
        timer->setEnabled(false);
        QCOMPARE(timers.running(), 0);
        // With no timer running this tick reaches nobody, and the count stays at 1.
        timers.tick();
        QCOMPARE(ticks, 1);
        timer->setEnabled(true);
        timers.tick();
        QCOMPARE(ticks, 2);
        // One start when it was created and one when it was switched on again. Switching off does
        // not merely pause the first.
        QCOMPARE(timers.started(), 2);
    }

    void randomDrawsFollowTheGenerator()
    {
        RandomGenerator random;
        // Replaces the clock that Randomize takes its state from. Starting from 0, the first draw
        // steps the state to 1.
        random.clock = [] { return 0u; };
        random.Randomize();
        QCOMPARE(random.RandomBelow(4), 0); // state 1: the draw is the top bits
        QCOMPARE(random.state, 1u);
        random.state = 0xE6B05733u; // steps to 0xC0000000, three quarters up
        // 0xC0000000 is three quarters of 2 to the power of 32, and three quarters of 4 is 3, the
        // highest value this draw can give.
        QCOMPARE(random.RandomBelow(4), 3);
        QCOMPARE(random.state, 0xC0000000u);
    }

    // Every value below n comes up, each about equally often.
    void randomBelowIsEven_data()
    {
        QTest::addColumn<int>("n");
        // Below 1 only the value 0 is possible. The others mix powers of two with numbers that do
        // not divide the generator's range evenly.
        for (const int n : {1, 2, 3, 4, 7, 15})
            QTest::newRow(qPrintable(u"below %1"_s.arg(n))) << n;
    }

    void randomBelowIsEven()
    {
        QFETCH(int, n);
        RandomGenerator generator;
        // A fixed start gives the same draws on every run, so the result cannot pass one day and
        // fail the next.
        generator.clock = [] { return 4711u; };
        generator.Randomize();
        QCOMPARE(generator.state, 4711u);

        // The number of draws grows with n, so each value has the same expected count: below 15
        // there are 300000 draws.
        constexpr int perValue = 20000;
        QList<int> counts(n, 0);
        for (int draw = 0; draw < perValue * n; ++draw) {
            const int value = generator.RandomBelow(n);
            // Checked before the value is used as an index into the counts.
            QVERIFY2(value >= 0 && value < n, qPrintable(IntToStr(value)));
            ++counts[value];
        }
        // Each count may be off by less than a twentieth: 20000 / 20 = 1000, so from 19001 to
        // 20999.
        for (int value = 0; value < n; ++value)
            QVERIFY2(qAbs(counts[value] - perValue) < perValue / 20,
                qPrintable(u"%1 drawn %2 times"_s.arg(value).arg(counts[value])));
    }

    void drag_data()
    {
        QTest::addColumn<QPoint>("to"); // offset from the press
        QTest::addColumn<QString>("target"); // a place of the scene, or "none"
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("expected");
        // The target hears that the pointer leaves before it gets the drop, and the end comes
        // last, on the tile.
        const QStringList dropped {
            u"enter accepting"_s, u"leave accepting"_s, u"drop accepting"_s, u"end accepting"_s};
        QTest::newRow("drop on accepting target") << QPoint() << u"accepting"_s << false << dropped;
        // A refusing target still hears enter and leave, but gets no drop, and the tile learns
        // that nothing took it.
        QTest::newRow("refusing target")
            << QPoint() << u"refusing"_s << false
            << QStringList {u"enter refusing"_s, u"leave refusing"_s, u"end none"_s};
        QTest::newRow("target without handler")
            << QPoint() << u"plain"_s << false << QStringList {u"end none"_s};
        // So small a movement does not make the drag active, yet the end is still raised. A
        // handler for it must expect drags that went nowhere.
        QTest::newRow("below the threshold")
            << QPoint(4, 4) << u"none"_s << false << QStringList {u"end none"_s};
        // A cancelled drag raises no leave on the target beneath it. A handler that marks its
        // target on enter has to clear the mark at the end as well.
        QTest::newRow("escape cancels")
            << QPoint() << u"accepting"_s << true << QStringList {u"enter accepting"_s, u"end none"_s};
    }
    void drag()
    {
        QFETCH(QPoint, to);
        QFETCH(QString, target);
        QFETCH(bool, escape);
        QFETCH(QStringList, expected);
        DragScene scene;
        Pupil& pupil = scene.pupil;
        const QPoint from = scene.at(u"tile"_s);
        // The offset counts only in rows without a target; otherwise the end is the place named.
        const QPoint end = target == u"none"_s ? from + to : scene.at(target);
        if (escape) {
            pupil.press(from);
            // Goes past the threshold while still near the tile, so the drag is active before it
            // reaches the target.
            pupil.moveTo(from + QPoint(10, 10));
            pupil.moveTo(end);
            pupil.key(Qt::Key_Escape);
            // The button is still down after Escape. Letting it go over the target must neither
            // drop nor raise a second end.
            pupil.release(end);
        } else {
            pupil.drag(from, end);
        }
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.f.desk.dragging());
    }

    // Every drag-over the targets hear, moves included, from the press on
    // the tile along a path of places to the release on the last of them.
    void dragOverStatesInOrder_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("released where the pointer stopped")
            << QStringList {u"accepting"_s, u"accepting beside"_s}
            << QStringList {u"enter accepting"_s, u"move accepting"_s, u"leave accepting"_s,
                   u"drop accepting"_s, u"end accepting"_s};
        // With a single place on the path the pointer enters and the button goes up at once, so no
        // move comes between enter and leave.
        QTest::newRow("released right after entering")
            << QStringList {u"accepting"_s}
            << QStringList {
                   u"enter accepting"_s, u"leave accepting"_s, u"drop accepting"_s, u"end accepting"_s};
        // The old target is left before the new one is entered, so two targets are not marked at
        // the same time.
        QTest::newRow("from a refusing target to an accepting one")
            << QStringList {u"refusing"_s, u"accepting"_s}
            << QStringList {u"enter refusing"_s, u"leave refusing"_s, u"enter accepting"_s,
                   u"leave accepting"_s, u"drop accepting"_s, u"end accepting"_s};
        QTest::newRow("released on a refusing target")
            << QStringList {u"accepting"_s, u"refusing"_s, u"refusing beside"_s}
            << QStringList {u"enter accepting"_s, u"leave accepting"_s, u"enter refusing"_s,
                   u"move refusing"_s, u"leave refusing"_s, u"end none"_s};
    }
    void dragOverStatesInOrder()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, expected);
        // Moves are recorded here, so each step of the path has to match exactly one entry or a
        // pair of leave and enter.
        DragScene scene(DragScene::WithMoves);
        const QPoint from = scene.at(u"tile"_s);
        scene.pupil.press(from);
        scene.pupil.moveTo(from + QPoint(10, 10)); // active, still over the tile
        for (const QString& place : path)
            scene.pupil.moveTo(scene.at(place));
        // Released on the last place of the path, where the pointer already is, so the release
        // brings no movement of its own.
        scene.pupil.release(scene.at(path.back()));
        QCOMPARE(scene.events, expected);
    }

    // Another button is clicked while the left one carries the tile, over
    // the accepting target or still within the threshold; then the left
    // button goes up over the accepting target.
    void onlyLeftAndRightReleasesEndADrag_data()
    {
        QTest::addColumn<Qt::MouseButton>("clicked");
        QTest::addColumn<bool>("withinThreshold");
        QTest::addColumn<bool>("endedByTheClick");
        QTest::addColumn<QStringList>("expected");
        const QStringList dropped {
            u"enter accepting"_s, u"leave accepting"_s, u"drop accepting"_s, u"end accepting"_s};
        QTest::newRow("middle click over the target") << Qt::MiddleButton << false << false << dropped;
        // A right release drops the tile just as a left one does, although the left button is
        // still down.
        QTest::newRow("right click over the target") << Qt::RightButton << false << true << dropped;
        // The drag goes on waiting after the middle click. The later move to the target makes it
        // active, and the left release drops it.
        QTest::newRow("middle click within the threshold") << Qt::MiddleButton << true << false << dropped;
        QTest::newRow("right click within the threshold")
            << Qt::RightButton << true << true << QStringList {u"end none"_s};
    }
    void onlyLeftAndRightReleasesEndADrag()
    {
        QFETCH(Qt::MouseButton, clicked);
        QFETCH(bool, withinThreshold);
        QFETCH(bool, endedByTheClick);
        QFETCH(QStringList, expected);
        DragScene scene;
        const QPoint from = scene.at(u"tile"_s);
        const QPoint target = scene.at(u"accepting"_s);
        scene.pupil.press(from);
        if (!withinThreshold)
            scene.pupil.moveTo(target);
        // Sends a press and a release of the other button where the pointer is, while the left
        // button stays down.
        QTest::mouseClick(scene.pupil.window(), clicked, Qt::NoModifier, withinThreshold ? from : target);
        QCOMPARE(scene.f.desk.dragging(), !endedByTheClick);
        // If the click has ended the drag, neither this move nor the release may add anything to
        // the list.
        scene.pupil.moveTo(target);
        scene.pupil.release(target);
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.f.desk.dragging());
    }

    // The left button goes up where the program cannot see it; the next
    // pointer event that reaches the desk, with no button held, cancels the
    // drag. Then the left button goes up over the accepting target, if it
    // was pressed again.
    void lostReleaseCancelsTheDrag_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("next"); // "move", "click" or "middle click", on `place`
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("expected");
        // There is an enter but no leave, just as when Escape cancels. The release over the target
        // afterwards is no drop.
        const QStringList cancelled {u"enter accepting"_s, u"end none"_s};
        QTest::newRow("a move with no button") << true << u"move"_s << u"accepting beside"_s << cancelled;
        QTest::newRow("a plain click on the target") << true << u"click"_s << u"accepting"_s << cancelled;
        QTest::newRow("a middle click") << true << u"middle click"_s << u"accepting"_s << cancelled;
        // The drag was not active yet, so no target has heard of it; only its end is raised.
        QTest::newRow("within the threshold")
            << false << u"move"_s << u"accepting"_s << QStringList {u"end none"_s};
        // The press is the pupil's own again: it picks the tile up anew,
        // and the release ends that drag as a plain click.
        QTest::newRow("a click on the tile")
            << true << u"click"_s << u"tile"_s
            << QStringList {u"enter accepting"_s, u"end none"_s, u"end none"_s};
    }
    void lostReleaseCancelsTheDrag()
    {
        QFETCH(bool, active);
        QFETCH(QString, next);
        QFETCH(QString, place);
        QFETCH(QStringList, expected);
        DragScene scene;
        Pupil& pupil = scene.pupil;
        pupil.press(scene.at(u"tile"_s));
        if (active)
            pupil.moveTo(scene.at(u"accepting"_s));
        // Lets the button go without an event to the desk, as happens when the pointer is over
        // another program's window.
        pupil.releaseElsewhere();
        QVERIFY(scene.f.desk.dragging()); // nothing has told the desk yet
        if (next == u"move"_s)
            pupil.moveTo(scene.at(place));
        else
            pupil.clickAt(scene.at(place), next == u"click"_s ? Qt::LeftButton : Qt::MiddleButton);
        // The desk has to notice the loss before it handles the new event, or a click on the
        // target would end the old drag with a drop.
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.f.desk.dragging());
    }

    // A box comes up while a drag runs whose button went up unseen. The
    // box is a window of its own, yet the pointer reaching it with no
    // button held cancels the drag, as on the desk.
    void pointerOnABoxCancelsALostDrag()
    {
        DragScene scene;
        Pupil& pupil = scene.pupil;
        pupil.press(scene.at(u"tile"_s));
        pupil.moveTo(scene.at(u"accepting"_s));
        pupil.releaseElsewhere();
        // Starts as true, so the test also fails if no box opens and the check inside it does not
        // run.
        bool draggingAfterTheMove = true;
        Pupil::answerEachBox([&] { scene.f.desk.ShowMessage(u"Box"_s); },
            [&](QDialog& box) {
                // The move goes to the window of the box, not to the desk, which gets no pointer
                // event while the box is open.
                QTest::mouseMove(box.windowHandle(), box.rect().center());
                draggingAfterTheMove = scene.f.desk.dragging();
            });
        QVERIFY(!draggingAfterTheMove);
        QCOMPARE(scene.events, (QStringList {u"enter accepting"_s, u"end none"_s}));
    }

    void otherButtonsStartNoDragInThisScreen()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        QList<TMouseButton> pressed;
        // Records each press without starting a drag: the handler hears all buttons and has to
        // choose for itself.
        f.first->OnMouseDown = [&](TMouseButton button) { pressed << button; };
        pupil.click(f.first, Qt::RightButton);
        pupil.click(f.first, Qt::MiddleButton);
        QCOMPARE(pressed, (QList<TMouseButton> {TMouseButton::mbRight, TMouseButton::mbMiddle}));
        QCOMPARE(f.first->text(), u"first"_s); // the middle button pastes nothing
    }
};

// Supplies main for this class; the moc file below it holds the code that Q_OBJECT asks for.
MELVARO_TEST_MAIN(ScreenKitTest)
#include "tst_screenkit.moc"
