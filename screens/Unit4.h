#pragma once

#include "Program.h"

// Stage A: the das/dass choice.
class TForm4 : public Screen {
public:
    explicit TForm4(Program& program);

    void FormShow();

private:
    Program& program;
};
