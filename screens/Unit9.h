#pragma once

#include "Program.h"

// Stage D: typed corrections.
class TForm9 : public Screen {
public:
    explicit TForm9(Program& program);

    TEdit* Edit1;

private:
    Program& program;
};
