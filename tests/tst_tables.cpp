// SPDX-License-Identifier: GPL-3.0-or-later
// What the pupil meets, row by row: every screen's widgets at the places and
// sizes of their layout tables, and every row of the four stages' content
// tables walked as a pupil walks it, each caption compared in order. The
// expected values are written out here from the layout and content tables,
// never taken from the screens' own tables, so a row typed wrong in a
// screen shows up here.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QTest>
#include <array>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// One widget of a layout table. A width or height of 0 is not given by the
// table (the label sizes itself to a text a handler sets); a null text is
// one that a handler sets.
struct Place {
    // Prefix of each message differences() builds, so a failure can be traced to its row. The
    // looped tests put the row number in it, such as "sentence 3 Label4".
    QString name;
    // Belongs to a screen of the Program under test and is dereferenced unchecked, so it must be
    // non-null and a Place must not outlive that Program.
    QWidget* widget;
    // Compared with the widget's pos(), so left and top count from the parent widget's corner, not
    // from the desktop's.
    int left;
    int top;
    // Has to match to the pixel unless sizedByText is set; then reference::fitsDesignWidth
    // decides, with narrowerBy as its extra allowance.
    int width;
    int height;
    // The default is a null string, which switches the text check off. A caption that must be a
    // single space is given as one, and then it is compared.
    QString text = {};
    // Labels that size themselves to their text: the substitute faces
    // measure within the design width's tolerance and 2 px of its line
    // height.
    bool sizedByText = false;
    // Capitals may fall short of the design width by this many per cent
    // more (reference::fitsDesignWidth).
    int narrowerBy = 0;
};

// Tries the three widget types that carry a text, one after the other. Anything else, such as an
// image, gives a null string, so a row for such a widget should leave its text out.
QString textOf(const QWidget* widget)
{
    if (const auto* label = dynamic_cast<const TLabel*>(widget))
        return label->caption();
    if (const auto* field = dynamic_cast<const TEdit*>(widget))
        return field->text();
    if (const auto* button = dynamic_cast<const TButton*>(widget))
        return button->text();
    return {};
}

// Every way the widget differs from its row, one line each.
QStringList differences(const Place& place)
{
    // Gathers faults instead of stopping at the first, so one run shows whether a widget is off in
    // place, size and text at once. An empty list means the widget matches its row.
    QStringList found;
    const QWidget& widget = *place.widget;
    // Position has no tolerance and no way to be left out, unlike size and text: one pixel off in
    // either direction is a fault.
    if (widget.pos() != QPoint(place.left, place.top)) {
        found << u"%1 at (%2, %3), not (%4, %5)"_s.arg(place.name)
                     .arg(widget.x())
                     .arg(widget.y())
                     .arg(place.left)
                     .arg(place.top);
    }
    // The width counts only when the table gives one. A fixed size is compared exactly; a label
    // measured from its text goes through the design-width tolerance, because its width depends on
    // the font in use.
    if (place.width > 0) {
        const bool fits = place.sizedByText
            ? reference::fitsDesignWidth(widget.width(), place.width, place.narrowerBy)
            : widget.width() == place.width;
        if (!fits)
            found << u"%1 is %2 px wide, not %3"_s.arg(place.name).arg(widget.width()).arg(place.width);
    }
    // A design height of 29 accepts 27 to 31 on a label sized by its text, but only 29 on any
    // other widget. A height of 0 skips the check.
    if (place.height > 0 && std::abs(widget.height() - place.height) > (place.sizedByText ? 2 : 0))
        found << u"%1 is %2 px high, not %3"_s.arg(place.name).arg(widget.height()).arg(place.height);
    // isNull() rather than isEmpty() makes the decision: only a text left out of the row is
    // skipped.
    if (!place.text.isNull() && textOf(&widget) != place.text)
        found << u"%1 says \"%2\", not \"%3\""_s.arg(place.name, textOf(&widget), place.text);
    return found;
}

// One fault per line, in the order found, for use as the message of QVERIFY2.
QString report(const QStringList& found)
{
    return found.join(u'\n');
}

