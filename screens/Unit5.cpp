#include "Unit5.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm5::TForm5(Program& program)
    : Screen(program.desk, {.background = 16765695, .designSize = {688, 453}})
    , program(program)
{
}
