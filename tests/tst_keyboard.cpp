// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's way through the exercise, the single pointer's way (tap,
// then tap), the frame that shows both, and what a screen reader hears: the
// kit's rules on a small desk of the test's own, then the stages.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "screens/CheckpointA.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/Title.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QRegion>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QAccessibleInterface* readerOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A main screen with three options created out of their on-screen order,
// a field that holds the focus, a button, and three gaps of which the
// third refuses; a left press on the tile drags it. Choices, clicks and
// every step of a drag are recorded.
struct Scene {
    Desk desk;
    Screen* screen;
    TLabel* middle;
    TLabel* bottom;
    TLabel* top;
    TLabel* caption;
    TEdit* field;
    TEdit* tile;
    TButton* button;
    std::vector<TLabel*> gaps;
    QStringList events;
    Pupil pupil {desk};

    Scene()
    {
        screen = new Screen(desk, {});
        caption = screen->addLabel({.left = 10, .top = 10, .caption = u"Punkte"_s});
        middle = screen->addLabel({.left = 400, .top = 200, .caption = u"middle"_s});
        bottom = screen->addLabel({.left = 400, .top = 300, .caption = u"bottom"_s});
        top = screen->addLabel({.left = 400, .top = 100, .caption = u"top"_s});
        for (int i = 0; i < 3; ++i)
            gaps.push_back(screen->addLabel({.left = 700, .top = 100 + 100 * i, .caption = u"   "_s}));
        field = screen->addEdit({.left = 60, .top = 10, .text = u" "_s, .tabOrder = 0});
        button = screen->addButton({.left = 10, .top = 500, .caption = u"weiter"_s, .tabOrder = 1});
        tile = screen->addEdit({.left = 10, .top = 600, .text = u"tile"_s, .tabOrder = 2});
        screen->declareOptions({middle, bottom, top});
        screen->declareDropTargets(gaps);
        screen->nameField(*field, *caption);
        for (TLabel* option : {middle, bottom, top})
            option->OnClick = [this, option] { events << u"chose "_s + option->caption(); };
        button->OnClick = [this] { events << u"weiter"_s; };
        tile->OnMouseDown = [this](TMouseButton pressed) {
            if (pressed == TMouseButton::mbLeft)
                desk.BeginDrag(*tile);
        };
        tile->OnEndDrag = [this](QWidget* target) { events << u"end "_s + gapName(target); };
        for (TLabel* gap : gaps) {
            gap->OnDragOver = [this, gap](QWidget* source, QPoint, TDragState state, bool& accept) {
                QCOMPARE(source, tile);
                const QString name = state == TDragState::dsDragEnter ? u"enter "_s
                    : state == TDragState::dsDragMove                 ? u"move "_s
                                                                      : u"leave "_s;
                events << name + gapName(gap) + (gap->marked() ? u" marked"_s : u""_s);
                accept = gap != gaps[2];
            };
            gap->OnDragDrop = [this, gap](QWidget*, QPoint) { events << u"drop "_s + gapName(gap); };
        }
        desk.setMainScreen(*screen);
        desk.ShowScreen(*screen);
        pupil.start();
    }

    QString gapName(QWidget* target) const
    {
        const auto found = std::ranges::find(gaps, target);
        return found == gaps.end() ? u"none"_s : QString::number(found - gaps.begin() + 1);
    }
    QString highlighted() const
    {
        return screen->highlighted() ? screen->highlighted()->caption() : u"none"_s;
    }
    void keys(const QList<Qt::Key>& keys)
    {
        for (Qt::Key key : keys)
            pupil.key(key);
    }
};

// WCAG's relative luminance and contrast ratio of two colours.
double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

// The widgets the frame can surround on a screen: its options (walked with
// the highlight), its gaps and the tiles dragged onto them.
std::vector<QWidget*> framedWidgets(Screen& screen)
{
    std::vector<QWidget*> widgets;
    for (;;) {
        screen.moveHighlight(true);
        TLabel* option = screen.highlighted();
        if (!option || std::ranges::find(widgets, option) != widgets.end())
            break;
        widgets.push_back(option);
    }
    screen.clearHighlight();
    if (screen.dropTargets().empty())
        return widgets;
    std::ranges::copy(screen.dropTargets(), std::back_inserter(widgets));
    for (TEdit* tile : screen.findChildren<TEdit*>(Qt::FindDirectChildrenOnly)) {
        if (tile->OnMouseDown && !tile->isHidden())
            widgets.push_back(tile);
    }
    return widgets;
}

// The colours a screen paints where it shows no letters: the page and the
// fills of its labels and fields.
QSet<QRgb> plainColours(Screen& screen)
{
    QSet<QRgb> colours {screen.background().rgb()};
    for (TLabel* label : screen.findChildren<TLabel*>(Qt::FindDirectChildrenOnly))
        colours.insert(label->colour().rgb());
    for (TEdit* field : screen.findChildren<TEdit*>(Qt::FindDirectChildrenOnly))
        colours.insert(field->palette().color(QPalette::Base).rgb());
    return colours;
}

