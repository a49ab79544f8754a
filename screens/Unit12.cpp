#include "Unit12.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm12::TForm12(Program& program)
    : Screen(program.desk, {.background = 14017279, .designSize = {688, 453}})
    , program(program)
{
}
