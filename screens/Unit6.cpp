#include "Unit6.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm6::TForm6(Program& program)
    : Screen(program.desk, {.background = 13434854, .designSize = {1024, 721}, .visibleAtCreation = true})
    , program(program)
{
    edit7 = addEdit({.left = 0, .top = 0, .tabOrder = 0});

    OnShowHandler = [this] { FormShow(); };
}

void TForm6::FormShow()
{
    edit7->setText(IntToStr(program.Form1->Score));
}
