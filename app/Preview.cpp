// SPDX-License-Identifier: GPL-3.0-or-later
#include "Preview.h"

#include "exercises/SetFormat.h"
#include "platform/Desktop.h"
#include "platform/Disk.h"
#include "platform/Fonts.h"
#include "platform/Printing.h"
#include "platform/Runtime.h"
#include "platform/TextFile.h"
#include "screenkit/Widgets.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/DictationCheckpoint.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Program.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"
#include "teacher/Modes.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// The preview's pupil answers every question right, at this pace: the
// result page and the certificate show the figures of such a run.
constexpr int SecondsPerAnswer = 5;

// A page of the road may come up again only where the walk went wrong
// (a checkpoint that repeats its stage); the walk then ends there.
constexpr int MostPages = 400;

// A4 on its side less these margins leaves 273 by 190 mm. A 4:3 page at the full 190 mm would be
// about 253 mm wide, so the height sets the scale and the page has room left and right.
const QPageLayout ScreenPage(
    QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 10, 12, 10), QPageLayout::Millimeter);
const QPageLayout TextPage(
    QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter);

// The size is set after the face is resolved, so whatever size the resolved font brings is
// overridden. It is in points, which keeps the text the same height on paper at any resolution of
// the writer.
QFont marginFont(int points, bool bold = false)
{
    QFont font = Fonts::resolve({.face = u"Arial"_s, .bold = bold});
    font.setPointSize(points);
    return font;
}

// "Zeile 7", "Zeilen 9–12, 14".
QString linesText(std::vector<int> lines)
{
    // 0 stands for "no line in the file", as stageLine gives it for a part the set lacks, and goes
    // out first so that it is neither printed nor counted.
    std::erase(lines, 0);
    std::ranges::sort(lines);
    // Needs the sorted order. A line named twice would otherwise break the search for runs below,
    // which looks for a difference of exactly 1.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (lines.empty())
        return u"keine Zeile der Übungsdatei"_s;
    // Collects runs of neighbouring lines. From 12, 9, 0, 11, 14, 10 the steps above leave 9, 10,
    // 11, 12, 14; the first run reaches from 9 to 12 and gives "9–12", the next is 14 alone. Two
    // neighbours such as 3 and 4 become "3, 4", since a dash pays off from three on.
    QStringList runs;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = i;
        while (end + 1 < lines.size() && lines[end + 1] == lines[end] + 1)
            ++end;
        runs << (end > i + 1   ? u"%1–%2"_s.arg(lines[i]).arg(lines[end])
                : end == i + 1 ? u"%1, %2"_s.arg(lines[i]).arg(lines[end])
                               : QString::number(lines[i]));
        i = end + 1;
    }
    // Singular or plural goes by the number of lines and not of runs: "9–12" is one run and still
    // takes "Zeilen".
    return (lines.size() == 1 ? u"Zeile "_s : u"Zeilen "_s) + runs.join(u", "_s);
}

// The PDF as it is written: pages of text, pages of the screens and the
// printed certificate, each laid out as its kind wants.
class Document {
public:
    // Only sets up the writer; painting begins with the first newPage. The device must be open for
    // writing and outlive this object.
    explicit Document(QIODevice& out, const QString& title)
        : writer(&out)
    {
        writer.setResolution(pdfResolution());
        writer.setCreator(programTitle());
        writer.setTitle(title);
    }

    // Every page is made here, so that the count stays right. The painter returned is the same one
    // each time and keeps the pen and font of the page before, so a caller sets its own before it
    // draws.
    QPainter& newPage(const QPageLayout& layout)
    {
        // Must come before begin or newPage: a layout holds from the next page that is started.
        // Beginning the painter opens the first page by itself, so a newPage there as well would
        // leave an empty sheet in front.
        writer.setPageLayout(layout);
        if (!painter.isActive())
            painter.begin(&writer);
        else
            writer.newPage();
        // Counted before the caller draws, so that a page can print its own number; the first is
        // 1.
        ++pages;
        return painter;
    }

    // Finishes the PDF; the bytes are complete only after it. False also when no page was ever
    // begun.
    bool end() { return painter.isActive() && painter.end(); }
    int pageCount() const { return pages; }