// Frames each widget in turn and compares the screen with and without the
// frame: the frame is a solid band around the widget, outside it, at least
// two design pixels wide, it paints over nothing but plain colour, and it
// stands out from that colour and from the widget's own by 3:1 at least.
// What the page lays over the widget (the next words of a sentence over
// the end of a wide gap) covers the frame as well, but never most of it.
// Returns what is wrong, one line per widget.
// The widgets are framed as the highlight frames them, or, with
// keyboardFocus, as the keyboard's focus is.
QStringList frameFaults(Screen& screen, qreal scale, const std::vector<QWidget*>& widgets, bool keyboardFocus)
{
    QStringList faults;
    const QSet<QRgb> plain = plainColours(screen);
    const QColor frameColour = FocusFrameStyle::colour();
    const int gap = std::max(1, qRound(FocusFrameStyle::FrameGap * scale));
    for (QWidget* widget : widgets) {
        auto* placed = dynamic_cast<DesignPlaced*>(widget);
        const auto mark = [&](bool marked) {
            if (keyboardFocus)
                placed->setKeyboardFocusShown(marked);
            else
                placed->setMarked(marked);
        };
        const QString name = widget->accessibleName().isEmpty() ? widget->property("text").toString()
                                                                : widget->accessibleName();
        const QImage before = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
        mark(true);
        const QImage after = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect outer = placed->focusFrameRect();
        mark(false);
        if (keyboardFocus && outer == widget->geometry()) {
            // Over the widget's own edge, where neighbours crowd it: a band
            // two design pixels wide at least, and the widget's text left
            // as it was.
            const int width = std::max(2, qRound(FocusFrameStyle::FrameWidth * scale));
            const QRect text = outer.adjusted(width, width, -width, -width);
            int wrong = 0;
            for (int y = 0; y < after.height(); ++y) {
                for (int x = 0; x < after.width(); ++x) {
                    const bool inBand = outer.contains(x, y) && !text.contains(x, y);
                    if (inBand ? QColor(after.pixel(x, y)) != frameColour
                               : after.pixel(x, y) != before.pixel(x, y))
                        ++wrong;
                }
            }
            if (wrong > 0 || width < 2 * scale)
                faults << u"%1: the frame over its edge is wrong at %2 pixels"_s.arg(name).arg(wrong);
            continue;
        }
        const QRect clear = widget->geometry().adjusted(-gap, -gap, gap, gap);
        // What the page lays over the widget covers its frame too.
        QRegion overlaid;
        const QObjectList& stacked = screen.children();
        for (auto child = std::find(stacked.begin(), stacked.end(), widget) + 1; child != stacked.end();
             ++child) {
            auto* above = qobject_cast<QWidget*>(*child);
            if (above && !above->isHidden() && dynamic_cast<DesignPlaced*>(above))
                overlaid += above->geometry();
        }
        if (!outer.contains(clear) || outer.left() > clear.left() - 2 * scale
            || outer.top() > clear.top() - 2 * scale) {
            faults << u"%1: the frame %2 does not surround %3 by two design pixels"_s.arg(name).arg(
                QVariant(outer).toString(), QVariant(clear).toString());
            continue;
        }
        const QColor fill = dynamic_cast<TLabel*>(widget) ? static_cast<TLabel*>(widget)->colour()
                                                          : widget->palette().color(QPalette::Base);
        if (contrast(frameColour, fill) < 3)
            faults << u"%1: the frame stands out from the widget by %2:1 only"_s.arg(name).arg(
                contrast(frameColour, fill));
        int covered = 0;
        int shown = 0;
        int band = 0;
        QSet<QRgb> beneath;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                const bool inBand = outer.contains(x, y) && !clear.contains(x, y);
                band += inBand;
                if (!inBand) {
                    if (after.pixel(x, y) != before.pixel(x, y))
                        faults << u"%1: the frame changes (%2, %3) outside its band"_s.arg(name).arg(x).arg(
                            y);
                    continue;
                }
                if (overlaid.contains(QPoint(x, y))) {
                    if (after.pixel(x, y) != before.pixel(x, y))
                        faults << u"%1: the frame shows over a widget at (%2, %3)"_s.arg(name).arg(x).arg(y);
                    continue;
                }
                ++shown;
                if (QColor(after.pixel(x, y)) != frameColour)
                    faults << u"%1: (%2, %3) of the band is not the frame's colour"_s.arg(name).arg(x).arg(y);
                if (!plain.contains(before.pixel(x, y)))
                    ++covered;
                beneath.insert(before.pixel(x, y));
            }
        }
        if (covered > 0)
            faults << u"%1: the frame covers %2 pixels of letters"_s.arg(name).arg(covered);
        // Where a sentence runs on over a gap's end, most of the frame shows.
        if (shown * 4 < band * 3)
            faults << u"%1: only %2 of the frame's %3 pixels show"_s.arg(name).arg(shown).arg(band);
        for (const QRgb colour : std::as_const(beneath)) {
            if (plain.contains(colour) && contrast(frameColour, QColor(colour)) < 3)
                faults << u"%1: the frame stands out from %2 by %3:1 only"_s.arg(name, QColor(colour).name())
                              .arg(contrast(frameColour, QColor(colour)));
        }
        faults.removeDuplicates();
    }
    return faults;
}

// What a screen reader finds in the desk's tree: the names of the showing
// objects, and of those among them that are focused.
struct Heard {
    QStringList showing;
    QStringList focused;
};