// Looks up the screen object behind the number and pairs its widgets with the expected rows. The
// rows hold raw pointers into the program's screens, so they are good only while program lives.
// Texts and widgets that change during an exercise are left to the stage tests further down.
std::vector<Place> fixedWidgets(Program& program, int screen)
{
    // The case numbers are the ones screenLayout passes to screenNumber(), so a case and its
    // screen class must agree, or widgets of a screen that is not on top get measured.
    switch (screen) {
    case 1: {
        // Label1 and Label2 have width 0, so only place, height and caption are checked: Label1
        // passes at (432, 272) with a height of 18 to 22.
        const Title& f = *findScreen<Title>(program);
        return {
            {u"Label1"_s, f.Label1, 432, 272, 0, 20, u"Melvaro 2"_s, true},
            {u"Label2"_s, f.Label2, 320, 312, 0, 20, u"Neue Konzeption der Brenvik"_s, true},
            {u"Button1"_s, f.Button1, 496, 376, 97, 33, u"beginnen"_s},
        };
    }
    case 2: {
        const Instructions& f = *findScreen<Instructions>(program);
        return {
            {u"Label1"_s, f.Label1, 163, 320, 590, 29,
                u"Bei Auswahlantworten ist immer nur eine Lösung richtig"_s, true},
            {u"Label2"_s, f.Label2, 232, 280, 439, 29, u"Bei einigen Aufgaben musst du anklicken"_s, true},
            {u"Label3"_s, f.Label3, 51, 360, 839, 29,
                u"An der angezeigten Punktzahl erkennst du, ob die Antwort richtig ist oder falsch"_s, true},
            {u"Button1"_s, f.Button1, 440, 440, 97, 33, u"weiter"_s},
        };
    }
    case 3: {
        // Label4 is the one answer without sizedByText, so its width must be exactly 179, while
        // the other answers get the tolerance. Label3 holds answer d) at top 440, between c) at
        // 408 and e) at 473; its late row affects only the order of messages.
        const Practice& f = *findScreen<Practice>(program);
        return {
            {u"Label1"_s, f.Label1, 342, 224, 258, 29, u"Zuerst eine Testfrage:"_s, true},
            {u"Label2"_s, f.Label2, 342, 289, 247, 19, u"Welche Schreibweise ist richtig?"_s, true},
            {u"Label4"_s, f.Label4, 390, 340, 179, 20, u"a) Interesse"_s},
            {u"Label5"_s, f.Label5, 390, 374, 89, 20, u"b )Interese"_s, true},
            {u"Label6"_s, f.Label6, 390, 408, 96, 20, u"c) Interreße"_s, true},
            {u"Label8"_s, f.Label8, 390, 473, 108, 20, u"e) Innteresse"_s, true},
            {u"Label3"_s, f.Label3, 392, 440, 104, 20, u"d) Intteresse"_s, true},
            {u"Button1"_s, f.Button1, 447, 524, 57, 41, u"weiter"_s},
        };
    }
    case 4: {
        // Label1 and Label3 to Label6 have no text here because sentence and options change with
        // each question; stageASentencesAndLayouts compares them. Their tops 322, 357, 394 and 429
        // are the first row of StageALayouts, so this holds only before the first answer.
        const StageA& f = *findScreen<StageA>(program);
        return {
            {u"Label2"_s, f.Label2, 40, 32, 0, 0, u"bisher erreichte Punktzahl:"_s, true},
            {u"Label1"_s, f.Label1, 101, 244, 0, 24, {}, true},
            {u"Label3"_s, f.Label3, 411, 322, 0, 24, {}, true},
            {u"Label4"_s, f.Label4, 411, 357, 0, 24, {}, true},
            {u"Label5"_s, f.Label5, 411, 394, 0, 24, {}, true},
            {u"Label6"_s, f.Label6, 411, 429, 0, 24, {}, true},
            {u"Edit1"_s, f.Edit1, 128, 48, 41, 21},
        };
    }
    case 5: {
        // Image1 has a fixed size and no caption, so its row ends at the height and the text check
        // is skipped.
        const CheckpointA& f = *findScreen<CheckpointA>(program);
        return {
            {u"Label1"_s, f.Label1, 224, 288, 0, 24, u"Nun mal sehen, ob du gut getanzt hast ....."_s, true},
            {u"Image1"_s, f.Image1, 256, 208, 249, 113},
            {u"Label2"_s, f.Label2, 48, 336, 0, 24, u".. oder den Durchgang nochmals machen musst ...."_s,
                true},
            {u"Button1"_s, f.Button1, 569, 334, 88, 35, u"weiter"_s},
        };
    }
    case 6: {
        // Just the widgets outside the exercise itself. The sentence lines are checked by
        // stageBSentenceLines and the tiles by stageBTilesAndPairs.
        const StageB& f = *findScreen<StageB>(program);
        return {
            {u"Label44"_s, f.Label44, 296, 8, 473, 29, u"Ziehe die richtigen Wörter in die Lücken!"_s, true},
            {u"Label31"_s, f.Label31, 16, 24, 34, 13, u"Punkte"_s, true},
            {u"edit7"_s, f.edit7, 56, 24, 97, 21},
            {u"Button1"_s, f.Button1, 904, 256, 75, 25, u"weiter"_s},
        };
    }
    case 7: {
        const CheckpointB& f = *findScreen<CheckpointB>(program);
        return {
            {u"Image1"_s, f.Image1, 528, 184, 217, 289},
            {u"Label1"_s, f.Label1, 392, 192, 245, 22, u"Die zweite Stufe ist geschafft"_s, true},
            {u"Label2"_s, f.Label2, 128, 240, 396, 22,
                u"Jetzt aber schnell weiter, bevor er zuschlägt ....."_s, true},
            {u"Label3"_s, f.Label3, 176, 304, 218, 20, u"Nochmals oder geht es weiter?"_s, true},
            {u"Button1"_s, f.Button1, 752, 488, 81, 49, u"weiter"_s},
        };
    }
    case 8: {
        // Label2 to Label5 have a fixed 185 by 50 box, so no tolerance applies. Their tops are not
        // in label order: 200, 440, 280, 360, the same as the creation row of StageCLayouts. Their
        // words are compared in stageCWordsAndLayouts.
        const StageC& f = *findScreen<StageC>(program);
        return {
            {u"Label1"_s, f.Label1, 128, 48, 0, 18, u"Es ist immer nur eine Möglichkeit richtig!"_s, true},
            {u"Label2"_s, f.Label2, 384, 200, 185, 50},
            {u"Label3"_s, f.Label3, 384, 440, 185, 50},
            {u"Label4"_s, f.Label4, 384, 280, 185, 50},
            {u"Label5"_s, f.Label5, 384, 360, 185, 50},
            {u"Label6"_s, f.Label6, 16, 8, 0, 0, u"Punkte"_s, true},
            {u"Edit1"_s, f.Edit1, 24, 32, 49, 21},
        };
    }
    case 9: {
        // Edit15 must hold exactly one space before any point is shown in it. The misspelled words
        // and the answer fields have tests of their own below.
        const StageD& f = *findScreen<StageD>(program);
        return {
            {u"Label1"_s, f.Label1, 184, 56, 576, 18,
                u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter --- aber richtig !!!"_s,
                true},
            {u"Label2"_s, f.Label2, 376, 88, 226, 18, u"Hier sind sie falsch geschrieben!"_s, true},
            {u"Label33"_s, f.Label33, 32, 48, 37, 13, u"Punkte:"_s, true},
            {u"Edit15"_s, f.Edit15, 72, 40, 73, 21, u" "_s},
            {u"Label34"_s, f.Label34, 320, 248, 352, 22, u"Zum nächsten Satz mit der TAB Taste!"_s, true},
            {u"Label35"_s, f.Label35, 208, 632, 585, 22,
                u"wenn du fertig bist, musst du nochmals die TAB Taste drücken!"_s, true},
            {u"Button1"_s, f.Button1, 464, 672, 137, 41, u"weiter........."_s},
        };
    }
    case 10: {
        const CheckpointC& f = *findScreen<CheckpointC>(program);
        return {
            {u"Label1"_s, f.Label1, 168, 136, 0, 18, u"Geht es diesmal gleich weiter?"_s, true},
            {u"Button1"_s, f.Button1, 376, 248, 89, 49, u"weiter"_s},
        };
    }
    case 11: {
        const CheckpointD& f = *findScreen<CheckpointD>(program);
        return {
            {u"Label1"_s, f.Label1, 144, 232, 691, 20,
                u"Nun mal sehen, ob wir fertig sind oder die letzte Aufgabe nochmals machen müssen...."_s,
                true},
            {u"Button1"_s, f.Button1, 288, 312, 153, 41, u"weiter ......"_s},
        };
    }
    case 12: {
        // Label2, Label5 and Label7 are expected to hold a single space when the screen is merely
        // shown. A space still has a width, which is why these rows carry a design width of 3 px.
        const Result& f = *findScreen<Result>(program);
        return {
            {u"Label1"_s, f.Label1, 336, 240, 137, 13, u"So lange hast du gebraucht: "_s, true},
            {u"Label2"_s, f.Label2, 392, 288, 3, 13, u" "_s, true},
            {u"Label3"_s, f.Label3, 360, 464, 123, 13, u"Willst du einen Ausdruck?"_s, true},
            {u"Label5"_s, f.Label5, 400, 384, 3, 13, u" "_s, true},
            {u"Label6"_s, f.Label6, 544, 240, 100, 13, u"Sekunden pro Frage:"_s, true},
            {u"Label7"_s, f.Label7, 560, 280, 3, 13, u" "_s, true},
            {u"Label4"_s, f.Label4, 360, 360, 49, 13, u"Sekunden"_s, true},
            {u"Button1"_s, f.Button1, 360, 200, 81, 33, u"Ergebnis:"_s},
            {u"Button2"_s, f.Button2, 320, 496, 65, 25, u"ja"_s},
            {u"Button3"_s, f.Button3, 432, 496, 65, 25, u"nein"_s},
        };
    }
    case 13: {
        // Edit1 starts with one space, not empty; an empty field would be reported.
        const Certificate& f = *findScreen<Certificate>(program);
        return {
            {u"Label1"_s, f.Label1, 408, 280, 79, 13, u"Dein Name bitte!"_s, true},
            {u"Button1"_s, f.Button1, 336, 392, 145, 65, u"drucken"_s},
            {u"Edit1"_s, f.Edit1, 296, 312, 345, 21, u" "_s},
            {u"Button2"_s, f.Button2, 504, 392, 121, 65, u"beenden"_s},
        };
    }
    }
    // A number without a case yields no rows, and a loop over no rows finds no fault. A screen
    // added to screenLayout_data therefore needs a case here, or its row passes without checking
    // anything.
    return {};
}

