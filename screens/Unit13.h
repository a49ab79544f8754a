/*
 * The screen reached by answering "ja" on the result screen.
 */
#pragma once

#include "Program.h"

// The certificate screen.
class TForm13 : public Screen {
public:
    explicit TForm13(Program& program);

private:
    Program& program;
};
