// Drives a program as a pupil does: real mouse and key events sent to the
// desk's window, so Qt routes them to whatever widget lies at that point
// or holds the focus. Modal boxes are answered the way a pupil would.
#pragma once

#include "screens/Program.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;
class QWindow;

class Pupil {
public:
    explicit Pupil(Program& program);
    // For a desk with screens of a test's own.
    explicit Pupil(Desk& desk);
    ~Pupil();

    // Shows the desk full screen and waits until it is the active window.
    void start();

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

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void tab(int times = 1);
    void backtab(int times = 1);
    void type(const QString& text);
    void closeRequest();

    // Runs an action that opens modal boxes, answers each with the given
    // key (OK by default) and returns the texts the boxes showed.
    QStringList answerBoxes(const std::function<void()>& action, Qt::Key answer = Qt::Key_Return);
    QString answerBox(const std::function<void()>& action, Qt::Key answer = Qt::Key_Return);

    QWindow* window() const;

private:
    Desk& desk;
    std::unique_ptr<QWindow> elsewhere;
};