    // Lines of text, a heading above them, on as many pages as they need.
    void textPages(const QString& heading, const QStringList& lines)
    {
        const QFont headingFont = marginFont(15, true);
        const QFont textFont = marginFont(10);
        QPainter* page = nullptr;
        int top = 0;
        int width = 0;
        int bottom = 0;
        const auto open = [&] {
            page = &newPage(TextPage);
            // In the writer's pixels and without the margins: the painter's origin is already the
            // corner of the printable area, so only width and height are used.
            const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
            width = area.width();
            bottom = area.height();
            page->setFont(headingFont);
            page->setPen(Qt::black);
            // Measured first with the same flags and width as it is drawn, so that the text starts
            // below the heading however many lines that wraps to.
            const QRect used = page->boundingRect(QRect(0, 0, width, bottom), Qt::TextWordWrap, heading);
            page->drawText(used, Qt::TextWordWrap, heading);
            top = used.bottom() + page->fontMetrics().height() / 2;
            page->setFont(textFont);
        };
        open();
        for (const QString& line : lines) {
            const QString shown = line.isEmpty() ? u" "_s : line;
            // Indented lines stay indented where they wrap.
            const int indent = int(line.size() - QStringView(line).trimmed().size() > 0
                    ? page->fontMetrics().horizontalAdvance(u"    "_s)
                    : 0);
            // The rectangle may reach below the page, as its height is not shortened by top; the
            // measured bottom then shows whether the text still fits.
            QRect used = page->boundingRect(
                QRect(indent, top, width - indent, bottom), Qt::TextWordWrap, shown.trimmed());
            // A line that does not fit moves whole to a new page and is not split. It is measured
            // again there because open has changed top, and the heading is repeated above it.
            if (used.bottom() > bottom) {
                open();
                used = page->boundingRect(
                    QRect(indent, top, width - indent, bottom), Qt::TextWordWrap, shown.trimmed());
            }
            page->drawText(used, Qt::TextWordWrap, shown.trimmed());
            // QRect's bottom is the last row inside the rectangle, so the next free one is one
            // further.
            top = used.bottom() + 1;
        }
    }

    // A page of the road: its number and name and the set's lines it
    // shows, then the page at 1024 x 768 drawn by its own widgets, with the
    // box that is open over it, if any.
    void screenPage(const QString& name, const std::vector<int>& lines, QWidget& page, QWidget* box)
    {
        QPainter& painter = newPage(ScreenPage);
        const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());
        painter.setPen(Qt::black);
        painter.setFont(marginFont(14, true));
        const int nameHeight = painter.fontMetrics().height();
        painter.drawText(QRect(0, 0, area.width(), nameHeight), Qt::AlignLeft | Qt::TextSingleLine,
            u"Seite %1: %2"_s.arg(pages).arg(name));
        painter.setFont(marginFont(10));
        // The line numbers stand a quarter of a line below the name; the room for the page begins
        // two line heights further down, one for the numbers and one left blank.
        const int linesTop = nameHeight + painter.fontMetrics().height() / 4;
        const int linesHeight = painter.fontMetrics().height();
        painter.drawText(QRect(0, linesTop, area.width(), linesHeight), Qt::AlignLeft | Qt::TextSingleLine,
            linesText(lines));

        // The page as large as the paper takes it below the margin's lines.
        const QRect room(
            0, linesTop + 2 * linesHeight, area.width(), area.height() - linesTop - 2 * linesHeight);
        // The smaller ratio keeps the proportions. In a room of 2048 by 1152, a page of 1024 by
        // 768 allows 2 across and 1.5 down; at 1.5 it is drawn 1536 by 1152 and starts 256 from
        // the left, which centres it.
        const qreal scale
            = std::min(qreal(room.width()) / page.width(), qreal(room.height()) / page.height());
        const QSizeF drawn = QSizeF(page.size()) * scale;
        const QPointF origin(room.x() + (room.width() - drawn.width()) / 2, room.y());
        // From here to restore, painting is in the page's own pixels, which drawBox relies on. The
        // frame around the page is drawn after it, in paper coordinates again.
        painter.save();
        painter.translate(origin);
        painter.scale(scale, scale);
        page.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        if (box)
            drawBox(painter, page, *box);
        painter.restore();
        // Width 0 is a cosmetic pen: one device pixel wide at any scale.
        painter.setPen(QPen(Qt::gray, 0));
        painter.drawRect(QRectF(origin, drawn));
    }

private:
    // The box where it stands over the page, with a plain title bar for
    // the window manager's, which the offscreen platform has not.
    static void drawBox(QPainter& painter, const QWidget& page, QWidget& box)
    {
        // Centred on the pupil's display, whatever the offscreen one is.
        const QPoint at((page.width() - box.width()) / 2, (page.height() - box.height()) / 2);
        // In the page's own pixels, as the box's own text is.
        QFont title = marginFont(9, true);
        // Pixels and not points: points would be converted by the PDF's high resolution and then
        // scaled once more with the page, which would make the title far too large for its bar.
        title.setPixelSize(12);
        const int bar = QFontMetrics(title).height() * 3 / 2;
        // The box itself is centred and the bar sits on top of it. A box of 400 by 200 on a page
        // of 1024 by 768 stands at 312, 284; with a text height of 14 the bar is 21 high and the
        // frame runs from y 263 over 221 pixels.
        const QRect frame(at.x(), at.y() - bar, box.width(), box.height() + bar);
        painter.fillRect(frame, QColor(0xdd, 0xdd, 0xdd));
        painter.setPen(Qt::black);
        painter.setFont(title);
        painter.drawText(
            QRect(frame.x() + bar / 3, frame.y(), frame.width(), bar), Qt::AlignVCenter, box.windowTitle());
        box.render(&painter, at, QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.setPen(QPen(Qt::darkGray, 0));
        painter.drawRect(frame);
    }

    // Declared before the painter, so that it is destroyed after it: a painter still active at
    // that point needs its device.
    QPdfWriter writer;
    QPainter painter;
    int pages = 0;
};

