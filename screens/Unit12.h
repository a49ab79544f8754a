/*
 * Reports the time taken with a grade, then offers the certificate.
 */
#pragma once

#include "Program.h"

// The result screen.
class TForm12 : public Screen {
public:
    explicit TForm12(Program& program);

private:
    Program& program;
};
