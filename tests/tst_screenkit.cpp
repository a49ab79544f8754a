// The screen layer's rules, each on a small desk of the test's own.
#include "Pupil.h"
#include "screenkit/Dialogs.h"
#include "screenkit/Errors.h"
#include "screenkit/Screen.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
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
    Desk desk;
    Screen* main;
    TButton* mainButton;
    Screen* second;
    TEdit* first;
    TEdit* readOnly;
    TEdit* hidden;
    TButton* button;
    QStringList events;

    explicit Fixture(Platform platform = Platform::system())
        : desk(std::move(platform))
    {
        main = new Screen(desk, {.background = 16744703});
        mainButton = main->addButton({.left = 10, .top = 10, .caption = u"main"_s, .tabOrder = 0});
        second = new Screen(desk, {.background = 8454143});
        // Created out of TabOrder on purpose: TAB follows TabOrder.
        button = second->addButton({.left = 10, .top = 100, .caption = u"button"_s, .tabOrder = 3});
        readOnly
            = second->addEdit({.left = 10, .top = 40, .text = u"fixed"_s, .readOnly = true, .tabOrder = 1});
        first = second->addEdit({.left = 10, .top = 10, .text = u"first"_s, .tabOrder = 0});
        hidden
            = second->addEdit({.left = 10, .top = 70, .text = u"hidden"_s, .tabOrder = 2, .visible = false});
        first->OnExit = [this] { events << u"exit first"_s; };
        readOnly->OnExit = [this] { events << u"exit readOnly"_s; };
        button->OnClick = [this] { events << u"click"_s; };
        desk.setMainScreen(*main);
        desk.ShowScreen(*main);
    }
};

}

// The darkness of a widget's pixels against its background, summed.
qint64 ink(QWidget& widget, const QColor& background)
{
    const QImage image = widget.grab().toImage();
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += std::max(0, qGray(background.rgb()) - qGray(image.pixel(x, y)));
    return sum;
}

// What a box shows, read while it is open; then it is answered.
struct BoxSeen {
    QString caption;
    QSize textSize;
    int textHeightForItsWidth = 0;
    QRect frame;
    QMargins margins; // of the window's frame
    Qt::WindowFlags flags;
    QRect display;
};

BoxSeen openBox(const std::function<void()>& action)
{
    BoxSeen seen;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const auto* text = box->findChild<QLabel*>(u"BoxText"_s);
        seen = {.caption = box->windowTitle(),
            .textSize = text->size(),
            .textHeightForItsWidth = text->heightForWidth(text->width()),
            .frame = box->geometry(),
            .margins = box->windowHandle()->frameMargins(),
            .flags = box->windowFlags(),
            .display = box->screen()->geometry()};
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    });
    watcher.start();
    action();
    return seen;
}

// Whether the C library has the locale, as `locale -a` lists it.
bool cLibraryHas(const QString& name)
{
    QProcess list;
    list.start(u"locale"_s, {u"-a"_s});
    list.waitForFinished();
    const QString wanted = name.section(u'.', 0, 0) + u".utf8"_s;
    return QString::fromLocal8Bit(list.readAllStandardOutput()).split(u'\n').contains(wanted);
}

class ScreenKitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup()
    {
        const QString left = clearLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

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

    void showRunsOnShowOnlyFromHidden()
    {
        Fixture f;
        int shows = 0;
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
        QCOMPARE(f.desk.activeScreen(), f.main);
        QVERIFY(!f.desk.hasEnded());
    }

    void closingMainScreenFinishesTheHandlerFirst()
    {
        Fixture f;
        QStringList order;
        f.desk.OnEnd = [&] { order << u"end"_s; };
        f.mainButton->OnClick = [&] {
            f.desk.CloseScreen(*f.main);
            order << u"rest of handler"_s;
        };
        f.desk.TriggerClick(*f.mainButton);
        QCOMPARE(order, (QStringList {u"rest of handler"_s, u"end"_s}));
        QVERIFY(f.desk.hasEnded());
        QVERIFY(!f.main->isHidden()); // not hidden: the run ends instead
    }

    void triggerClickOnNeverShownButton()
    {
        Fixture f;
        int clicks = 0;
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
        const QList<QWidget*> forward {f.readOnly, f.button, f.first, f.readOnly};
        for (QWidget* expected : forward) {
            pupil.tab();
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), f.first);
        pupil.backtab();
        QCOMPARE(QApplication::focusWidget(), f.button);
        // The read-only field raised its exit each time it was left.
        QCOMPARE(f.events.count(u"exit readOnly"_s), 2);
    }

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
        f.events.clear();
        f.desk.ShowScreen(*f.main);
        QCOMPARE(QApplication::focusWidget(), f.mainButton);
        f.desk.ShowScreen(*f.second);
        QCOMPARE(QApplication::focusWidget(), f.readOnly);
        QVERIFY(f.events.isEmpty()); // leaving for another screen raises no exit
    }

    void selectionFollowsHowTheFieldWasEntered()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        pupil.tab(); // readOnly
        QCOMPARE(f.readOnly->selectedText(), u"fixed"_s);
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
        QVERIFY_THROWS_EXCEPTION(ScreenError, f.desk.FocusField(*f.first));
    }

    void hidingTheFocusedFieldLeavesFocusWithItsScreen()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        f.first->setVisible(false);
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
        pupil.doubleClick(label);
        QCOMPARE(clicks, 2); // a double click is one click
        pupil.click(label, Qt::RightButton);
        QCOMPARE(clicks, 2);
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
        QCOMPARE(label->pos(), QPoint(40, 50));
        TLabel* fixed = f.second->addLabel(
            {.left = 0, .top = 0, .width = 179, .height = 20, .caption = u"x"_s, .autoSize = false});
        QCOMPARE(fixed->size(), QSize(179, 20));

        const QString sentence = u"Zuerst eine Testfrage:"_s;
        const int oneLine = QFontMetrics(label->font()).horizontalAdvance(sentence);
        const int lineHeight = QFontMetrics(label->font()).height();
        TLabel* fits = f.second->addLabel({.width = oneLine, .caption = sentence, .wordWrap = true});
        QCOMPARE(fits->size(), QSize(oneLine, lineHeight));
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
        const QString text = u"Ziehe die richtigen Wörter in die Lücken!"_s;
        TLabel* regular = f.second->addLabel({.caption = text, .font = {.face = face, .height = height}});
        TLabel* bold = f.second->addLabel(
            {.top = 100, .caption = text, .font = {.face = face, .height = height, .bold = true}});
        const qint64 regularInk = ink(*regular, f.second->background());
        const qint64 boldInk = ink(*bold, f.second->background());
        QVERIFY(regularInk > 0);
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
        QTest::newRow("long") << sentence.repeated(4).trimmed() << false;
    }
    void messageBoxBreaksAtHalfTheDisplay()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        for (const bool error : {false, true}) {
            const BoxSeen seen = openBox([&] { error ? f.desk.ShowError(text) : f.desk.ShowMessage(text); });
            const QFontMetrics metrics(QApplication::font());
            const QString shown = error ? ::errorBoxText(text) : text;
            if (oneLine) {
                QCOMPARE(seen.textSize.height(), metrics.height());
                // The advance, rounded up to whole pixels.
                QVERIFY(std::abs(seen.textSize.width() - metrics.horizontalAdvance(shown)) <= 1);
            } else {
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
            QCOMPARE(seen.flags & Qt::WindowType_Mask, Qt::Dialog);
            QVERIFY(seen.flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(seen.flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            // Centred as a whole: the inside lies off by the window frame.
            const QPoint offCentre = seen.frame.center() - seen.display.center();
            const QMargins frame = seen.margins;
            QVERIFY(std::abs(offCentre.x()) <= std::max(frame.left(), frame.right()) + 1);
            QVERIFY(std::abs(offCentre.y()) <= std::max(frame.top(), frame.bottom()) + 1);
        }
    }

    // 16 December 2026 in the short date of the time settings.
    void dateText_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("text");
        QTest::newRow("German") << u"de_DE.UTF-8"_s << u"16.12.2026"_s;
        // The C library's British short date has a two-digit year; Qt's
        // own table would give 16/12/2026.
        QTest::newRow("English") << u"en_GB.UTF-8"_s << u"16/12/26"_s;
        QTest::newRow("C") << u"C"_s << u"12/16/26"_s;
        // Not in the C library: Qt's own table for the same name.
        QTest::newRow("German, missing in the C library") << u"de_XX.UTF-8"_s << u"16.12.26"_s;
    }
    void dateText()
    {
        QFETCH(QString, settings);
        QFETCH(QString, text);
        if (settings.contains(u"_DE"_s) || settings.contains(u"_GB"_s)) {
            if (!cLibraryHas(settings))
                QSKIP("the C library lacks this locale; scripts/run-tests.sh generates it");
        }
        const bool wasSet = qEnvironmentVariableIsSet("LC_ALL");
        const QByteArray saved = qgetenv("LC_ALL");
        qputenv("LC_ALL", settings.toLatin1());
        const QString shown = DateToStr(QDate(2026, 12, 16));
        wasSet ? qputenv("LC_ALL", saved) : qunsetenv("LC_ALL");
        QCOMPARE(shown, text);
    }

    void errorInHandlerSkipsItsRestAndShowsTheBox()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        QStringList done;
        f.mainButton->OnClick = [&] {
            done << u"before"_s;
            throw ScreenError(u"Zur Zeit ist kein Standard-Drucker gewählt"_s);
            done << u"after"_s;
        };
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

    void timerTicksMergeWhileAHandlerRuns()
    {
        Fixture f;
        int ticks = 0;
        TTimer* timer = f.main->addTimer({.interval = 20});
        timer->OnTimer = [&] { ++ticks; };
        timer->setEnabled(true);
        timer->setEnabled(true); // already on: nothing changes
        QTRY_VERIFY(ticks >= 1);
        f.desk.dispatch([&] { QThread::msleep(200); }); // ten intervals pass
        const int before = ticks;
        QCoreApplication::processEvents();
        QCOMPARE(ticks, before + 1);
    }

    void refusedTimerCountsAsOn()
    {
        Fixture f({.beep = {}, .defaultPrinter = {}, .timerAvailable = [] { return false; }});
        TTimer* timer = f.main->addTimer({});
        QVERIFY_THROWS_EXCEPTION(ScreenError, timer->setEnabled(true));
        QVERIFY(timer->enabled());
        timer->setEnabled(true); // counts as on: no second try
    }

    void randomDrawsFollowTheGenerator()
    {
        RandomGenerator random;
        random.clock = [] { return 0u; };
        random.Randomize();
        QCOMPARE(random.RandomBelow(4), 0); // state 1: the draw is the top bits
        QCOMPARE(random.state, 1u);
        random.state = 0xE6B05733u; // steps to 0xC0000000, three quarters up
        QCOMPARE(random.RandomBelow(4), 3);
        QCOMPARE(random.state, 0xC0000000u);
    }

    // Every value below n comes up, each about equally often.
    void randomBelowIsEven_data()
    {
        QTest::addColumn<int>("n");
        for (const int n : {1, 2, 3, 4, 7, 15})
            QTest::newRow(qPrintable(u"below %1"_s.arg(n))) << n;
    }

    void randomBelowIsEven()
    {
        QFETCH(int, n);
        RandomGenerator generator;
        generator.clock = [] { return 4711u; };
        generator.Randomize();
        QCOMPARE(generator.state, 4711u);

        constexpr int perValue = 20000;
        QList<int> counts(n, 0);
        for (int draw = 0; draw < perValue * n; ++draw) {
            const int value = generator.RandomBelow(n);
            QVERIFY2(value >= 0 && value < n, qPrintable(IntToStr(value)));
            ++counts[value];
        }
        for (int value = 0; value < n; ++value)
            QVERIFY2(qAbs(counts[value] - perValue) < perValue / 20,
                qPrintable(u"%1 drawn %2 times"_s.arg(value).arg(counts[value])));
    }

    void drag_data()
    {
        QTest::addColumn<QPoint>("to"); // offset from the press
        QTest::addColumn<QString>("target"); // "accepting", "refusing", "plain" or "none"
        QTest::addColumn<bool>("escape");
        QTest::addColumn<QStringList>("expected");
        const QStringList dropped {u"enter"_s, u"leave"_s, u"drop"_s, u"end accepting"_s};
        QTest::newRow("drop on accepting target") << QPoint() << u"accepting"_s << false << dropped;
        QTest::newRow("refusing target")
            << QPoint() << u"refusing"_s << false << QStringList {u"enter"_s, u"leave"_s, u"end none"_s};
        QTest::newRow("target without handler")
            << QPoint() << u"plain"_s << false << QStringList {u"end none"_s};
        QTest::newRow("below the threshold")
            << QPoint(4, 4) << u"none"_s << false << QStringList {u"end none"_s};
        QTest::newRow("escape cancels")
            << QPoint() << u"accepting"_s << true << QStringList {u"enter"_s, u"end none"_s};
    }
    void drag()
    {
        QFETCH(QPoint, to);
        QFETCH(QString, target);
        QFETCH(bool, escape);
        QFETCH(QStringList, expected);
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        QStringList events;
        TLabel* accepting = f.second->addLabel({.left = 300, .top = 300, .caption = u"accepting"_s});
        TLabel* refusing = f.second->addLabel({.left = 300, .top = 400, .caption = u"refusing"_s});
        TLabel* plain = f.second->addLabel({.left = 300, .top = 500, .caption = u"plain"_s});
        const auto over = [&](bool accepts) {
            return [&events, accepts](QWidget*, QPoint, TDragState state, bool& accept) {
                if (state != TDragState::dsDragMove)
                    events << (state == TDragState::dsDragEnter ? u"enter"_s : u"leave"_s);
                if (!accepts)
                    accept = false;
            };
        };
        accepting->OnDragOver = over(true);
        refusing->OnDragOver = over(false);
        accepting->OnDragDrop = [&](QWidget* source, QPoint) {
            QCOMPARE(source, f.first);
            events << u"drop"_s;
        };
        f.first->OnMouseDown = [&](TMouseButton button) {
            if (button == TMouseButton::mbLeft)
                f.desk.BeginDrag(*f.first);
        };
        f.first->OnEndDrag = [&](QWidget* droppedOn) {
            events << (droppedOn ? u"end "_s + static_cast<TLabel*>(droppedOn)->caption() : u"end none"_s);
        };
        const QPoint from = pupil.pointOf(f.first);
        const std::map<QString, TLabel*> targets {
            {u"accepting"_s, accepting}, {u"refusing"_s, refusing}, {u"plain"_s, plain}};
        const QPoint end = target == u"none"_s ? from + to : pupil.pointOf(targets.at(target));
        if (escape) {
            pupil.press(from);
            pupil.moveTo(from + QPoint(10, 10));
            pupil.moveTo(end);
            pupil.key(Qt::Key_Escape);
            pupil.release(end);
        } else {
            pupil.drag(from, end);
        }
        QCOMPARE(events, expected);
        QVERIFY(!f.desk.dragging());
    }

    void otherButtonsStartNoDragInThisScreen()
    {
        Fixture f;
        Pupil pupil(f.desk);
        pupil.start();
        f.desk.ShowScreen(*f.second);
        QList<TMouseButton> pressed;
        f.first->OnMouseDown = [&](TMouseButton button) { pressed << button; };
        pupil.click(f.first, Qt::RightButton);
        pupil.click(f.first, Qt::MiddleButton);
        QCOMPARE(pressed, (QList<TMouseButton> {TMouseButton::mbRight, TMouseButton::mbMiddle}));
        QCOMPARE(f.first->text(), u"first"_s); // the middle button pastes nothing
    }
};

QTEST_MAIN(ScreenKitTest)
#include "tst_screenkit.moc"
