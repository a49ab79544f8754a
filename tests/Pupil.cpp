#include "Pupil.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWindow>

Pupil::Pupil(Program& program)
    : desk(program.desk)
{
}

Pupil::Pupil(Desk& desk)
    : desk(desk)
{
}

void Pupil::start()
{
    desk.showOnDisplay();
    QVERIFY(QTest::qWaitForWindowActive(&desk));
}

QWindow* Pupil::window() const
{
    return desk.windowHandle();
}

QPoint Pupil::pointOf(const QWidget* widget, QPoint offset) const
{
    const QPoint local = offset == QPoint(-1, -1) ? widget->rect().center() : offset;
    return widget->mapTo(&desk, local);
}

void Pupil::click(const QWidget* widget, Qt::MouseButton button, QPoint offset)
{
    clickAt(pointOf(widget, offset), button);
}

void Pupil::clickAt(QPoint deskPoint, Qt::MouseButton button)
{
    QTest::mouseClick(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::doubleClick(const QWidget* widget)
{
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, pointOf(widget));
}

void Pupil::press(QPoint deskPoint, Qt::MouseButton button)
{
    QTest::mousePress(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::moveTo(QPoint deskPoint)
{
    QTest::mouseMove(window(), deskPoint);
}

void Pupil::release(QPoint deskPoint, Qt::MouseButton button)
{
    QTest::mouseRelease(window(), button, Qt::NoModifier, deskPoint);
}

void Pupil::drag(QPoint from, QPoint to, Qt::MouseButton button)
{
    press(from, button);
    constexpr int steps = 4;
    for (int step = 1; step <= steps; ++step)
        moveTo(from + (to - from) * step / steps);
    release(to, button);
}

void Pupil::drag(const QWidget* from, const QWidget* to)
{
    drag(pointOf(from), pointOf(to));
}

void Pupil::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window(), key, modifiers);
}

void Pupil::tab(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Tab);
}

void Pupil::backtab(int times)
{
    for (int i = 0; i < times; ++i)
        key(Qt::Key_Backtab, Qt::ShiftModifier);
}

void Pupil::type(const QString& text)
{
    // Keys go to the widget holding the focus, as typing does; umlauts and ß
    // come as their own keys, as on a German keyboard.
    for (const QChar character : text) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused)
            return;
        const auto key = Qt::Key(character.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Press, focused, key, QString(character), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, focused, key, QString(character), Qt::NoModifier);
    }
}

void Pupil::closeRequest()
{
    desk.close();
}

QStringList Pupil::answerBoxes(const std::function<void()>& action, Qt::Key answer)
{
    QStringList texts;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto* text = box->findChild<QLabel*>(QStringLiteral("BoxText"));
        texts << (text ? text->text() : QString());
        QTest::keyClick(box->windowHandle(), answer);
    });
    watcher.start();
    action();
    watcher.stop();
    return texts;
}

QString Pupil::answerBox(const std::function<void()>& action, Qt::Key answer)
{
    const QStringList texts = answerBoxes(action, answer);
    return texts.size() == 1 ? texts.front() : QStringLiteral("<%1 boxes>").arg(texts.size());
}
