// SPDX-License-Identifier: GPL-3.0-or-later
#include "Title.h"

#include "Program.h"
#include "screenkit/Fonts.h"

#include <QFontMetrics>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const FontSpec TitleFont {.height = -16, .bold = true};

}

Title::Title(Program& program)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
{
    const FontSpec& title = TitleFont;
    Label1 = addLabel({.left = 432, .top = 272, .height = 20, .caption = u"Melvaro 2"_s, .font = title});
    Label2 = addLabel(
        {.left = 320, .top = 312, .height = 20, .caption = u"Neue Konzeption der Brenvik"_s, .font = title});
    Button1 = addButton(
        {.left = 496, .top = 376, .width = 97, .height = 33, .caption = u"beginnen"_s, .tabOrder = 0});
    Timer1 = addTimer({.interval = 1000, .enabled = false});

    Button1->OnClick = [this] { Button1Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

// Below "Neue Konzeption der Brenvik" at the lines' pitch, from its left
// edge, or further left where a long title would run off the page.
void Title::play(const QString& setTitle)
{
    const int width = QFontMetrics(Fonts::resolve(TitleFont)).horizontalAdvance(setTitle);
    const int left = std::max(16, std::min(320, 1024 - 16 - width));
    if (!Label3)
        Label3 = addLabel({.left = left, .top = 352, .height = 20, .font = TitleFont});
    Label3->setCaption(setTitle);
    Label3->setDesignGeometry({QPoint(left, 352), Label3->designGeometry().size()});
}

void Title::Button1Click()
{
    // Where sets are offered, the choice comes first and then presses
    // "beginnen" again; so does the name screen.
    if (program.offersChoice()) {
        program.showChoice();
        return;
    }
    // Where the name is asked before the run, it comes next; the clock
    // starts once it is given.
    if (program.asksName()) {
        program.showNameEntry();
        return;
    }
    program.session.begin();
    program.desk.ShowScreen(program.instructions());
    // A clock that is on already keeps its rhythm and its count.
    Timer1->setEnabled(true);
}

void Title::Timer1Timer()
{
    ++program.session.ElapsedSeconds;
}