void hear(QAccessibleInterface* node, Heard& heard)
{
    if (!node || node->state().invisible)
        return;
    const QString name = node->text(QAccessible::Name);
    heard.showing << name;
    if (node->state().focused)
        heard.focused << name;
    for (int i = 0; i < node->childCount(); ++i)
        hear(node->child(i), heard);
}

Heard hear(Desk& desk)
{
    Heard heard;
    hear(readerOf(&desk), heard);
    return heard;
}

// Down presses from a fresh highlight to each option in turn, top first.
QStringList walkDown(Pupil& pupil, Screen& screen, int count)
{
    QStringList seen;
    for (int i = 0; i < count; ++i) {
        pupil.key(Qt::Key_Down);
        seen << (screen.highlighted() ? screen.highlighted()->caption() : u"none"_s);
    }
    return seen;
}

// The options' captions from the top of the screen down.
QStringList captionsTopDown(QList<TLabel*> options)
{
    std::ranges::sort(options, {}, [](TLabel* label) { return label->y(); });
    QStringList captions;
    for (TLabel* label : options)
        captions << label->caption();
    return captions;
}

}

class KeyboardTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void highlightFollowsTheScreenTopDownAndWraps()
    {
        Scene scene;
        QCOMPARE(walkDown(scene.pupil, *scene.screen, 4),
            (QStringList {u"top"_s, u"middle"_s, u"bottom"_s, u"top"_s}));
        QVERIFY(scene.top->marked());
        QVERIFY(!scene.middle->marked());
        scene.pupil.key(Qt::Key_Up);
        QCOMPARE(scene.highlighted(), u"bottom"_s);
        scene.pupil.key(Qt::Key_Tab);
        scene.pupil.key(Qt::Key_Up); // a fresh highlight starts at the bottom
        QCOMPARE(scene.highlighted(), u"bottom"_s);
        // While an option is framed its screen holds the focus; TAB alone
        // moved it on from the field, to the button, and typing reached no field.
        QCOMPARE(QApplication::focusWidget(), scene.screen);
        scene.pupil.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), scene.tile);
        QCOMPARE(scene.field->text(), u" "_s);
        QVERIFY(scene.events.isEmpty());
    }

    void highlightClears()
    {
        for (const QString& how :
            {u"tab"_s, u"backtab"_s, u"click on the background"_s, u"click on a label"_s, u"answer"_s}) {
            Scene scene;
            scene.keys({Qt::Key_Down, Qt::Key_Down});
            QCOMPARE(scene.highlighted(), u"middle"_s);
            if (how == u"tab"_s)
                scene.pupil.key(Qt::Key_Tab);
            else if (how == u"backtab"_s)
                scene.pupil.key(Qt::Key_Backtab);
            else if (how == u"click on the background"_s)
                scene.pupil.clickAt({900, 700});
            else if (how == u"click on a label"_s)
                scene.pupil.click(scene.caption);
            else
                scene.pupil.key(Qt::Key_Return);
            QVERIFY2(!scene.screen->highlighted(), qPrintable(how));
            QVERIFY2(!scene.middle->marked(), qPrintable(how));
            scene.pupil.key(Qt::Key_Down);
            QVERIFY2(scene.highlighted() == u"top"_s, qPrintable(how));
        }
    }

    void enterChoosesTheHighlightedOptionOrKeepsItsMeaning()
    {
        Scene scene;
        scene.pupil.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), scene.button);
        scene.pupil.key(Qt::Key_Return); // no highlight: the focused button
        scene.keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Return});
        scene.pupil.key(Qt::Key_Return); // the answer cleared the highlight
        QCOMPARE(scene.events, (QStringList {u"weiter"_s, u"chose middle"_s, u"weiter"_s}));
        // Space chooses a framed option as Enter does, and presses the
        // focused button once nothing is framed.
        scene.pupil.key(Qt::Key_Down);
        scene.pupil.key(Qt::Key_Space);
        QVERIFY(!scene.screen->highlighted());
        QCOMPARE(QApplication::focusWidget(), scene.button);
        scene.pupil.key(Qt::Key_Space);
        QCOMPARE(scene.events,
            (QStringList {u"weiter"_s, u"chose middle"_s, u"weiter"_s, u"chose top"_s, u"weiter"_s}));
    }

    void keyboardDrag_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Down twice, Enter drops on gap 2")
            << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}
            << QStringList {u"enter 1 marked"_s, u"leave 1 marked"_s, u"enter 2 marked"_s,
                   u"leave 2 marked"_s, u"drop 2"_s, u"end 2"_s};
        QTest::newRow("Up first is the last gap, Down wraps to gap 1")
            << QList<Qt::Key> {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}
            << QStringList {u"enter 3 marked"_s, u"leave 3 marked"_s, u"enter 1 marked"_s,
                   u"leave 1 marked"_s, u"drop 1"_s, u"end 1"_s};
        QTest::newRow("a refusing gap drops nothing") << QList<Qt::Key> {Qt::Key_Up,
            Qt::Key_Return} << QStringList {u"enter 3 marked"_s, u"leave 3 marked"_s, u"end none"_s};
        QTest::newRow("Escape cancels") << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Escape}
                                        << QStringList {u"enter 1 marked"_s, u"end none"_s};
        QTest::newRow("TAB cancels") << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Tab}
                                     << QStringList {u"enter 1 marked"_s, u"end none"_s};
        QTest::newRow("Enter at once drops on no gap")
            << QList<Qt::Key> {Qt::Key_Return} << QStringList {u"end none"_s};
    }

    void keyboardDrag()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(QStringList, expected);
        Scene scene;
        scene.pupil.tab(2);
        QCOMPARE(QApplication::focusWidget(), scene.tile);
        scene.pupil.key(Qt::Key_Return);
        QVERIFY(scene.desk.dragging());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
        scene.keys(keys);
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.desk.dragging());
        QVERIFY(std::ranges::none_of(scene.gaps, &TLabel::marked));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The focus stayed on the tile, whose text no key changed.
        QCOMPARE(QApplication::focusWidget(), scene.tile);
        QCOMPARE(scene.tile->text(), u"tile"_s);
    }

    void tapThenTap_data()
    {
        QTest::addColumn<int>("gap");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("an accepting gap")
            << 0 << QStringList {u"end none"_s, u"enter 1"_s, u"leave 1"_s, u"drop 1"_s, u"end 1"_s};
        QTest::newRow("a refusing gap")
            << 2 << QStringList {u"end none"_s, u"enter 3"_s, u"leave 3"_s, u"end none"_s};
    }

    // The click on the tile is a plain click, with its end of drag; the
    // click on the gap is the press that starts the tile's drag, carried
    // straight to the gap and released there.
    void tapThenTap()
    {
        QFETCH(int, gap);
        QFETCH(QStringList, expected);
        Scene scene;
        scene.pupil.click(scene.tile);
        QCOMPARE(scene.desk.held(), scene.tile);
        QVERIFY(scene.tile->marked());
        QVERIFY(!scene.desk.dragging());
        scene.pupil.click(scene.gaps[std::size_t(gap)]);
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.desk.held());
        QVERIFY(!scene.tile->marked());
        QVERIFY(std::ranges::none_of(scene.gaps, &TLabel::marked));
        QVERIFY(!QGuiApplication::overrideCursor());
        // The release of that press was the tap's: no label saw a click.
        scene.pupil.click(scene.top);
        QCOMPARE(scene.events.back(), u"chose top"_s);
        QCOMPARE(scene.events.size(), expected.size() + 1);
    }

    // A keyboard drag frames the tile it carries as well as the gap.
    void keyboardDragFramesTheTile()
    {
        Scene scene;
        scene.pupil.tab(2);
        scene.pupil.key(Qt::Key_Return);
        QVERIFY(scene.tile->marked());
        scene.pupil.key(Qt::Key_Down);
        QVERIFY(scene.gaps[0]->marked());
        scene.pupil.key(Qt::Key_Escape);
        QVERIFY(!scene.tile->marked());
        QVERIFY(!scene.gaps[0]->marked());
    }

    void frameIsClearOfEveryLetter_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }

    // On every screen that has options or gaps, around each of them and
    // around every tile; Stage B with blank gaps and again with words in
    // them.
    void frameIsClearOfEveryLetter()
    {
        QFETCH(QSize, display);
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.setGeometry(QRect(QPoint(0, 0), display));
        QTRY_COMPARE(program.desk.size(), display);
        const qreal scale = program.desk.designArea().scale();
        for (Screen* screen : std::initializer_list<Screen*> {findScreen<Practice>(program),
                 findScreen<StageA>(program), findScreen<StageB>(program), findScreen<StageC>(program)}) {
            program.desk.ShowScreen(*screen);
            const QStringList faults = frameFaults(*screen, scale, framedWidgets(*screen), false);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
        }
        StageB& stageB = *findScreen<StageB>(program);
        program.desk.ShowScreen(stageB);
        // Each gap takes the longer word of its pair, carried there by keys.
        for (std::size_t i = 0; i < reference::StageBGaps.size(); ++i) {
            const reference::StageBGap& pair = reference::StageBGaps[i];
            const bool wrongLonger
                = std::u16string_view(pair.wrongWord).size() > std::u16string_view(pair.rightWord).size();
            (stageB.*(wrongLonger ? pair.wrong : pair.right))->setFocus();
            pupil.key(Qt::Key_Return);
            for (std::size_t down = 0; down <= i; ++down)
                pupil.key(Qt::Key_Down);
            pupil.key(Qt::Key_Return);
        }
        QVERIFY(std::ranges::none_of(
            stageB.dropTargets(), [](TLabel* gap) { return gap->caption().trimmed().isEmpty(); }));
        const QStringList faults = frameFaults(stageB, scale, framedWidgets(stageB), false);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join(u'\n')));
    }

    // Around every field and button of every screen, as the keyboard's
    // focus frames it.
    void keyboardFocusFrameIsClearOfEveryLetter()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        for (int number = 1; number <= 13; ++number) {
            Screen* screen = screenNumber(program, number);
            program.desk.ShowScreen(*screen);
            const QStringList faults = frameFaults(*screen, 1.0, screen->tabStops(), true);
            QVERIFY2(faults.isEmpty(),
                qPrintable(screenName(program, screen) + u":\n"_s + faults.mid(0, 20).join(u'\n')));
        }
    }

    void pointerMovesLeaveAKeyboardDragAlone()
    {
        Scene scene;
        scene.pupil.tab(2);
        scene.keys({Qt::Key_Return, Qt::Key_Down});
        scene.pupil.moveTo({900, 700});
        QVERIFY(scene.desk.dragging());
        scene.pupil.key(Qt::Key_Return);
        QCOMPARE(scene.events.back(), u"end 1"_s);
    }

    // A right or middle press on a button ends what the keys parked the
    // focus on the page for, as Escape does: the focus goes back to the
    // widget that held it, and the button neither takes it nor clicks.
    void otherButtonOnAButtonEndsWhatTheKeysHeld_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QStringList>("expected");
        const QList<Qt::Key> carry {Qt::Key_Return, Qt::Key_Down};
        const QStringList cancelled {u"enter 1 marked"_s, u"end none"_s};
        QTest::newRow("a carried tile, right") << 2 << carry << Qt::RightButton << cancelled;
        QTest::newRow("a carried tile, middle") << 2 << carry << Qt::MiddleButton << cancelled;
        QTest::newRow("a framed option, right")
            << 0 << QList<Qt::Key> {Qt::Key_Down} << Qt::RightButton << QStringList {};
    }

    void otherButtonOnAButtonEndsWhatTheKeysHeld()
    {
        QFETCH(int, tabs);
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QStringList, expected);
        Scene scene;
        scene.pupil.tab(tabs);
        QWidget* const before = QApplication::focusWidget();
        scene.keys(keys);
        QCOMPARE(QApplication::focusWidget(), scene.screen);
        scene.pupil.click(scene.button, button);
        QCOMPARE(QApplication::focusWidget(), before);
        QCOMPARE(scene.events, expected);
        QVERIFY(!scene.desk.dragging());
        QVERIFY(!scene.screen->highlighted());
    }

    // The keyboard rules see every press before the drag rules: a press
    // that a mouse drag takes (the drag holds the mouse) still clears the
    // highlight that a handler set meanwhile.
    void pressClearsTheHighlightBeforeTheDragTakesIt()
    {
        Scene scene;
        const QPoint from = scene.pupil.pointOf(scene.tile);
        const QPoint over = scene.pupil.pointOf(scene.gaps[0]);
        scene.pupil.press(from);
        scene.pupil.moveTo(over);
        scene.screen->moveHighlight(true);
        QCOMPARE(scene.highlighted(), u"top"_s);
        QTest::mouseClick(scene.pupil.window(), Qt::MiddleButton, Qt::NoModifier, over);
        QVERIFY(scene.desk.dragging()); // the drag took the click
        QVERIFY(!scene.screen->highlighted());
        QVERIFY(!scene.top->marked());
        scene.pupil.release(over);
        QCOMPARE(scene.events.back(), u"end 1"_s);
    }

    void enterOnAFieldWithoutDragKeepsItsMeaning()
    {
        Scene scene;
        scene.pupil.key(Qt::Key_Return); // the field drags nothing
        QVERIFY(!scene.desk.dragging());
        QVERIFY(scene.events.isEmpty());
    }

    // One focus at a time: the framed option, the gap a carried tile is
    // over, else the field or button. The focus events that go with it
    // reach only a real accessibility bus: the end-to-end check reads them
    // there.
    void screenReaderHearsOneFocusAtATime()
    {
        Scene scene;
        QCOMPARE(hear(scene.desk).focused, QStringList {u"Punkte"_s});
        scene.pupil.key(Qt::Key_Down);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"top"_s});
        QVERIFY(readerOf(scene.top)->state().checked);
        scene.pupil.key(Qt::Key_Down);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"middle"_s});
        QVERIFY(!readerOf(scene.top)->state().checked);
        scene.pupil.key(Qt::Key_Tab);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"weiter"_s});
        scene.pupil.key(Qt::Key_Tab);
        scene.pupil.key(Qt::Key_Return);
        scene.pupil.key(Qt::Key_Down);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"Lücke 1: …"_s});
        QCOMPARE(scene.tile->accessibleDescription(), u"aufgenommen"_s);
        scene.pupil.key(Qt::Key_Escape);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"tile"_s});
        QCOMPARE(scene.tile->accessibleDescription(), QString());
        // Held by a click, the tile says so.
        scene.pupil.click(scene.tile);
        QCOMPARE(scene.tile->accessibleDescription(), u"aufgenommen"_s);
        scene.pupil.key(Qt::Key_Escape);

        // A page that goes beneath another takes its framed option along:
        // it is neither framed nor focused, and comes back unframed with
        // the focus where it was.
        scene.pupil.key(Qt::Key_Down);
        auto* cover = new Screen(scene.desk, {});
        cover->addButton({.caption = u"oben"_s});
        scene.desk.ShowScreen(*cover);
        QVERIFY(!scene.top->marked());
        QVERIFY(!scene.screen->highlighted());
        QCOMPARE(hear(scene.desk).focused, QStringList {u"oben"_s});
        scene.desk.CloseScreen(*cover);
        QCOMPARE(QApplication::focusWidget(), scene.tile);
        QCOMPARE(hear(scene.desk).focused, QStringList {u"tile"_s});
        delete cover;
    }

    // Only the page on top is in the tree a screen reader reads, and a
    // covered page and all it holds report themselves not showing.
    void coveredPagesAreNotShowing()
    {
        Scene scene;
        auto* cover = new Screen(scene.desk, {});
        cover->addLabel({.caption = u"Deckblatt"_s});
        cover->addButton({.top = 50, .caption = u"oben"_s});
        for (Screen* top : {cover, scene.screen}) {
            scene.desk.ShowScreen(*top);
            Screen* beneath = top == cover ? scene.screen : cover;
            const Heard heard = hear(scene.desk);
            QCOMPARE(heard.showing.contains(u"Deckblatt"_s), top == cover);
            QCOMPARE(heard.showing.contains(u"top"_s), top != cover);
            QVERIFY(readerOf(beneath)->state().invisible);
            QVERIFY(!readerOf(top)->state().invisible);
            for (QObject* child : beneath->children()) {
                if (dynamic_cast<TLabel*>(child))
                    QVERIFY(readerOf(child)->state().invisible);
            }
            QCOMPARE(readerOf(&scene.desk)->childCount(), 1);
            QCOMPARE(readerOf(&scene.desk)->child(0)->object(), top);
            QCOMPARE(readerOf(&scene.desk)->indexOfChild(readerOf(beneath)), -1);
        }
        delete cover;
    }

    // The frame marks the field or button that holds the focus while the
    // pupil works with the keys, and only then; typing into a field, as a
    // pupil with a mouse types, shows none.
    void keyboardFocusWearsTheFrame()
    {
        Scene scene;
        const auto framed = [&] {
            QStringList names;
            const std::initializer_list<std::pair<DesignPlaced*, QString>> widgets {{scene.field, u"field"_s},
                {scene.button, u"weiter"_s}, {scene.tile, u"tile"_s}, {scene.top, u"top"_s}};
            for (const auto& [placed, name] : widgets) {
                if (!placed->focusFrameRect().isNull())
                    names << name;
            }
            return names;
        };
        QCOMPARE(framed(), QStringList());
        scene.pupil.key(Qt::Key_Tab);
        QCOMPARE(framed(), QStringList {u"weiter"_s});
        scene.pupil.key(Qt::Key_Down);
        QCOMPARE(framed(), QStringList {u"top"_s});
        scene.pupil.key(Qt::Key_Tab);
        QCOMPARE(framed(), QStringList {u"tile"_s});
        scene.pupil.click(scene.field);
        QCOMPARE(framed(), QStringList());
        QVERIFY(scene.pupil.type(u"a b"_s));
        scene.pupil.key(Qt::Key_Return);
        QCOMPARE(framed(), QStringList());
        scene.pupil.key(Qt::Key_Backtab);
        QCOMPARE(framed(), QStringList {u"tile"_s});
        // A handler's page turn after a key keeps the frame on the new focus.
        auto* next = new Screen(scene.desk, {});
        TButton* onNext = next->addButton({.caption = u"weiter"_s});
        scene.button->OnClick = [&] { scene.desk.ShowScreen(*next); };
        scene.pupil.key(Qt::Key_Tab);
        scene.pupil.key(Qt::Key_Tab);
        scene.pupil.key(Qt::Key_Return);
        QVERIFY(!onNext->focusFrameRect().isNull());
        QCOMPARE(framed(), QStringList());
        scene.pupil.click(onNext);
        QVERIFY(onNext->focusFrameRect().isNull());
        delete next;
    }

    void everyWidgetHasANameAndARole()
    {
        Scene scene;
        // The sentence's words of a gap's line; another line's stay out.
        scene.screen->addLabel({.left = 600, .top = 100, .caption = u"Ich kann"_s});
        scene.screen->addLabel({.left = 760, .top = 95, .height = 24, .caption = u"gut."_s});
        scene.screen->measureLabels();
        const QList<std::tuple<QObject*, QString, QAccessible::Role, QString>> expected {
            {scene.top, u"top"_s, QAccessible::RadioButton, u"1 von 3"_s},
            {scene.middle, u"middle"_s, QAccessible::RadioButton, u"2 von 3"_s},
            {scene.bottom, u"bottom"_s, QAccessible::RadioButton, u"3 von 3"_s},
            {scene.caption, u"Punkte"_s, QAccessible::StaticText, u""_s},
            {scene.field, u"Punkte"_s, QAccessible::EditableText, u""_s},
            {scene.tile, u"tile"_s, QAccessible::EditableText, u""_s},
            {scene.button, u"weiter"_s, QAccessible::Button, u""_s},
            {scene.gaps[0], u"Lücke 1: Ich kann … gut."_s, QAccessible::StaticText, u""_s},
            {scene.gaps[2], u"Lücke 3: …"_s, QAccessible::StaticText, u""_s},
        };
        for (const auto& [object, name, role, description] : expected) {
            QCOMPARE(readerOf(object)->text(QAccessible::Name), name);
            QCOMPARE(readerOf(object)->role(), role);
            QCOMPARE(readerOf(object)->text(QAccessible::Description), description);
        }
        // An option that is not shown is no place among the others.
        scene.middle->hide();
        QCOMPARE(readerOf(scene.bottom)->text(QAccessible::Description), u"2 von 2"_s);
        // Names follow the texts.
        scene.tile->setText(u"other"_s);
        QCOMPARE(readerOf(scene.tile)->text(QAccessible::Name), u"other"_s);
        scene.gaps[0]->setCaption(u"filled"_s);
        QCOMPARE(readerOf(scene.gaps[0])->text(QAccessible::Name), u"filled"_s);
        scene.field->setText(u"7"_s);
        QCOMPARE(readerOf(scene.field)->text(QAccessible::Name), u"Punkte"_s);
    }

    void boxesAreAlerts()
    {
        for (const bool error : {false, true}) {
            Scene scene;
            QAccessible::Role role = QAccessible::NoRole;
            QString description;
            Pupil::answerEachBox(
                [&] {
                    if (error)
                        scene.desk.ShowError(u"kaputt"_s);
                    else
                        scene.desk.ShowMessage(u"sehr gut"_s);
                },
                [&](QDialog& box) {
                    role = readerOf(&box)->role();
                    description = readerOf(&box)->text(QAccessible::Description);
                });
            QCOMPARE(role, QAccessible::AlertMessage);
            QCOMPARE(description, error ? u"kaputt."_s : u"sehr gut"_s);
        }
    }

    // The title page with Stage B and the checkpoint after Stage C beneath
    // it, then the road by keys alone: a reader hears the page on top only,
    // and one focus on it at each step.
    void keyboardRoadIsHeardOnePageAtATime()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        QCOMPARE(program.desk.visibleScreens().size(), 3u);
        const Heard title = hear(program.desk);
        QVERIFY(title.showing.contains(u"Neue Konzeption der Brenvik"_s));
        QCOMPARE(title.focused, QStringList {u"beginnen"_s});
        StageB& stageB = *findScreen<StageB>(program);
        for (const QString& beneath :
            {stageB.Label44->caption(), stageB.Edit1->text(), u"Ziehe die richtigen Wörter in die Lücken!"_s})
            QVERIFY2(!title.showing.contains(beneath), qPrintable(beneath));
        QVERIFY(readerOf(&stageB)->state().invisible);
        QVERIFY(readerOf(stageB.Label29)->state().invisible);

        const auto onePageOneFocus = [&](const QString& step) {
            const Heard heard = hear(program.desk);
            QVERIFY2(heard.focused.size() == 1, qPrintable(step + u": "_s + heard.focused.join(u", "_s)));
            QVERIFY2(
                !heard.showing.contains(stageB.Label44->caption()) || program.desk.activeScreen() == &stageB,
                qPrintable(step));
            QVERIFY2(
                program.desk.activeScreen()->isAncestorOf(QApplication::focusWidget()), qPrintable(step));
        };
        pupil.key(Qt::Key_Return); // "beginnen"
        onePageOneFocus(u"instructions"_s);
        QVERIFY(!hear(program.desk).showing.contains(u"beginnen"_s));
        pupil.key(Qt::Key_Return);
        Practice& practice = *findScreen<Practice>(program);
        QCOMPARE(program.desk.activeScreen(), &practice);
        onePageOneFocus(u"practice"_s);
        pupil.key(Qt::Key_Down);
        QCOMPARE(hear(program.desk).focused, QStringList {u"a) Interesse"_s});
        QCOMPARE(readerOf(practice.highlighted())->text(QAccessible::Description),
            u"1 von 5: Welche Schreibweise ist richtig?"_s);
        QCOMPARE(pupil.answerBox([&] { pupil.key(Qt::Key_Space); }), u"sehr gut"_s);
        QCOMPARE(program.desk.activeScreen(), &practice);
        // Offscreen no window manager gives the desk the activation back.
        QApplication::setActiveWindow(&program.desk);
        onePageOneFocus(u"after the practice answer"_s);
        pupil.key(Qt::Key_Return); // "weiter"
        StageA& stageA = *findScreen<StageA>(program);
        QCOMPARE(program.desk.activeScreen(), &stageA);
        onePageOneFocus(u"Stage A"_s);
        pupil.key(Qt::Key_Down);
        // Each answer frames the next sentence's top option, which a
        // reader hears as the focus with the sentence.
        for (int sentence = 1; sentence <= 15; ++sentence) {
            onePageOneFocus(u"Stage A, sentence %1"_s.arg(sentence));
            QVERIFY(stageA.highlighted());
            QVERIFY(readerOf(stageA.highlighted())
                        ->text(QAccessible::Description)
                        .endsWith(stageA.Label1->caption().simplified()));
            pupil.key(Qt::Key_Space);
        }
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointA>(program));
        onePageOneFocus(u"checkpoint A"_s);
        QVERIFY(!QApplication::focusWidget()->property("text").toString().isEmpty());
        QVERIFY(!dynamic_cast<DesignPlaced*>(QApplication::focusWidget())->focusFrameRect().isNull());
    }

    void practiceQuestionByKeys()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        Practice& form = *findScreen<Practice>(program);
        program.desk.ShowScreen(form);
        QCOMPARE(walkDown(pupil, form, 6),
            (QStringList {u"a) Interesse"_s, u"b )Interese"_s, u"c) Interreße"_s, u"d) Intteresse"_s,
                u"e) Innteresse"_s, u"a) Interesse"_s}));
        pupil.key(Qt::Key_Up);
        QCOMPARE(pupil.answerBox([&] { pupil.key(Qt::Key_Return); }), u"Leider falsch"_s);
        QCOMPARE(program.desk.activeScreen(), &form);
        // Without a highlight Enter is "weiter".
        pupil.key(Qt::Key_Return);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageA>(program));
    }

    void stageOptionsByKeysInEveryLayout_data()
    {
        QTest::addColumn<bool>("stageC");
        QTest::addColumn<int>("rotation");
        for (int rotation = 1; rotation <= 4; ++rotation) {
            QTest::addRow("Stage A, layout %d", rotation) << false << rotation;
            QTest::addRow("Stage C, layout %d", rotation) << true << rotation;
        }
    }

    // The right option is found by its place among the others from the top
    // and answered with Enter, in the layout a right answer drew.
    void stageOptionsByKeysInEveryLayout()
    {
        QFETCH(bool, stageC);
        QFETCH(int, rotation);
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.session.random.clock = [clock = clockFor(rotation)] { return clock; };
        Screen* screen
            = stageC ? static_cast<Screen*>(findScreen<StageC>(program)) : findScreen<StageA>(program);
        const QList<TLabel*> options = stageC
            ? QList<TLabel*> {findScreen<StageC>(program)->Label2, findScreen<StageC>(program)->Label3,
                findScreen<StageC>(program)->Label4, findScreen<StageC>(program)->Label5}
            : QList<TLabel*> {findScreen<StageA>(program)->Label3, findScreen<StageA>(program)->Label4,
                findScreen<StageA>(program)->Label5, findScreen<StageA>(program)->Label6};
        TLabel* right = options.front();
        program.desk.ShowScreen(*screen);
        // A fresh highlight starts at the top, as does the one an answer
        // leaves on the next question.
        const auto answerRightByKeys = [&] {
            const QStringList order = captionsTopDown(options);
            if (!screen->highlighted())
                pupil.key(Qt::Key_Down);
            QCOMPARE(screen->highlighted()->caption(), order.front());
            QCOMPARE(walkDown(pupil, *screen, 4), order.mid(1) << order.front());
            const auto place = order.indexOf(right->caption());
            for (int i = 0; i < place; ++i)
                pupil.key(Qt::Key_Down);
            QCOMPARE(screen->highlighted(), right);
            pupil.key(Qt::Key_Return);
        };
        answerRightByKeys();
        QCOMPARE(program.session.Score, 1);
        QCOMPARE(
            stageC ? findScreen<StageC>(program)->Rotation : findScreen<StageA>(program)->Rotation, rotation);
        // The next question's top option is framed, read with the question.
        QVERIFY(screen->highlighted());
        QCOMPARE(screen->highlighted()->caption(), captionsTopDown(options).front());
        const QString question = stageC ? findScreen<StageC>(program)->Label1->caption()
                                        : findScreen<StageA>(program)->Label1->caption().simplified();
        QCOMPARE(readerOf(screen->highlighted())->text(QAccessible::Description), u"1 von 4: "_s + question);
        answerRightByKeys();
        QCOMPARE(program.session.Score, 2);
        // A wrong option by Up from the bottom.
        pupil.key(Qt::Key_Up);
        if (screen->highlighted() == right)
            pupil.key(Qt::Key_Up);
        pupil.key(Qt::Key_Return);
        QCOMPARE(program.session.Score, 2);
        QCOMPARE(
            stageC ? findScreen<StageC>(program)->QuestionIndex : findScreen<StageA>(program)->QuestionIndex,
            4);
    }

    void stageBTilesByKeys()
    {
        int beeps = 0;
        Services services = Services::system();
        services.beep = [&beeps] { ++beeps; };
        Program program(services);
        Pupil pupil(program);
        pupil.start();
        StageB& form = *findScreen<StageB>(program);
        program.session.Score = 0;
        program.desk.ShowScreen(form);
        // Edit1 cancelled by Escape and by TAB: a beep each, no gap filled.
        form.Edit1->setFocus();
        for (const Qt::Key cancel : {Qt::Key_Escape, Qt::Key_Tab}) {
            pupil.key(Qt::Key_Return);
            pupil.key(Qt::Key_Down);
            QVERIFY(form.Label29->marked());
            pupil.key(cancel);
            QVERIFY(!program.desk.dragging());
            QVERIFY(!form.Label29->marked());
        }
        QCOMPARE(beeps, 2);
        QCOMPARE(form.Label29->caption().trimmed(), QString());
        // Edit1 dropped on gap 1: right, no beep.
        pupil.key(Qt::Key_Return);
        pupil.key(Qt::Key_Down);
        pupil.key(Qt::Key_Return);
        QCOMPARE(form.Label29->caption(), u"einigermaßen"_s);
        QCOMPARE(program.session.Score, 1);
        QCOMPARE(form.edit7->text(), u"1"_s);
        QCOMPARE(beeps, 2);
        // The dropped pair has gone; the focus went on to the next tile, and
        // so does TAB from there.
        QCOMPARE(QApplication::focusWidget(), form.Edit3);
        QCOMPARE(hear(program.desk).focused, QStringList {form.Edit3->text()});
        pupil.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), form.Edit4);
        // Edit4 over gap 14 by Up and on to gap 2 by Down, wrapping: wrong.
        form.Edit4->setFocus();
        pupil.key(Qt::Key_Return);
        pupil.key(Qt::Key_Up);
        QVERIFY(form.Label43->marked());
        pupil.key(Qt::Key_Down);
        pupil.key(Qt::Key_Down);
        QVERIFY(form.Label30->marked());
        pupil.key(Qt::Key_Return);
        QCOMPARE(form.Label30->caption(), u"verlies"_s);
        QCOMPARE(program.session.Score, 1);
        QVERIFY(form.Edit3->isHidden());
    }
};

MELVARO_TEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
