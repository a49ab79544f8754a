#include "Unit9.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm9::TForm9(Program& program)
    : Screen(program.desk, {.background = 8454143, .designSize = {1024, 721}})
    , program(program)
{
}
