// SPDX-License-Identifier: GPL-3.0-or-later
// Drives a program as a pupil does: real mouse and key events sent to the
// desk's window, so Qt routes them to whatever widget lies at that point
// or holds the focus. Modal boxes are answered the way a pupil would.
//
// A step that cannot be done (the desk never becomes the active window,
// typing with nothing focused) fails the running test where it happened and
// returns false; once the test has failed the pupil sends no more events,
// so a test that goes on after a failed step clicks on nothing.
#pragma once

#include "screens/Program.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class QWindow;

class Pupil {
public:
    explicit Pupil(Program& program);
    // For a desk with screens of a test's own.
    explicit Pupil(Desk& desk);
    ~Pupil();

    // Shows the desk full screen and waits until it is the active window.
    bool start();

    QPoint pointOf(const QWidget* widget, QPoint offset = {-1, -1}) const; // centre by default
    void click(const QWidget* widget, Qt::MouseButton button = Qt::LeftButton, QPoint offset = {-1, -1});
    void clickAt(QPoint deskPoint, Qt::MouseButton button = Qt::LeftButton);
    void doubleClick(const QWidget* widget);
    void press(QPoint deskPoint, Qt::MouseButton button = Qt::LeftButton);
    void moveTo(QPoint deskPoint);
    void release(QPoint deskPoint, Qt::MouseButton button = Qt::LeftButton);
    // The button goes up where the program does not see it: the release
    // reaches another window.
    void releaseElsewhere(Qt::MouseButton button = Qt::LeftButton);
    // Press on one point, move there in a few steps, release.
    void drag(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton);
    void drag(const QWidget* from, const QWidget* to);

    // A finger on the touch screen: down and up at one point, or down,
    // carried there in a few steps and up. Qt turns it into mouse events
    // for the widgets.
    void tap(QPoint deskPoint);
    void tap(const QWidget* widget);
    void touchDrag(QPoint from, QPoint to);

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void tab(int times = 1);
    void backtab(int times = 1);
    // Types into the widget holding the focus; fails when none does.
    bool type(const QString& text);
    void closeRequest();

    // Runs an action that opens modal boxes, answers each with the given
    // key (OK by default) and returns the texts the boxes showed.
    QStringList answerBoxes(const std::function<void()>& action, Qt::Key answer = Qt::Key_Return);
    QString answerBox(const std::function<void()>& action, Qt::Key answer = Qt::Key_Return);
    // The same for any test: each box is shown to `look` before it is
    // answered.
    static void answerEachBox(const std::function<void()>& action,
        const std::function<void(QDialog& box)>& look, Qt::Key answer = Qt::Key_Return);

    QWindow* window() const;

private:
    bool stopped() const;

    Desk& desk;
    std::unique_ptr<QWindow> elsewhere;
};

// Fails the running test with the text (as QVERIFY2 would, at the caller's
// line when given) and returns false, for helpers that report to their caller.
bool failStep(const QString& what, const char* file = __builtin_FILE(), int line = __builtin_LINE());
