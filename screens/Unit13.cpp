/*
 * Gives the certificate screen its background and design size, nothing more.
 */
#include "Unit13.h"

#include "Unit1.h"

using namespace Qt::Literals::StringLiterals;

TForm13::TForm13(Program& program)
    : Screen(program.desk, {.background = clBtnFace, .designSize = {688, 453}})
    , program(program)
{
}
