// SPDX-License-Identifier: GPL-3.0-or-later
#include "Title.h"

#include "Program.h"

using namespace Qt::Literals::StringLiterals;

Title::Title(Program& program)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
{
    const FontSpec title {.height = -16, .bold = true};
    Label1 = addLabel({.left = 432, .top = 272, .height = 20, .caption = u"Melvaro 2"_s, .font = title});
    Label2 = addLabel(
        {.left = 320, .top = 312, .height = 20, .caption = u"Neue Konzeption der Brenvik"_s, .font = title});
    Button1 = addButton(
        {.left = 496, .top = 376, .width = 97, .height = 33, .caption = u"beginnen"_s, .tabOrder = 0});
    Timer1 = addTimer({.interval = 1000, .enabled = false});

    Button1->OnClick = [this] { Button1Click(); };
    Timer1->OnTimer = [this] { Timer1Timer(); };
}

void Title::Button1Click()
{
    // Where sets are offered, the choice comes first and then presses
    // "beginnen" again.
    if (program.offersChoice()) {
        program.showChoice();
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