// Stage A's sentences: the sentence, then the right option and the three
// wrong ones in the order of Label3 to Label6.
struct SentenceRow {
    // Compared with Label1's caption character for character, dots and spaces included.
    QString sentence;
    // Index i belongs to Label(i + 3), so index 0 is Label3, the label the test clicks as the
    // right answer.
    std::array<QString, 4> options;
};

// Row n - 1 is the n-th sentence the pupil meets, so the order of rows matters. Capitals, leading
// commas and "daß" beside "dass" are what tell the options apart, and the comparison is exact. The
// length has to stay in step with the loop to 15 in stageASentencesAndLayouts.
const std::array<SentenceRow, 15> StageASentences {{
    {u"... jeder Schultag so langweilig verläuft, ist schrecklich."_s,
        {u"Dass"_s, u"Das"_s, u"dass"_s, u"das"_s}},
    {u"... meinten wir beide jedenfalls."_s, {u"Das"_s, u"Dass"_s, u"das"_s, u"dass"_s}},
    {u"Dieses Schicksal .... wollten wir mal korrigieren."_s, {u", das"_s, u"das"_s, u"dass"_s, u", daß"_s}},
    {u"Wir sprachen uns mit Kilvan ab .. ist unser Kleinster."_s,
        {u", das"_s, u"das"_s, u", dass"_s, u"dass"_s}},
    {u"Er war mit dem Gaunerstückchen .. wir vorhatten völlig einverstanden"_s,
        {u", das"_s, u"das"_s, u", dass"_s, u", daß"_s}},
    {u"Aber wie bekamen wir es hin .. die anderen nichts merkten?."_s,
        {u", dass"_s, u", das"_s, u"das"_s, u"dass"_s}},
    {u"Wir warteten darauf ... alle auf den Hof gingen."_s, {u", dass"_s, u", das"_s, u"das"_s, u"dass"_s}},
    {u"Kilvan sperrten wir in den Schrank. Ob ihm .. Atmen Probleme machen würde?!"_s,
        {u"das"_s, u", das"_s, u"dass"_s, u"daß"_s}},
    {u"Wir sollten eine Inhaltsangabe von einem Stück machen .. wir nicht gelesen hatten."_s,
        {u", das"_s, u"das"_s, u"dass"_s, u", dass"_s}},
    {u"...Kilvan zu den Zuverlässigsten gehörte hatten wir total vergessen."_s,
        {u"Dass"_s, u"Das"_s, u"dass"_s, u"das"_s}},
    {u"Da bemerkte Frau Morlitz schon .. er fehlte."_s, {u", dass"_s, u"dass"_s, u", das"_s, u", daß"_s}},
    {u"Als Kilvan mitbekam .. sich draußen nichts regte, schob er einen Zettel durch den Türschlitz."_s,
        {u", dass"_s, u"dass"_s, u", das"_s, u", daß"_s}},
    {u"Als Frau Morlitz .. als Erste bemerkte, musste sie lachen."_s,
        {u"das"_s, u"dass"_s, u", das"_s, u", dass"_s}},
    {u"Sie fragte uns, wer .. gewesen sei."_s, {u"das"_s, u"dass"_s, u", das"_s, u", dass"_s}},
    {u".. hatte uns gerade noch gefehlt!"_s, {u"Das"_s, u"Dass"_s, u"das"_s, u"dass"_s}},
}};

