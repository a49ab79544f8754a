/*
 * Sets the shared points to 0 whenever Stage A is shown, so a pass starts afresh.
 */
#include "Unit4.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm4::TForm4(Program& program)
    : Screen(program.desk, {.background = 16771327, .designSize = {729, 453}})
    , program(program)
{

    OnShowHandler = [this] { FormShow(); };
}

void TForm4::FormShow()
{
    program.Form1->Score = 0;
}