// Speech that plays nothing and ends at once, as if the sentence had been
// heard: the preview's pupil hears nothing, and the page goes on as after
// a play.
class SilentPlays final : public Speech {
public:
    QString noVoice() const override { return {}; }
    bool ready() const override { return true; }
    // What is to be said, and how fast, makes no difference: each request ends the same way,
    // reported as played.
    void say(const QString&, Pace, Done done) override { finish(std::move(done)); }
    void play(const QString&, Done done) override { finish(std::move(done)); }
    // Raising the count is enough to drop a pending end: its number no longer matches when its
    // timer fires.
    void stop() override { ++*under; }
    bool busy() const override { return false; }

private:
    // Ends from the event loop, never inside the call; what was stopped
    // or followed by another play never ends.
    void finish(Done done)
    {
        // Each play takes a number of its own. If a first play has 1 and a second follows before
        // the event loop runs, the count is 2; the first one's timer finds 2 instead of 1 and says
        // nothing, the second one's calls done.
        const int mine = ++*under;
        // The lambda holds its own share of the counter, so the comparison stays valid even when
        // this object is gone before the timer fires.
        QTimer::singleShot(0, [done = std::move(done), under = under, mine] {
            if (*under == mine)
                done({.played = true});
        });
    }
    std::shared_ptr<int> under = std::make_shared<int>(0);
};

// The session clock's timer, the program's one timer of a second, ticked
// by the walk after each answer; a timer of another interval never ticks.
class WalkClock {
public:
    // The function returned points back to this clock, which must therefore outlive whoever holds
    // the function or a timer made by it.
    TimerSupply supply()
    {
        return [this](std::chrono::milliseconds interval,
                   std::function<void()> tick) -> std::unique_ptr<RunningTimer> {
            // Such a timer is a plain RunningTimer without the tick, so whoever asked holds a
            // valid object that does nothing.
            if (interval != std::chrono::seconds(1))
                return std::make_unique<RunningTimer>();
            // There is room for one tick. An earlier Ticking has to be gone before the next is
            // asked for, because its destructor clears whatever tick is stored.
            ticks = std::move(tick);
            return std::make_unique<Ticking>(*this);
        };
    }
    // Lets time pass without waiting: advance(5) calls the tick five times in a row. Does nothing
    // while no timer of a second is running.
    void advance(int seconds) const
    {
        for (int i = 0; i < seconds && ticks; ++i)
            ticks();
    }

private:
    // Ticks until it is destroyed, as the supply's timers do.
    struct Ticking final : RunningTimer {
        explicit Ticking(WalkClock& clock)
            : clock(clock)
        {
        }
        ~Ticking() override { clock.ticks = {}; }
        WalkClock& clock;
    };
    std::function<void()> ticks;
};

// The pupil of the preview: real mouse and key events on the desk's
// window, every question answered right; each page drawn as it comes up.
class Walk {
public:
    // services() runs while the members are still being built: it needs the clock, declared before
    // the program, and captures this. The printer's lambda also uses pageForPrint and printed,
    // which come after the program, so no page may be printed while the Program is being
    // constructed.
    Walk(const ExerciseSet& set, Document& document)
        : set(set)
        , document(document)
        , program(services(), Building::allFirst, Offer {.set = set})
    {
        // At interval 0 it fires on each pass of the event loop, including a loop that a modal box
        // runs itself. With such a box the click that opened it returns only once the box has
        // closed, so the answer has to come from a timer and not from the code after the click.
        boxWatch.setInterval(0);
        QObject::connect(&boxWatch, &QTimer::timeout, [this] { drawBoxOpen(); });
    }

