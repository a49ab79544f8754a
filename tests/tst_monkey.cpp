// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil who clicks, drags and types anything, anywhere, in any order: a
// seeded stream of real events on the active screen, with the program's
// invariants checked after every event, its results kept in a folder. A
// failing seed is printed so that it can be replayed with
// MELVARO_MONKEY_SEED.
#include "Helpers.h"
#include "Invariants.h"
#include "Road.h"
#include "results/RunJson.h"
#include "results/RunKeeper.h"
#include "screens/Certificate.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/Title.h"

#include <QApplication>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

int setting(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

class Monkey {
public:
    Monkey(std::uint32_t seed, int events, const QString& folder)
        : seed(seed)
        , events(events)
        , folder(folder)
        , random(seed)
    {
    }

    // Runs the stream; returns an empty text or what went wrong.
    QString run()
    {
        fresh();
        // Any box that opens is answered at once, as a pupil would.
        const BoxWatcher boxes({}, Qt::Key_Return, std::chrono::milliseconds(0));
        for (int step = 0; step < events; ++step) {
            pointerLast = false;
            fault.clear();
            const QString event = act();
            QString broken = fault.isEmpty() ? checkInvariants(*program) : fault;
            if (broken.isEmpty() && pointerLast)
                broken = checkDragNeedsAButton(program->desk);
            if (!broken.isEmpty())
                return u"seed %1, event %2 (%3): %4"_s.arg(seed).arg(step).arg(event, broken);
            if (program->desk.hasEnded())
                fresh();
        }
        return {};
    }

private:
    // A fresh program, walked with right answers to one of the road's
    // places so that every stage gets its share of the stream.
    void fresh()
    {
        road.reset();
        road = std::make_unique<Road>();
        program = &road->program;
        pupil = &road->pupil;
        program->keepResults({.folder = folder});
        program->keeper->failed = [this](const QString& text) { fault = u"results: "_s + text; };
        const int place = int(seed % 8);
        if (place >= 1) {
            pupil->click(findScreen<Title>(*program)->Button1);
            pupil->click(findScreen<Instructions>(*program)->Button1);
        }
        if (place >= 2)
            pupil->click(findScreen<Practice>(*program)->Button1);
        if (place >= 3)
            road->stageA(0);
        if (place >= 4)
            road->stageB(0);
        if (place >= 5)
            road->stageC(0);
        if (place >= 6)
            road->stageD(0);
        if (place >= 7) {
            pupil->click(findScreen<Result>(*program)->Button1);
            pupil->click(findScreen<Result>(*program)->Button2);
        }
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    QPoint anywhere() { return {below(1024), below(768)}; }

    // The widgets a pupil can see on the active screen.
    QList<QWidget*> visibleWidgets() const
    {
        QList<QWidget*> widgets;
        for (QWidget* child :
            program->desk.activeScreen()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                widgets << child;
        }
        return widgets;
    }

    // "nein", "beenden" and closing the title screen end a run; the stream
    // leaves them out so that it covers the rest.
    bool ends(const QWidget* widget) const
    {
        return widget == findScreen<Result>(*program)->Button3
            || widget == findScreen<Certificate>(*program)->Button2;
    }
    bool endsAt(QPoint point) const
    {
        const Screen* screen = program->desk.activeScreen();
        return ends(screen->childAt(screen->mapFrom(&program->desk, point)));
    }

    QPoint somewhere()
    {
        const QList<QWidget*> widgets = visibleWidgets();
        if (widgets.isEmpty() || below(3) == 0)
            return anywhere();
        const QWidget* widget = widgets.at(below(int(widgets.size())));
        return pupil->pointOf(
            widget, {below(std::max(1, widget->width())), below(std::max(1, widget->height()))});
    }

    QString act()
    {
        static const std::array buttons {
            Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
        static const std::array keys {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Space,
            Qt::Key_Escape, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left, Qt::Key_End};
        static const QStringList texts {
            u"a"_s, u"Ära"_s, u"ß"_s, u"Ökonomie"_s, u"Realität"_s, u"Konflikte"_s, u" "_s, u"xyz"_s, u"ü"_s};
        switch (below(11)) {
        case 0:
        case 1: {
            const QPoint point = somewhere();
            if (endsAt(point))
                return u"skip"_s;
            pupil->clickAt(point, buttons.at(std::size_t(below(int(buttons.size())))));
            pointerLast = true;
            return u"click"_s;
        }
        case 2: {
            const QPoint point = somewhere();
            if (endsAt(point))
                return u"skip"_s;
            QTest::mouseDClick(pupil->window(), Qt::LeftButton, Qt::NoModifier, point);
            pointerLast = true;
            return u"double click"_s;
        }
        case 3:
        case 4:
            return drag();
        case 5: {
            const Qt::Key key = keys.at(std::size_t(below(int(keys.size()))));
            if ((key == Qt::Key_Return || key == Qt::Key_Space) && ends(QApplication::focusWidget()))
                return u"skip"_s;
            pupil->key(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            return u"key"_s;
        }
        case 6:
            if (QApplication::focusWidget() && !ends(QApplication::focusWidget()))
                pupil->type(texts.at(below(int(texts.size()))));
            return u"type"_s;
        case 7:
            return otherButtonOnAButton();
        case 8:
            pupil->moveTo(anywhere()); // no button held
            pointerLast = true;
            return u"move"_s;
        case 9:
            return tap();
        default:
            if (program->desk.activeScreen() == findScreen<Title>(*program))
                return u"skip"_s;
            pupil->closeRequest();
            return u"close request"_s;
        }
    }

    // Single taps, by the mouse or a finger: anywhere, or a tile and then
    // one of its screen's gaps, another place, Escape or TAB.
    QString tap()
    {
        const bool finger = below(2) == 0;
        const auto tapAt = [&](QPoint point) {
            finger ? pupil->tap(point) : pupil->clickAt(point);
            pointerLast = true;
        };
        Screen* screen = program->desk.activeScreen();
        QList<QWidget*> tiles;
        for (QWidget* widget : visibleWidgets()) {
            if (const DragSource* source = dragSourceOf(widget); source && source->OnMouseDown)
                tiles << widget;
        }
        if (tiles.isEmpty() || screen->dropTargets().empty()) {
            const QPoint point = somewhere();
            if (endsAt(point))
                return u"skip"_s;
            tapAt(point);
            return finger ? u"finger tap"_s : u"tap"_s;
        }
        tapAt(pupil->pointOf(tiles.at(below(int(tiles.size())))));
        switch (below(5)) {
        case 0: {
            const QPoint point = somewhere();
            if (endsAt(point))
                return u"tap on a tile"_s;
            tapAt(point);
            return u"tap on a tile, then anywhere"_s;
        }
        case 1:
            pupil->key(below(2) == 0 ? Qt::Key_Escape : Qt::Key_Tab);
            return u"tap on a tile, then Escape or TAB"_s;
        default: {
            const std::vector<TLabel*>& gaps = screen->dropTargets();
            tapAt(pupil->pointOf(gaps.at(std::size_t(below(int(gaps.size()))))));
            return u"tap on a tile, then on a gap"_s;
        }
        }
    }

    // The left button carries whatever it pressed along a few steps; the
    // middle or the right one may be clicked on the way (the right one
    // drops), and the release may reach another window instead.
    QString drag()
    {
        const QPoint from = somewhere();
        const QPoint to = somewhere();
        if (endsAt(from) || endsAt(to))
            return u"skip"_s;
        pupil->press(from);
        const int steps = below(4);
        for (int step = 1; step <= steps; ++step) {
            const QPoint point = from + (to - from) * step / steps;
            pupil->moveTo(point);
            if (below(6) == 0)
                pupil->clickAt(point, below(2) == 0 ? Qt::MiddleButton : Qt::RightButton);
        }
        if (below(5) == 0)
            pupil->key(Qt::Key_Escape);
        if (below(5) == 0) {
            pupil->releaseElsewhere();
            if (below(2) == 0)
                return u"drag released elsewhere"_s;
            pupil->moveTo(anywhere()); // the pointer comes back with no button held
            pointerLast = true;
            return u"drag released elsewhere, then a move"_s;
        }
        pupil->release(to);
        pointerLast = true;
        return u"drag"_s;
    }

    // A right or middle click on a push button leaves the focus where it is.
    // Only while the keys have parked it on the page, for a tile they carry
    // or an option they frame, does the press end that as Escape would, and
    // the focus goes back to the field or button that held it.
    QString otherButtonOnAButton()
    {
        QList<QWidget*> pushButtons;
        for (QWidget* widget : visibleWidgets()) {
            if (dynamic_cast<TButton*>(widget))
                pushButtons << widget;
        }
        if (pushButtons.isEmpty())
            return u"skip"_s;
        const Screen* screen = program->desk.activeScreen();
        const QWidget* expected
            = screen->framesTheFocus() ? screen->parkedFocus() : QApplication::focusWidget();
        pupil->click(pushButtons.at(below(int(pushButtons.size()))),
            below(2) == 0 ? Qt::RightButton : Qt::MiddleButton);
        pointerLast = true;
        if (QApplication::focusWidget() != expected)
            fault = u"a right or middle press on a button moved the focus"_s;
        return u"other button on a button"_s;
    }

    std::uint32_t seed;
    int events;
    QString folder;
    bool pointerLast = false; // the last event of the action was a pointer event on the desk
    QString fault; // what the action itself found broken
    std::mt19937 random;
    std::unique_ptr<Road> road;
    Program* program = nullptr;
    Pupil* pupil = nullptr;
};

}

class MonkeyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void randomPupilsBreakNothing()
    {
        const int seeds = setting("MELVARO_MONKEY_SEEDS", 200);
        const int events = setting("MELVARO_MONKEY_EVENTS", 1000);
        const int first = setting("MELVARO_MONKEY_SEED", 1);
        QTemporaryDir results;
        for (int seed = first; seed < first + seeds; ++seed) {
            const QString failure = Monkey(std::uint32_t(seed), events, results.path()).run();
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        }
        // Every run the stream started left a whole record.
        int records = 0;
        for (QDirIterator found(results.path(), {u"lauf-*.json"_s}, QDir::Files); found.hasNext();
             ++records) {
            QFile record(found.next());
            QVERIFY(record.open(QIODevice::ReadOnly));
            const RunJson::Read read = RunJson::read(record.readAll());
            QVERIFY2(read.run, qPrintable(record.fileName() + u": "_s + read.failure));
        }
        QVERIFY(records > seeds / 2);
    }
};

MELVARO_TEST_MAIN(MonkeyTest)
#include "tst_monkey.moc"