// Tops of Label3 to Label6: at creation, then for rotations 1 to 4.
const std::array<std::array<int, 4>, 5> StageALayouts {{
    {322, 357, 394, 429},
    {296, 344, 392, 440},
    {344, 392, 440, 296},
    {392, 440, 296, 344},
    {440, 296, 344, 392},
}};

// Stage C's word forms, the right one first (Label2 to Label5).
const std::array<std::array<QString, 4>, 15> StageCWords {{
    {u"Ökologie"_s, u"Öckologie"_s, u"Ökollogie"_s, u"Ögologie"_s},
    {u"Kohlendioxyd"_s, u"Kohlendyoxid"_s, u"Kolendioxid"_s, u"Kollendioxyd"_s},
    {u"Ökonomie"_s, u"Ökonnomie"_s, u"Ekonomie"_s, u"Ökonommie"_s},
    {u"Atmosphäre"_s, u"Atmosphere"_s, u"Athmosphäre"_s, u"Admosphäre"_s},
    {u"Ära"_s, u"Era"_s, u"Ärra"_s, u"Ähra"_s},
    {u"Konzentration"_s, u"Kontzentration"_s, u"Konzentrazion"_s, u"Konzenntration"_s},
    {u"Revolution"_s, u"Revoluzion"_s, u"Revolutzion"_s, u"Reffolution"_s},
    {u"Konflikte"_s, u"Konflickte"_s, u"Konvlikte"_s, u"Konfliekte"_s},
    {u"Trends"_s, u"Trents"_s, u"Tränts"_s, u"Drends"_s},
    {u"Niveau"_s, u"Nivo"_s, u"Nifo"_s, u"Nivveau"_s},
    {u"professionell"_s, u"proffessionell"_s, u"proffässionell"_s, u"brofessionell"_s},
    {u" Akkord"_s, u"Ackord"_s, u"Akkort"_s, u"Akhord"_s},
    {u"Reserve"_s, u"Reserfe"_s, u"Resserve"_s, u"Reßerve"_s},
    {u"provozieren"_s, u"profozieren"_s, u"provotzieren"_s, u"brovotzieren"_s},
    {u"Kontakt"_s, u"Kontackt"_s, u"Konntakt"_s, u"Konntackt"_s},
}};

// What a rotation changes about a Stage C tile. Left edge and size stay at 384 and 185 by 50 in
// each layout, so the test writes those directly.
struct TileLook {
    int top;
    // Compared for equality with the tile's colour(), so a near shade counts as a fault.
    QColor colour;
};