    // The walk, to the printed certificate; false where it did not get
    // there, with the last page drawn in `stoppedAt`.
    bool walk()
    {
        program.start();
        // The offscreen platform's screen may be of another size (its own
        // 800 x 600): the desk takes the pupil's 1024 x 768 all the same.
        if (program.desk.size() != DesignArea::Size) {
            // A full-screen window keeps the screen's size.
            program.desk.showNormal();
            program.desk.setGeometry(QRect(QPoint(), DesignArea::Size));
        }
        // The new size has to reach the widgets before the first page is drawn and before
        // positions for clicks are computed.
        settle();
        boxWatch.start();
        shoot(u"Titel"_s, {set.titleLine});
        clickButton(u"beginnen"_s);
        shoot(u"Anleitung"_s, {});
        clickButton(u"weiter"_s);
        // The screens already walked, by address. One that is on top again did not give way after
        // its last click, or was brought back, and walking it again could go on without end.
        std::set<const Screen*> done;
        // The count includes the pages of findings written before the walk.
        while (document.pageCount() < MostPages) {
            Screen* top = program.desk.screenOnTop();
            if (!top)
                break;
            if (done.contains(top) && !dynamic_cast<Certificate*>(top)) {
                stoppedAt = lastPage;
                return false;
            }
            done.insert(top);
            // The kind of screen decides the step, and each step is to end with another screen on
            // top. A kind known neither here nor to checkpointOf ends the walk.
            if (auto* practice = dynamic_cast<Practice*>(top))
                walkPractice(*practice);
            else if (auto* stage = dynamic_cast<StageA*>(top))
                walkChoices(*stage, Stage::A);
            else if (auto* stage = dynamic_cast<StageB*>(top))
                walkTiles(*stage);
            else if (auto* stage = dynamic_cast<StageC*>(top))
                walkChoices(*stage, Stage::C);
            else if (auto* stage = dynamic_cast<StageD*>(top))
                walkFields(*stage);
            else if (auto* dictation = dynamic_cast<DictationPage*>(top))
                walkDictation(*dictation);
            else if (dynamic_cast<Result*>(top)) {
                shoot(u"Ergebnis"_s, {});
                clickButton(u"Ergebnis:"_s);
                shoot(u"Ergebnis nach „Ergebnis:“"_s, {});
                clickButton(u"ja"_s);
            } else if (dynamic_cast<Certificate*>(top)) {
                shoot(u"Urkunde"_s, {set.titleLine});
                // Set before the click, because the printer's page is requested while the click is
                // handled and prints this name in its margin.
                pageForPrint = {u"Urkunde, wie sie gedruckt wird"_s};
                clickButton(u"drucken"_s);
                return printed;
            } else {
                const std::optional<Stage> stage = checkpointOf(*top);
                if (!stage) {
                    stoppedAt = lastPage;
                    return false;
                }
                // A checkpoint is shown with the line of the stage it follows, as it has none of
                // its own.
                shoot(u"Zwischenseite nach %1"_s.arg(stageName(*stage)), {stageLine(*stage)});
                clickVisibleButton(*top);
            }
        }
        stoppedAt = lastPage;
        return false;
    }

    QString stoppedAt;

private:
    Services services()
    {
        Services given = Services::withoutDesk();
        given.startTimer = clock.supply();
        given.openSpeech = [] { return std::make_unique<SilentPlays>(); };
        given.defaultPrinter = [this] {
            // The function is called for a page to print on and hands out the document's own
            // painter, so the certificate is drawn straight into the PDF as a page with a number
            // in the same sequence.
            return pagePrinter([this]() -> QPainter& {
                printed = true;
                QPainter& painter = document.newPage(pdfPageLayout());
                // The printed page's own lines, and above them in the margin
                // Qt leaves a printer, what this page of the preview is.
                painter.save();
                painter.setFont(marginFont(7));
                painter.setPen(Qt::darkGray);
                // drawText at a point takes the baseline; one ascent down puts the top of the
                // letters at the edge of the printable area.
                painter.drawText(QPoint(0, painter.fontMetrics().ascent()),
                    u"Seite %1: %2 – %3"_s.arg(document.pageCount())
                        .arg(pageForPrint, linesText({set.titleLine})));
                painter.restore();
                // restore brings back the pen the page before left, which after a screen page is
                // the grey of its frame; the certificate is to start in black.
                painter.setPen(Qt::black);
                return painter;
            });
        };
        return given;
    }

    static std::optional<Stage> checkpointOf(const Screen& screen)
    {
        if (dynamic_cast<const CheckpointA*>(&screen))
            return Stage::A;
        if (dynamic_cast<const CheckpointB*>(&screen))
            return Stage::B;
        if (dynamic_cast<const CheckpointC*>(&screen))
            return Stage::C;
        if (dynamic_cast<const CheckpointD*>(&screen))
            return Stage::D;
        if (dynamic_cast<const DictationCheckpoint*>(&screen))
            return Stage::Dictation;
        return std::nullopt;
    }

    static QString stageName(Stage stage)
    {
        // Indexed by the value of Stage, so the names must stand in the order of its values.
        static constexpr std::array<QStringView, AllStages.size()> Names {
            u"Teil A", u"Teil B", u"Teil C", u"Teil D", u"Diktat"};
        return Names[std::size_t(stage)].toString();
    }

    // 0 where the set lacks the part, which linesText leaves out. The dictation is kept apart from
    // the stages and has to be asked for separately.
    int stageLine(Stage stage) const
    {
        if (stage == Stage::Dictation)
            return set.dictation ? set.dictation->line : 0;
        return set.stage(stage) ? set.stage(stage)->line : 0;
    }

    // One pass may post events or start zero timers that only a later pass handles, such as the
    // end of a silent play, hence several. It does not wait for real time to go by.
    void settle() const
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The name and lines are also kept for a box that opens later over this page. They change
    // after the drawing, so a box that comes up while the page settles still goes under the name
    // of the page before.
    void shoot(const QString& name, const std::vector<int>& lines)
    {
        settle();
        if (Screen* top = program.desk.screenOnTop())
            document.screenPage(name, lines, *top, nullptr);
        boxName = name + u" – Meldung"_s;
        boxLines = lines;
        lastPage = name;
    }

