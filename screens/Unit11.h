#pragma once

#include "Program.h"

// The checkpoint after Stage D.
class TForm11 : public Screen {
public:
    explicit TForm11(Program& program);

private:
    Program& program;
};
