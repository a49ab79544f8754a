/*
 * Hands the screen a show handler that sets the Score kept in Form1 back to 0.
 */
#include "Unit8.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm8::TForm8(Program& program)
    : Screen(program.desk, {.background = 14017279, .designSize = {618, 369}})
    , program(program)
{

    OnShowHandler = [this] { FormShow(); };
}

void TForm8::FormShow()
{
    program.Form1->Score = 0;
}