    // A box opened by the pupil's last event: drawn over its page, then
    // answered.
    void drawBoxOpen()
    {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (Screen* top = program.desk.screenOnTop())
            document.screenPage(boxName, boxLines, *top, box);
        // Every dialog is answered with accept, which closes it and lets the event that opened it
        // finish. Without this the walk would stand still at the first modal box.
        box->accept();
    }

    // The desk's window, active again once a box has closed, as the
    // window manager makes it.
    QWindow* window()
    {
        QWindow* desk = program.desk.windowHandle();
        // While a box is open the desk is left inactive, as the box is the window the pupil would
        // be using.
        if (desk && !desk->isActive() && !QApplication::activeModalWidget()) {
            desk->requestActivate();
            settle();
        }
        return desk;
    }

    // The events go to the window and not to the widget, so that Qt itself finds the widget under
    // the point, as with a real mouse. Press and release are at the same spot with no move between
    // them, which makes a tap and not a drag.
    void click(const QWidget& widget)
    {
        const QPoint local = widget.mapTo(&program.desk, widget.rect().center());
        const QPoint global = program.desk.mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(global), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &press);
        // The buttons argument is the state after the event: left held down for the press, none
        // for the release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), QPointF(global), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &release);
        settle();
    }

    // Sent to the window, which passes it to the widget with the focus; a field must therefore be
    // clicked before anything is typed.
    void key(Qt::Key which, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, which, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window(), &press);
        QKeyEvent release(QEvent::KeyRelease, which, Qt::NoModifier, text);
        QCoreApplication::sendEvent(window(), &release);
        settle();
    }

    // The whole text goes in one key event, since a text field inserts the event's text whatever
    // its length: "Haus" arrives as four letters at once. Key_unknown keeps it from being taken
    // for a particular key.
    void type(const QString& text) { key(Qt::Key_unknown, text); }

    // The caption must match exactly, dots included: "weiter" does not find "weiter.........".
    // Without a match nothing is clicked, and walk notices on its next round that the same screen
    // is still on top.
    void clickButton(const QString& caption)
    {
        Screen* top = program.desk.screenOnTop();
        if (!top)
            return;
        for (TButton* button : top->findChildren<TButton*>()) {
            if (button->isVisible() && button->text() == caption) {
                click(*button);
                return;
            }
        }
    }

    // For screens whose button is not known by its caption. Takes the first that is visible and
    // enabled, in the order of the screen's children.
    void clickVisibleButton(Screen& screen)
    {
        for (TButton* button : screen.findChildren<TButton*>()) {
            if (button->isVisible() && button->isEnabled()) {
                click(*button);
                return;
            }
        }
    }

    // The options shown, from the top down.
    static std::vector<TLabel*> optionsOn(const Screen& screen)
    {
        std::vector<TLabel*> shown;
        for (TLabel* label : screen.findChildren<TLabel*>()) {
            // A label counts as an option when the second value of its optionPlace is above 0; the
            // first value is the one they are sorted by.
            if (label->isVisible() && screen.optionPlace(*label).second > 0)
                shown.push_back(label);
        }
        std::ranges::sort(shown, {}, [&](const TLabel* label) { return screen.optionPlace(*label).first; });
        return shown;
    }

    void walkPractice(Practice& practice)
    {
        const std::vector<int> lines {set.practice ? set.practice->line : 0};
        shoot(u"Probe"_s, lines);
        for (TLabel* option : optionsOn(practice)) {
            // Set anew for each option, so that the message its click brings up is labelled with
            // that option and not with the page's general name. All options are clicked, wrong
            // ones too, so that the preview shows each message.
            boxName = u"Probe, Meldung zu „%1“"_s.arg(option->caption());
            click(*option);
        }
        clickButton(u"weiter"_s);
    }

    void answered() { clock.advance(SecondsPerAnswer); }

    // Stage A and C: one question at a time, the right option clicked.
    void walkChoices(Screen& stage, Stage which)
    {
        // The set must have this stage; the pointer is not checked.
        const std::vector<SetItem>& items = set.stage(which)->items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The stage may give way to the next screen before all items are asked; the rest then
            // belongs to whatever is on top now.
            if (program.desk.screenOnTop() != &stage)
                return;
            const SetItem& item = items[i];
            shoot(u"%1, Frage %2 von %3"_s.arg(stageName(which)).arg(i + 1).arg(items.size()),
                {stageLine(which), item.line});
            // Read again for each question, as the labels shown change with it. Captions and the
            // right form are compared without outer blanks.
            const std::vector<TLabel*> options = optionsOn(stage);
            const auto right = std::ranges::find_if(options,
                [&](const TLabel* option) { return option->caption().trimmed() == item.right().trimmed(); });
            // With no option to click, the stage stays on top and walk ends at its next round,
            // naming this question as the last page drawn.
            if (right == options.end())
                return;
            click(**right);
            answered();
        }
    }

    // Stage B: each gap filled with its right tile, a tap on the tile and
    // one on the gap.
    void walkTiles(StageB& stage)
    {
        const SetStage& content = *set.stage(Stage::B);
        std::vector<int> lines {content.line};
        for (const SetItem& item : content.items)
            lines.push_back(item.line);
        shoot(stageName(Stage::B), lines);
        std::vector<TLabel*> gaps = stage.dropTargets();
        // findChildren and dropTargets promise no order, so the gaps are sorted by number and
        // filled as a pupil would go through them.
        std::ranges::sort(gaps, {}, [&](const TLabel* gap) { return stage.gapNumber(gap); });
        for (TLabel* gap : gaps) {
            const int number = stage.gapNumber(gap);
            // Gap numbers count from 1 and items from 0: gap 3 takes items[2]. Numbers outside the
            // items and hidden gaps are passed over.
            if (number < 1 || std::size_t(number) > content.items.size() || !gap->isVisible())
                continue;
            const QString right = content.items[std::size_t(number - 1)].right().trimmed();
            for (TEdit* tile : stage.findChildren<TEdit*>()) {
                if (tile->isVisible() && dynamic_cast<DragSource*>(tile) && tile->text().trimmed() == right
                    && tile != stage.edit7) {
                    click(*tile);
                    click(*gap);
                    answered();
                    // One tile for each gap, the first that matches, even where several carry the
                    // same word.
                    break;
                }
            }
        }
        shoot(stageName(Stage::B) + u", alle Lücken gefüllt"_s, lines);
        clickButton(u"weiter"_s);
    }

    // Stage D: each field typed right and left with TAB.
    void walkFields(StageD& stage)
    {
        const SetStage& content = *set.stage(Stage::D);
        std::vector<int> lines {content.line};
        for (const SetItem& item : content.items)
            lines.push_back(item.line);
        for (const ExtraWord& extra : content.extraWords)
            lines.push_back(extra.line);
        shoot(stageName(Stage::D), lines);
        const auto fields = stage.answerFields();
        // Fields and items are paired by position, so answerFields must be in the order of the
        // items. The shorter of the two lists ends the loop.
        for (std::size_t i = 0; i < content.items.size() && i < fields.size(); ++i) {
            click(*fields[i]);
            // The typed text replaces whatever is in the field instead of being added to it.
            fields[i]->selectAll();
            type(content.items[i].right());
            key(Qt::Key_Tab);
            answered();
        }
        shoot(stageName(Stage::D) + u", alle Felder ausgefüllt"_s, lines);
        clickButton(u"weiter........."_s);
    }

    // The dictation: each sentence typed, then "prüfen", then "weiter".
    void walkDictation(DictationPage& page)
    {
        const SetDictation& content = *set.dictation;
        for (std::size_t i = 0; i < content.sentences.size(); ++i) {
            // All sentences are shown on the same page object; another screen on top means that
            // the dictation is over.
            if (program.desk.screenOnTop() != &page)
                return;
            const DictationSentence& sentence = content.sentences[i];
            const std::vector<int> lines {content.line, sentence.line, sentence.recordingLine};
            const QString name = u"Diktat, Satz %1 von %2"_s.arg(i + 1).arg(content.sentences.size());
            click(*page.Edit1);
            // Goes in at the cursor without a selectAll, unlike in walkFields, so the field has to
            // be empty when a sentence comes up.
            type(sentence.text);
            shoot(name + u", vor „prüfen“"_s, lines);
            clickButton(u"prüfen"_s);
            answered();
            shoot(name + u", nach „prüfen“"_s, lines);
            clickButton(u"weiter........."_s);
        }
    }

    const ExerciseSet& set;
    Document& document;
    // Declared before the program and so destroyed after it: a timer the program still holds
    // clears the clock's tick in its destructor.
    WalkClock clock;
    Program program;
    // Declared after the program and so destroyed first; it cannot fire for a desk that is gone.
    QTimer boxWatch;
    QString boxName;
    std::vector<int> boxLines;
    QString pageForPrint;
    bool printed = false;
    QString lastPage = u"Titel"_s;
};

