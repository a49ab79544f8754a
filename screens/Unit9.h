#pragma once

#include "Program.h"

// Stage D: typed corrections.
class TForm9 : public Screen {
public:
    explicit TForm9(Program& program);

private:
    Program& program;
};
