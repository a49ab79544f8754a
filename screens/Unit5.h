#pragma once

#include "Program.h"

// The checkpoint after Stage A.
class TForm5 : public Screen {
public:
    explicit TForm5(Program& program);

private:
    Program& program;
};