// What each Teil's misspelled forms train, by the rules of the kinds of
// mistake or as the teacher named them.
QStringList kindsByStage(const ExerciseSet& set)
{
    QStringList lines;
    const ExerciseKey key = answerKeyOf(set);
    for (const Stage stage : SetStages) {
        if (!set.stage(stage))
            continue;
        const std::vector<SetItem>& items = set.stage(stage)->items;
        // Indexed by the value of the kind, so each value in KindTable must be smaller than the
        // table's size.
        std::array<int, KindTable.size()> counts {};
        int forms = 0;
        for (std::size_t q = 0; q < items.size(); ++q) {
            // The first form is the right one and is skipped; the others are counted as wrong.
            for (const QString& form : items[q].forms.mid(1)) {
                ++forms;
                // In stage D the pupil types the word, so a listed form first goes through
                // asTypedFromList together with the right one before its kinds are looked up.
                const MistakeKinds kinds = key[std::size_t(stage)][q].kindsOf(
                    stage == Stage::D ? asTypedFromList(form, items[q].right()) : form);
                // One form may show several kinds and counts for each, so the figures can add up
                // to more than the number of forms: three forms, one of them with two kinds, can
                // give four.
                for (const KindRow& row : KindTable)
                    counts[std::size_t(row.kind)] += kinds.has(row.kind) ? 1 : 0;
            }
        }
        QStringList found;
        // The table's order is the order printed; kinds that no form trains are left out.
        for (const KindRow& row : KindTable) {
            if (counts[std::size_t(row.kind)] > 0)
                found << u"%1 (%2)"_s.arg(row.name).arg(counts[std::size_t(row.kind)]);
        }
        static constexpr std::array<QStringView, 4> Names {u"Teil A", u"Teil B", u"Teil C", u"Teil D"};
        // The two leading blanks make textPages indent the line, also where it wraps.
        lines << u"  %1, %2 falsche Formen: %3"_s.arg(Names[std::size_t(stage)])
                     .arg(forms)
                     .arg(found.isEmpty() ? u"keine Fehlerart erkannt"_s : found.join(u", "_s));
    }
    return lines;
}

}

