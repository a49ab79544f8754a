#include "Unit7.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm7::TForm7(Program& program)
    : Screen(program.desk, {.background = 16771538, .designSize = {688, 453}})
    , program(program)
{
}
