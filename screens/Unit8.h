#pragma once

#include "Program.h"

// Stage C: the foreign-word choice.
class TForm8 : public Screen {
public:
    explicit TForm8(Program& program);

    void FormShow();

private:
    Program& program;
};
