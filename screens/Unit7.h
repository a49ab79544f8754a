#pragma once

#include "Program.h"

// The checkpoint after Stage B.
class TForm7 : public Screen {
public:
    explicit TForm7(Program& program);

private:
    Program& program;
};
