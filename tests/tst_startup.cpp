// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "Road.h"
#include "screens/Certificate.h"
#include "screens/CheckpointC.h"
#include "screens/Instructions.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/Title.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// What start-up leaves behind: the visible screens from the top down, the
// active one, the focus and the screens that remember one, the field Stage
// B's on-show handler wrote, and the shown pages in the order Qt draws
// them, top first.
QStringList startupState(Program& program)
{
    QStringList state;
    for (const Screen* screen : program.desk.visibleScreens())
        state << u"visible "_s + screenName(program, screen);
    state << u"active "_s + screenName(program, program.desk.activeScreen());
    state << u"focus on beginnen: "_s
            + (QApplication::focusWidget() == findScreen<Title>(program)->Button1 ? u"yes"_s : u"no"_s);
    state << u"edit7 "_s + findScreen<StageB>(program)->edit7->text();
    for (int number = 1; number <= 13; ++number) {
        const Screen* screen = screenNumber(program, number);
        if (screen->rememberedFocus())
            state << u"remembers a focus: "_s + screenName(program, screen);
    }
    const QObjectList pages = program.desk.children();
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (const auto* screen = dynamic_cast<const Screen*>(*page); screen && !screen->isHidden())
            state << u"drawn "_s + screenName(program, screen);
    }
    return state;
}

// The frame as painted into the window, and the widgets drawn afresh: they
// differ where a page came up without being painted.
QImage painted(Desk& desk)
{
    return desk.screen()->grabWindow(desk.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage drawnAfresh(Desk& desk)
{
    return desk.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Counts the paint events of the desk's widgets once `from` holds.
class PaintCounter : public QObject {
public:
    PaintCounter(const Desk& desk, std::function<bool()> from)
        : desk(desk)
        , from(std::move(from))
    {
        qApp->installEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && receiver->isWidgetType()
            && static_cast<QWidget*>(receiver)->window() == &desk && from())
            ++paints;
        return false;
    }

private:
    const Desk& desk;
    std::function<bool()> from;
};

}

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void visibleScreensAfterStartup()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        const std::vector<Screen*> expected {
            findScreen<Title>(program), findScreen<CheckpointC>(program), findScreen<StageB>(program)};
        QCOMPARE(program.desk.visibleScreens(), expected);
        QCOMPARE(program.desk.activeScreen(), findScreen<Title>(program));
        QCOMPARE(findScreen<StageB>(program)->edit7->text(), QStringLiteral("0"));
    }

    // The program's own start shows the title first and creates the rest
    // after its first paint; it ends where creating all first ends, and then
    // prepares every screen before it comes up.
    void titleFirstEndsAsAllFirst()
    {
        QStringList expected;
        {
            Program program;
            Pupil pupil(program);
            QVERIFY(pupil.start());
            expected = startupState(program);
        }
        Program program(Services::system(), Building::titleFirst);
        QVERIFY(findScreen<Title>(program));
        QVERIFY(!findScreen<StageB>(program));
        // Nothing of the title is painted again for the screens beneath it.
        const PaintCounter repainted(
            program.desk, [&program] { return findScreen<Certificate>(program) != nullptr; });
        Pupil pupil(program);
        QVERIFY(pupil.start());
        QTRY_VERIFY(findScreen<Certificate>(program));
        QCOMPARE(startupState(program), expected);
        QTRY_VERIFY(findScreen<Certificate>(program)->labelsMeasured());
        for (int number = 1; number <= 13; ++number)
            QVERIFY(screenNumber(program, number)->labelsMeasured());
        QCOMPARE(repainted.paints, 0);
        QCOMPARE(painted(program.desk), drawnAfresh(program.desk));
    }

    // Stage B and checkpoint C lie beneath the title from start-up on, not
    // drawn until they come up.
    void titleFirstScreensAreDrawnWhenTheyComeUp()
    {
        Road s({}, Building::titleFirst);
        QVERIFY(s.throughIntroduction());
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(findScreen<StageB>(s.program)));
        QTRY_COMPARE(painted(s.program.desk), drawnAfresh(s.program.desk));
        QVERIFY(s.stageB(0));
        QVERIFY(s.expectOnTop(findScreen<StageC>(s.program)));
        for (int word = 1; word <= 15; ++word)
            s.pupil.click(findScreen<StageC>(s.program)->Label2);
        QVERIFY(s.expectOnTop(findScreen<CheckpointC>(s.program)));
        QTRY_COMPARE(painted(s.program.desk), drawnAfresh(s.program.desk));
    }

    // Input that comes before the first paint finds every screen there.
    void titleFirstInputBeforeTheFirstPaint_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("beginnen clicked") << false;
        QTest::newRow("window closed") << true;
    }

    void titleFirstInputBeforeTheFirstPaint()
    {
        QFETCH(bool, close);
        Program program(Services::system(), Building::titleFirst);
        bool runEnded = false;
        program.desk.OnEnd = [&runEnded, endRun = program.desk.OnEnd] {
            endRun();
            runEnded = true;
        };
        Pupil pupil(program);
        program.desk.showOnDisplay();
        QVERIFY(!findScreen<Certificate>(program));
        if (close) {
            pupil.closeRequest();
            QVERIFY(findScreen<Certificate>(program));
            QVERIFY(program.desk.hasEnded());
            QVERIFY(runEnded);
        } else {
            pupil.click(findScreen<Title>(program)->Button1);
            QVERIFY(findScreen<Certificate>(program));
            QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        }
    }
};

MELVARO_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
