#include "Unit10.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm10::TForm10(Program& program)
    : Screen(program.desk, {.background = 8454143, .designSize = {688, 453}, .visibleAtCreation = true})
    , program(program)
{
}
