// SPDX-License-Identifier: GPL-3.0-or-later
#include "NameEntry.h"

#include "Program.h"
#include "exercises/ReadAloud.h"

using namespace Qt::Literals::StringLiterals;

NameEntry::NameEntry(Program& program)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
{
    const FontSpec heading {.height = -16, .bold = true};
    Label1
        = addLabel({.left = 320, .top = 272, .height = 20, .caption = u"Wie heißt du?"_s, .font = heading});
    Edit1 = addEdit(
        {.left = 320, .top = 304, .width = 273, .height = 26, .font = {.height = -16}, .tabOrder = 0});
    Label2 = addLabel({.left = 320,
        .top = 340,
        .caption = u"Bitte schreib deinen Namen in das Feld – oder drück noch einmal auf „weiter“."_s,
        .visible = false});
    Button1 = addButton(
        {.left = 496, .top = 376, .width = 97, .height = 33, .caption = u"weiter"_s, .tabOrder = 1});

    nameField(*Edit1, *Label1);

    Button1->OnClick = [this] { Button1Click(); };
    Edit1->OnReturn = [this] { Button1Click(); };
    SpokenText = [this] {
        return ReadAloud::page({Label1->caption(), Label2->isVisible() ? Label2->caption() : QString()});
    };
}

// A name goes to the run; without one the pupil is asked once more, and a
// second "weiter" goes on without it. Once given, the program takes no
// other.
void NameEntry::Button1Click()
{
    const QString name = Edit1->text().trimmed();
    if (name.isEmpty() && Label2->isHidden()) {
        Label2->setVisible(true);
        desk.FocusField(*Edit1);
        return;
    }
    program.named(name);
}
