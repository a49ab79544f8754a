#pragma once

#include "Program.h"

// The checkpoint after Stage C.
class TForm10 : public Screen {
public:
    explicit TForm10(Program& program);

private:
    Program& program;
};
