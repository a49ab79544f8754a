#pragma once

#include "Program.h"

// Stage B: word tiles dragged into gaps.
class TForm6 : public Screen {
public:
    explicit TForm6(Program& program);

    TEdit* edit7;

    void FormShow();

private:
    Program& program;
};