// The four colours StageCLayouts is built from. A layout need not use all of them: rotation 1
// shows red twice and no yellow.
const QColor Olive(0x80, 0x80, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Fuchsia(0xFF, 0x00, 0xFF);

// Label2 to Label5: at creation, then for rotations 1 to 4.
const std::array<std::array<TileLook, 4>, 5> StageCLayouts {{
    {{{200, Olive}, {440, Red}, {280, Yellow}, {360, Fuchsia}}},
    {{{430, Red}, {200, Fuchsia}, {280, Red}, {350, Olive}}},
    {{{350, Fuchsia}, {430, Fuchsia}, {200, Yellow}, {280, Olive}}},
    {{{350, Yellow}, {430, Fuchsia}, {200, Yellow}, {280, Olive}}},
    {{{280, Red}, {350, Fuchsia}, {430, Yellow}, {200, Olive}}},
}};

}

// Each private slot is run by QTest as a test function, and builds its own Program so that score,
// rotation and hidden tiles start afresh. Faults in tables are collected in a list and reported
// together at the end; QCOMPARE is kept for results on which the rest of the test depends or which
// close it. Being declared in a .cpp file with Q_OBJECT, the class needs the moc file included at
// the end.
class TablesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // QTest pairs this with screenLayout by the _data suffix and runs that test once for each row
    // added here.
    void screenLayout_data()
    {
        // Name and type have to match the QFETCH in screenLayout, which looks the column up by
        // both.
        QTest::addColumn<int>("screen");
        // Each screen gets a row of its own, so a fault on one does not keep the others from being
        // checked, and the failing row is named, for example, "Form7".
        for (int screen = 1; screen <= 13; ++screen)
            QTest::addRow("Form%d", screen) << screen;
    }

    // Shows one screen directly, without playing the exercises that lead to it, and compares it
    // with its rows from fixedWidgets. Texts that earlier play would have set are therefore still
    // in their initial state.
    void screenLayout()
    {
        QFETCH(int, screen);
        Program program;
        Pupil pupil(program);
        // The program is started before a screen is brought up by hand; the other tests here keep
        // the same order.
        pupil.start();
        // Labels measure their texts when their screen comes to the top.
        program.desk.ShowScreen(*screenNumber(program, screen));
        QStringList found;
        // Has to follow ShowScreen: before that, the labels sized by their text have not been
        // measured and their sizes would be wrong.
        for (const Place& place : fixedWidgets(program, screen))
            found << differences(place);
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
    }

    // Every sentence with its four options in order, each right answer
    // drawing the next of the four layouts, whose tops the next sentence
    // shows.
    void stageASentencesAndLayouts()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        StageA& form = *findScreen<StageA>(program);
        program.desk.ShowScreen(form);
        // Index into StageALayouts of the layout now on screen. It is updated just before each
        // click, so at the top of the loop it describes the sentence being checked.
        int layout = 0; // at creation
        QStringList found;
        for (int n = 1; n <= 15; ++n) {
            // n counts from 1 as the pupil would; the table counts from 0.
            const SentenceRow& row = StageASentences[std::size_t(n - 1)];
            const std::array<TLabel*, 4> options {form.Label3, form.Label4, form.Label5, form.Label6};
            // A wrong sentence is noted and the walk goes on, since the click below works whatever
            // the caption says.
            if (form.Label1->caption() != row.sentence)
                found << u"sentence %1 is \"%2\""_s.arg(n).arg(form.Label1->caption());
            for (std::size_t i = 0; i < 4; ++i) {
                const QString name = u"sentence %1 Label%2"_s.arg(n).arg(i + 3);
                // Left edge 411 is common to the layouts; only the top varies. Width 0 leaves the
                // width unchecked, as it changes with the option's text, and the height may be 22
                // to 26.
                found << differences({name, options[i], 411, StageALayouts[std::size_t(layout)][i], 0, 24,
                    row.options[i], true});
            }
            // Runs through 1, 2, 3, 4 and starts again: n = 4 gives 4, n = 5 gives 1, n = 15 gives
            // 3. Each drawn layout is thus seen with several sentences.
            layout = (n - 1) % 4 + 1;
            // The clock decides which rotation is drawn, so it must be set before the click that
            // draws it. The lambda captures layout by value, because it stays in the session while
            // the variable moves on.
            program.session.random.clock = [layout] { return clockFor(layout); };
            // Label3 carries the right option in each row, wherever the rotation has placed it, so
            // this earns a point and brings up the next sentence.
            pupil.click(form.Label3);
            // Stops the test at once if another rotation was drawn; the tops expected for the next
            // sentence would no longer apply.
            QCOMPARE(form.Rotation, layout);
        }
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
        // One point for each of the 15 right answers, with nothing lost on the way.
        QCOMPARE(program.session.Score, 15);
        // The fifteenth answer must lead out of the stage by itself; the test does not show the
        // checkpoint.
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointA>(program));
    }

    // Every sentence line: text before the gap, the blank gap, text after.
    void stageBSentenceLines()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        const StageB& f = *findScreen<StageB>(program);
        // Looked up a second time because f is const and is only read from, while ShowScreen is
        // given the screen itself.
        program.desk.ShowScreen(*findScreen<StageB>(program));
        QStringList found;
        // Kept apart from found so that blanks of the wrong width get a report of their own. It
        // appears only once places, heights and captions are right, as the first failing QVERIFY2
        // ends the test.
        QStringList gapWidths;
        for (std::size_t i = 0; i < reference::StageBLines.size(); ++i) {
            const reference::StageBLine& line = reference::StageBLines[i];
            const QString name = u"line %1 "_s.arg(i + 1);
            // The table stores pointers to members of StageB, not widgets, so one table serves any
            // StageB object; f.* turns the entry into this page's label.
            TLabel* gap = f.*line.gap;
            // Label46 is the one gap with a height of its own; without this exception its line
            // would be reported.
            const int gapHeight = line.gap == &StageB::Label46 ? reference::StageBRegularGapHeight
                                                               : reference::StageBGapHeight;
            for (const auto& [part, text] :
                {std::pair {u"before"_s, line.before}, {u"after"_s, line.after}}) {
                // Both texts share the line's top with the gap, so a line whose parts have slipped
                // against each other shows up here.
                found << differences({name + part, f.*text.label, text.left, line.top, text.width,
                    reference::StageBTextHeight, QString::fromUtf16(text.caption), true});
            }
            // The caption must be exactly line.spaces blanks. Width is passed as 0 to bypass the
            // tolerance, since the check below demands the exact width.
            found << differences({name + u"gap"_s, gap, line.gapLeft, line.top, 0, gapHeight,
                QString(line.spaces, u' '), true});
            // The blank was drawn 4 px per space.
            const int drawn = reference::PixelsPerSpace * line.spaces;
            // At 4 px per space, a blank of 10 spaces must be 40 px wide. No tolerance is given,
            // unlike for the texts on either side.
            if (gap->width() != drawn)
                gapWidths << u"%1gap is %2 px wide, not %3"_s.arg(name).arg(gap->width()).arg(drawn);
        }
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
        QVERIFY2(gapWidths.isEmpty(), qPrintable(report(gapWidths)));
    }

    // Every tile in its place with its word and pointers; each right tile
    // dropped on its gap fills it, earns the point and takes its pair away.
    void stageBTilesAndPairs()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        StageB& f = *findScreen<StageB>(program);
        program.desk.ShowScreen(f);
        // Sets a known start, so that the score after gap i + 1 must be i + 1.
        program.session.Score = 0;
        QStringList found;
        for (const reference::StageBTile& row : reference::StageBTiles) {
            const QString name = QString::fromUtf16(row.name);
            TEdit* tile = f.*row.tile;
            // Tiles are edit boxes of a fixed size, so place, size and word must match exactly.
            // This has to run before the drags, which hide the tiles.
            found << differences({name, tile, row.left, row.top, row.width, reference::StageBTileHeight,
                QString::fromUtf16(row.text)});
            // The default pointer of an edit box is its text cursor.
            const Qt::CursorShape pointer
                = row.cursor == TCursor::crDefault ? Qt::IBeamCursor : cursorShape(row.cursor);
            // Compares the shape Qt really shows, after the table's default entry has been
            // translated to the text cursor.
            if (tile->cursor().shape() != pointer)
                found << name + u" shows the wrong pointer"_s;
            // The pointer shown during a drag is compared as the TCursor value itself, with no
            // translation of the default.
            if (tile->dragCursor() != row.dragCursor)
                found << name + u" is dragged with the wrong pointer"_s;
        }
        // The table of tiles has no rows for gaps, so the pointers of these two are checked apart.
        for (TLabel* handGap : {f.Label45, f.Label46}) {
            if (handGap->cursor().shape() != Qt::PointingHandCursor)
                found << handGap->caption() + u"gap 8 or 9 shows no hand pointer"_s;
        }

        // Fills the gaps in table order on the same page, without resetting anything between
        // drops, so a drop that disturbs a later pair is noticed too.
        for (std::size_t i = 0; i < reference::StageBGaps.size(); ++i) {
            const reference::StageBGap& pair = reference::StageBGaps[i];
            TLabel* gap = f.*pair.gap;
            TEdit* right = f.*pair.right;
            TEdit* wrong = f.*pair.wrong;
            const QString word = QString::fromUtf16(pair.rightWord);
            // Goes through the pupil's drag instead of calling a handler, so the tile must be able
            // to be picked up and the gap must accept it.
            pupil.drag(right, gap);
            // Three effects belong to one right drop: the word stands in the gap, the used tile is
            // gone, and so is its wrong twin. isHidden() asks whether the tile itself was hidden,
            // not whether it happens to be out of sight.
            if (gap->caption() != word || !right->isHidden() || !wrong->isHidden())
                found << u"gap %1 did not take its right tile \"%2\""_s.arg(i + 1).arg(word);
            // After the first gap the score must be 1, after the fourteenth 14. A point given
            // twice or missed shows at the gap where it happened, and again at those after it.
            if (program.session.Score != int(i) + 1)
                found << u"gap %1: Score %2 after its right tile"_s.arg(i + 1).arg(program.session.Score);
        }
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
        // The score field must show the total to the pupil, not just the session hold it.
        QCOMPARE(f.edit7->text(), u"14"_s);
    }

    // Every word with its four forms in order, each right answer drawing the
    // next of the four layouts, whose tops and colours the next word shows.
    void stageCWordsAndLayouts()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        StageC& form = *findScreen<StageC>(program);
        program.desk.ShowScreen(form);
        // Index into StageCLayouts of the layout on screen, carried from one word to the next as
        // in Stage A's test.
        int layout = 0; // at creation
        QStringList found;
        for (int n = 1; n <= 15; ++n) {
            // In the order of the word table, so index 0 is Label2 with the right form and index i
            // is Label(i + 2).
            const std::array<TLabel*, 4> tiles {form.Label2, form.Label3, form.Label4, form.Label5};
            for (std::size_t i = 0; i < 4; ++i) {
                const QString name = u"word %1 Label%2"_s.arg(n).arg(i + 2);
                const TileLook& look = StageCLayouts[std::size_t(layout)][i];
                // Unlike Stage A's options, the tiles do not size themselves to their text: 185 by
                // 50 must hold exactly, however long the word.
                found << differences(
                    {name, tiles[i], 384, look.top, 185, 50, StageCWords[std::size_t(n - 1)][i]});
                // Place knows no colour, so it is compared separately. The message gives the
                // colour found, as a #rrggbb name.
                if (tiles[i]->colour() != look.colour)
                    found << name + u" has the colour "_s + tiles[i]->colour().name();
            }
            layout = (n - 1) % 4 + 1;
            // Set before the click, because the right answer draws the next layout from this
            // clock.
            program.session.random.clock = [layout] { return clockFor(layout); };
            // Label2 holds the right form in each row, whatever its place and colour, so the
            // rotation never changes which label to click.
            pupil.click(form.Label2);
            QCOMPARE(form.Rotation, layout);
        }
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
        QCOMPARE(program.session.Score, 15);
        // The last word must open the checkpoint without further help.
        QCOMPARE(program.desk.activeScreen(), findScreen<CheckpointC>(program));
    }

    // Checks the list of misspelled words pupils copy from. The words stand close together, so a
    // label that grows too wide runs into its neighbour: Label12 starts at 40 and is 106 wide,
    // ending at 146, and Label14 starts at 160.
    void stageDMisspelledWords()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        const StageD& f = *findScreen<StageD>(program);
        program.desk.ShowScreen(*findScreen<StageD>(program));
        // Listed as they appear on the page: the rows at top 112, 144 and 168, each from left to
        // right. The words are in capitals, hence the extra allowance on the narrow side; the
        // height stays within 18 to 22.
        const std::vector<Place> words {
            {u"Label15"_s, f.Label15, 344, 112, 123, 20, u"RELADIVIDÄD"_s, true,
                reference::CapitalsNarrowerBy},
            {u"Label17"_s, f.Label17, 520, 112, 135, 20, u"REFFOLLUTION"_s, true,
                reference::CapitalsNarrowerBy},
            {u"Label12"_s, f.Label12, 40, 144, 106, 20, u"INFESTZION"_s, true, reference::CapitalsNarrowerBy},
            {u"Label14"_s, f.Label14, 160, 144, 95, 20, u"ÖCKONOMI"_s, true, reference::CapitalsNarrowerBy},
            {u"Label4"_s, f.Label4, 272, 144, 79, 20, u"FANDASI"_s, true, reference::CapitalsNarrowerBy},
            {u"Label6"_s, f.Label6, 392, 144, 159, 20, u"KONTZÄNTRAZION"_s, true,
                reference::CapitalsNarrowerBy},
            {u"Label8"_s, f.Label8, 608, 144, 51, 20, u"ÄHRA"_s, true, reference::CapitalsNarrowerBy},
            {u"Label10"_s, f.Label10, 712, 144, 80, 20, u"RECKION"_s, true, reference::CapitalsNarrowerBy},
            {u"Label16"_s, f.Label16, 816, 144, 145, 20, u"RENDABILLIDÄD"_s, true,
                reference::CapitalsNarrowerBy},
            {u"Label13"_s, f.Label13, 112, 168, 84, 20, u"ÖGOLOGI"_s, true, reference::CapitalsNarrowerBy},
            {u"Label3"_s, f.Label3, 240, 168, 55, 20, u"TEORI"_s, true, reference::CapitalsNarrowerBy},
            {u"Label5"_s, f.Label5, 328, 168, 106, 20, u"INIZIATIVEN"_s, true, reference::CapitalsNarrowerBy},
            {u"Label7"_s, f.Label7, 520, 168, 109, 20, u"KONFLICKTE"_s, true, reference::CapitalsNarrowerBy},
            {u"Label11"_s, f.Label11, 656, 168, 80, 20, u"EROTION"_s, true, reference::CapitalsNarrowerBy},
            {u"Label9"_s, f.Label9, 776, 168, 92, 20, u"REALIDÄD"_s, true, reference::CapitalsNarrowerBy},
        };
        QStringList found;
        for (const Place& word : words)
            found << differences(word);
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
    }

    // Every field with its prompt in place; the compared word typed into
    // each in TAB order earns its point and is written back as the table
    // says.
    void stageDFieldsAndAnswers()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        StageD& f = *findScreen<StageD>(program);
        program.desk.ShowScreen(f);
        // Typed text goes to the focused field and TAB moves on from it, so the walk needs a fixed
        // starting point.
        program.desk.FocusField(*f.Edit1);
        program.session.Score = 0;
        // An answer field's corner together with the prompt that belongs to it. The field's size
        // is not stored, being 113 by 24 for each of them.
        struct Field {
            TEdit* field;
            int left;
            int top;
            Place prompt;
        };
        // Entry i is Edit(i + 1) and is matched by index with reference::StageDFields[i]. The
        // order is also the expected TAB order, so a field moved here breaks both.
        const std::array<Field, 14> fields {{
            {f.Edit1, 160, 296, {u"Label18"_s, f.Label18, 64, 304, 80, 19, u"Eine neue "_s, true}},
            {f.Edit2, 320, 328,
                {u"Label20"_s, f.Label20, 64, 336, 245, 19, u"Internationale Spannungen und "_s, true}},
            {f.Edit3, 320, 368,
                {u"Label21"_s, f.Label21, 64, 368, 199, 19, u"Bezogenheit, Bedingtheit:"_s, true}},
            {f.Edit4, 320, 400,
                {u"Label22"_s, f.Label22, 64, 400, 207, 19, u"Vorstellung, Traumgebilde:"_s, true}},
            {f.Edit5, 320, 432, {u"Label24"_s, f.Label24, 64, 432, 166, 19, u"gewaltsamer Umsturz"_s, true}},
            {f.Edit6, 360, 456,
                {u"Label27"_s, f.Label27, 64, 464, 279, 19, u"Zerstörung durch Wasser, Eis, Wind:"_s, true}},
            {f.Edit7, 320, 488,
                {u"Label28"_s, f.Label28, 64, 496, 199, 19, u"Wirklichkeit, Gegebenheit:"_s, true}},
            {f.Edit8, 872, 296,
                {u"Label26"_s, f.Label26, 568, 304, 303, 19, u"Verhältnis Gewinn/eingesetztes Kapital:"_s,
                    true}},
            {f.Edit9, 568, 360,
                {u"Label25"_s, f.Label25, 568, 336, 326, 19, u"die .....von Kohlendioxid in der Atmosphäre"_s,
                    true}},
            {f.Edit10, 720, 384, {u"Label23"_s, f.Label23, 568, 392, 127, 19, u"Gegend, Bereich"_s, true}},
            {f.Edit11, 832, 416, {u"Label32"_s, f.Label32, 568, 424, 86, 19, u"Geldanlage"_s, true}},
            {f.Edit12, 568, 480,
                {u"Label31"_s, f.Label31, 568, 456, 357, 19, u"Wirtschaftswissenschaft, sparsames Umgehen"_s,
                    true}},
            {f.Edit13, 568, 536,
                {u"Label30"_s, f.Label30, 568, 512, 327, 19, u"Beziehung der Lebewesen zu ihrer Umwelt"_s,
                    true}},
            {f.Edit14, 832, 568,
                {u"Label29"_s, f.Label29, 568, 576, 206, 19, u"Überlegung, Lehrmeinung:"_s, true}},
        }};
        // This label completes the first sentence behind its gap: Edit1 starts at 160 and is 113
        // wide, ending at 273, and the text goes on at 288. Field has room for one prompt only, so
        // it is checked here.
        QStringList found
            = differences({u"Label19"_s, f.Label19, 288, 304, 160, 19, u"der Zusammenarbeit."_s, true});
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field& field = fields[i];
            const QString name = u"Edit%1"_s.arg(i + 1);
            // Done before typing, while the field must still hold its initial single space.
            found << differences({name, field.field, field.left, field.top, 113, 24, u" "_s});
            found << differences(field.prompt);
            // From the second field on, this proves that the previous TAB led here. If it did not,
            // the word would land in another field and the faults after it would mean nothing, so
            // the walk ends and what was found so far is reported.
            if (!field.field->hasFocus()) {
                found << name + u" is not reached by TAB"_s;
                break;
            }
            const QString compared = QString::fromUtf16(reference::StageDFields[i].compared);
            pupil.type(compared);
            // Leaving the field is what has the answer judged, so the text and the score may be
            // checked only after this. The same key press moves the focus to the field the next
            // pass expects.
            pupil.tab();
            // The text after the exit is compared with a column of its own, since it need not be
            // the word that was typed.
            if (field.field->text() != QString::fromUtf16(reference::StageDFields[i].writtenBack))
                found << u"%1 shows \"%2\" after its exit"_s.arg(name, field.field->text());
            // Checked after each field, so the message names the answer that failed to count:
            // Edit1 must bring 1, Edit14 must bring 14.
            if (program.session.Score != int(i) + 1)
                found << u"%1: \"%2\" did not earn its point"_s.arg(name, compared);
        }
        QVERIFY2(found.isEmpty(), qPrintable(report(found)));
        // Edit15 shows the score, so this covers the way from the session's count to the page,
        // after the last TAB.
        QCOMPARE(f.Edit15->text(), u"14"_s);
    }
};

MELVARO_TEST_MAIN(TablesTest)
#include "tst_tables.moc"
