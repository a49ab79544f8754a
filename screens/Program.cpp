// SPDX-License-Identifier: GPL-3.0-or-later
#include "Program.h"

#include "Unit1.h"
#include "Unit10.h"
#include "Unit11.h"
#include "Unit12.h"
#include "Unit13.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"
#include "Unit6.h"
#include "Unit7.h"
#include "Unit8.h"
#include "Unit9.h"

Program::Program(Platform platform)
    : desk(std::move(platform))
{
    Form1 = create<TForm1>();
    Form6 = create<TForm6>();
    Form2 = create<TForm2>();
    Form3 = create<TForm3>();
    Form4 = create<TForm4>();
    Form5 = create<TForm5>();
    Form7 = create<TForm7>();
    Form8 = create<TForm8>();
    Form10 = create<TForm10>();
    Form9 = create<TForm9>();
    Form11 = create<TForm11>();
    Form12 = create<TForm12>();
    Form13 = create<TForm13>();
    desk.setMainScreen(*Form1);
    desk.ShowScreen(*Form1);
}

// The screens are children of the desk and go with it.
Program::~Program() = default;

// A screen visible at creation is shown as the last step of its own
// creation, on-show handler included, before the next one exists.
template <typename Form> Form* Program::create()
{
    auto* form = new Form(*this);
    if (form->visibleAtCreation())
        desk.ShowScreen(*form);
    return form;
}

// The desk appears only now that start-up is complete, so the screens
// visible at creation do not show for a moment before the title screen
// covers them; nothing depends on that moment.
void Program::start()
{
    desk.showOnDisplay();
}