// "sets/wald.neu.txt" gives "sets/wald.neu (Vorschau).pdf": only the last suffix goes. A bare
// "wald.txt" has the path "." and gives a bare name again, without "./" in front.
QString Preview::defaultTarget(const QString& setFile)
{
    const QFileInfo source(setFile);
    const QString name = source.completeBaseName() + u" (Vorschau).pdf"_s;
    return source.path() == u"."_s ? name : source.dir().filePath(name);
}

// Returns 0 for a full preview, 1 when the PDF holds nothing but the findings, and 2 when it
// fails. The file is opened by path, while messages call it by shown. The order matters:
// everything that can rule out the target is checked before any drawing, and the target is touched
// last.
int Preview::write(const QString& path, const QString& shown, const QString& target, bool replace,
    QTextStream& out, QTextStream& errors)
{
    const QString shownSet = QDir::toNativeSeparators(shown);
    // A file that cannot be read at all has nothing to show.
    if (const TextFile::Read file
        = TextFile::readAtMost(path, SetFormat::MaxFileBytes, std::chrono::seconds(10));
        file.failure || file.tooLarge) {
        errors << shownSet << u": "_s
               << (file.failure ? *file.failure
                                : u"die Datei ist größer als %1 MB, so groß ist keine Übung"_s.arg(
                                    SetFormat::MaxFileBytes / (1024 * 1024)))
               << u"; keine Vorschau geschrieben.\n"_s;
        return 2;
    }
    const QString into = target.isEmpty() ? defaultTarget(path) : target;
    const QString shownInto = QDir::toNativeSeparators(target.isEmpty() ? defaultTarget(shown) : target);
    // Refused even with replace, which would otherwise overwrite the teacher's exercise with its
    // own preview. Absolute paths are compared, so "wald.txt" and "./wald.txt" from the same
    // folder are to be told as one file by their location.
    if (QFileInfo(into).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        errors << shownInto << u": das Ziel ist die Übungsdatei selbst; bitte ein anderes Ziel nennen.\n"_s;
        return 2;
    }
    // exists follows a link and is false for one whose target is missing; isSymLink catches that
    // case, so the link is not replaced unasked.
    if (const QFileInfo existing(into); (existing.exists() || existing.isSymLink()) && !replace) {
        errors << shownInto << u": die Datei gibt es schon; mit --ersetzen wird sie ersetzt.\n"_s;
        return 2;
    }

    QString findings;
    int checked = 0;
    {
        QTextStream stream(&findings);
        checked = TeacherModes::checkSet(path, shown, stream);
    }
    const SetFormat::Read read = checkSetFile(path);
    // Both are needed: a list of learning words passes checkSet with 0 but does not read as an
    // exercise. So 0 with errors here means such a list, and anything but 0 an exercise with
    // mistakes.
    const bool playable = checked == 0 && read.errors.empty();
    QStringList lines = findings.trimmed().split(u'\n');
    if (playable) {
        lines << QString() << u"Fehlerarten der falschen Formen nach Teilen:"_s << kindsByStage(read.set);
    } else if (checked == 0) {
        // The checker took it for a class's list of learning words.
        lines << QString() << u"Eine Liste von Lernwörtern ist keine Übung und hat keine Seiten."_s;
    } else {
        lines
            << QString()
            << u"Eine Übung mit Fehlern wird nicht gespielt; ihre Seiten zeigt die Vorschau erst, wenn die Prüfung sie annimmt."_s;
    }

    // The PDF grows in memory, so a walk that stops halfway leaves an existing target as it was.
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QString stopped;
    int pages = 0;
    {
        Document document(bytes, read.set.title.isEmpty() ? shownSet : read.set.title);
        // The findings come first and count as pages: if they take one, the title screen is "Seite
        // 2".
        document.textPages(u"Vorschau: Befunde der Prüfung"_s, lines);
        if (playable) {
            // Has to come before the Walk, whose Program builds the widgets: their text is
            // enlarged onto the paper, and bitmap faces do not scale.
            Fonts::useScalableFacesOnly();
            Walk walk(read.set, document);
            if (!walk.walk())
                stopped = walk.stoppedAt;
        }
        pages = document.pageCount();
        // Ends the PDF while the Document still exists, before the buffer is read below.
        if (!document.end()) {
            errors << shownInto << u": die Vorschau ließ sich nicht zeichnen.\n"_s;
            return 2;
        }
    }
    if (!stopped.isEmpty()) {
        errors << shownSet
               << u": die Vorschau kam nur bis „%1“; keine Vorschau geschrieben.\n"_s.arg(stopped);
        return 2;
    }
    Disk disk;
    if (const Disk::Failure failure = disk.replaceWhole(into, bytes.data())) {
        errors << shownInto << u": "_s << *failure << u'\n';
        return 2;
    }
    if (!playable) {
        errors << shownSet
               << (checked == 0 ? u": eine Liste von Lernwörtern, keine Übung; die Vorschau "_s
                                : u": die Übung hat Fehler; die Vorschau "_s)
               << shownInto << u" zeigt nur die Befunde der Prüfung.\n"_s;
        return 1;
    }
    out << shownInto << u": "_s << (pages == 1 ? u"eine Seite"_s : u"%1 Seiten"_s.arg(pages))
        << u" geschrieben.\n"_s;
    return 0;
}

