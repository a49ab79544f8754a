// SPDX-License-Identifier: GPL-3.0-or-later
#include "Title.h"

#include "Program.h"
#include "exercises/ReadAloud.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the opening page and hands its button clicks to Program, which decides what comes next.
// The session timer is created stopped; after startClock() each tick adds one to the session's
// ElapsedSeconds. Label3 and Button2 may stay null, so the code that uses them tests them first.
const FontSpec TitleFont {.height = -16, .bold = true};

}

Title::Title(Program& program, const QString& setTitle, bool offersWords)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
{
    const FontSpec& title = TitleFont;
    Label1 = addLabel({.left = 432, .top = 272, .height = 20, .caption = u"Melvaro 2"_s, .font = title});
    Label2 = addLabel(
        {.left = 320, .top = 312, .height = 20, .caption = u"Neue Konzeption der Brenvik"_s, .font = title});
    Button1 = addButton(
        {.left = 496, .top = 376, .width = 97, .height = 33, .caption = u"beginnen"_s, .tabOrder = 0});
    // Below "beginnen", centred under it, where nothing else of the page is.
    if (offersWords)
        Button2 = addButton({.left = 480,
            .top = 424,
            .width = 129,
            .height = 33,
            .caption = u"meine Wörter üben"_s,
            .tabOrder = 1});
    Timer1 = addTimer({.interval = 1000, .enabled = false});
    if (!setTitle.isEmpty())
        nameSet(setTitle);

    Button1->OnClick = [this] { Button1Click(); };
    // The captions are read when the lambda runs, so a set named later through nameSet() is spoken
    // too.
    SpokenText = [this] {
        return ReadAloud::page(
            {Label1->caption(), Label2->caption(), Label3 ? Label3->caption() : QString()});
    };
    Timer1->OnTimer = [this] { Timer1Timer(); };
    if (Button2)
        Button2->OnClick = [this] { Button2Click(); };
}

void Title::offerWords(bool due)
{
    // Acts only where the button's state differs from the wanted one: hidden and due, or shown and
    // not due. isHidden() tells the button's own state, even while the whole screen is not
    // visible.
    if (Button2 && Button2->isHidden() == due)
        Button2->setVisible(due);
}

void Title::Button2Click()
{
    program.practiseWords();
}

// Below "Neue Konzeption der Brenvik" at the lines' pitch, from its left
// edge, or further left where a long title would run off the page.
void Title::nameSet(const QString& setTitle)
{
    if (Label3)
        return;
    const int width = QFontMetrics(Fonts::resolve(TitleFont)).horizontalAdvance(setTitle);
    // Keeps 16 free at both sides of a page 1024 wide. A title 600 wide stays at 320, one 800 wide
    // starts at 208, and one 1100 wide would give -92 and is held at 16.
    const int left = std::max(16, std::min(320, 1024 - 16 - width));
    Label3 = addLabel({.left = left, .top = 352, .height = 20, .caption = setTitle, .font = TitleFont});
}

void Title::Button1Click()
{
    program.goOnFromTitle();
}

void Title::startClock()
{
    Timer1->setEnabled(true);
}

void Title::Timer1Timer()
{
    ++program.session.ElapsedSeconds;
}
