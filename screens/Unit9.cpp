/*
 * Sets up the screen and its field Edit1, which starts with a single blank and comes first in tab
 * order.
 */
#include "Unit9.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm9::TForm9(Program& program)
    : Screen(program.desk, {.background = 8454143, .designSize = {1024, 721}})
    , program(program)
{
    Edit1 = addEdit({.left = 160,
        .top = 296,
        .width = 113,
        .height = 24,
        .text = u" "_s,
        .font = {.height = -13, .bold = true},
        .tabOrder = 0});
}