// Returns the same status as write, from a second process; a teacher who cancels either dialog
// gets 0.
int Preview::window(const QString& setFile)
{
    const QString title = u"Melvaro 2 – Vorschau einer Übung"_s;
    QString file = setFile;
    if (file.isEmpty()) {
        const std::optional<QString> chosen = Desktop::chooseFile(
            u"Übungsdatei für die Vorschau wählen"_s, Desktop::documentsFolder(), u"Übungen (*.txt *.TXT)"_s);
        if (!chosen)
            return 0;
        file = *chosen;
    }
    // Made absolute so that the folder can be tested and the viewer finds the file whatever the
    // current folder is.
    QString into = defaultTarget(QFileInfo(file).absoluteFilePath());
    // An exercise may lie where the teacher may read but not write, such as a shared folder; the
    // PDF then goes under the same name to the documents folder.
    if (!QFileInfo(QFileInfo(into).path()).isWritable())
        into = QDir(Desktop::documentsFolder()).filePath(QFileInfo(into).fileName());
    // Qt's dialog asks before it lets a file be replaced.
    if (QFileInfo(into).exists() || QFileInfo(into).isSymLink()) {
        const std::optional<QString> chosen
            = Desktop::chooseNewFile(u"Vorschau speichern unter"_s, into, u"PDF (*.pdf)"_s);
        if (!chosen)
            return 0;
        into = *chosen;
    }
    // The pages are drawn by this program again, on the offscreen
    // platform at 1024 x 768, whatever the teacher's display is.
    int status = 2;
    QString said;
    Desktop::waitFor(u"Die Seiten der Übung werden gezeichnet …"_s, [&] {
        QProcess run;
        // --ersetzen is given every time, because a target that was already there has been agreed
        // to in the dialog above. The arguments go as a list, so blanks in file names need no
        // quoting.
        run.start(QCoreApplication::applicationFilePath(), {u"--vorschau"_s, file, into, u"--ersetzen"_s});
        run.waitForFinished(-1);
        // A process that could not be started still reports a normal exit with code 0, so the
        // error has to be asked for as well. That case and a crash both count as 2.
        status = run.exitStatus() == QProcess::NormalExit && run.error() != QProcess::FailedToStart
            ? run.exitCode()
            : 2;
        // What the other process said on standard error becomes the explanation in the notice for
        // status 2.
        said = QString::fromUtf8(run.readAllStandardError()).trimmed();
    });
    if (status == 2) {
        Desktop::notice(title,
            u"Die Vorschau von „%1“ ist nicht gelungen.\n\n%2"_s.arg(QDir::toNativeSeparators(file), said),
            true);
        return status;
    }
    // Reached with 0 and with 1, as a PDF has been written in both cases; with 1 the notice then
    // explains why it holds findings only.
    Desktop::openWithViewer(into);
    if (status == 1)
        Desktop::notice(title,
            u"Die Übung „%1“ hat Fehler und kann nicht gespielt werden. Die Vorschau zeigt die Befunde der Prüfung:\n%2"_s
                .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(into)),
            true);
    return status;
}
