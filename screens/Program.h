// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the exercise program: the desk, the thirteen screens created
// in their fixed order, and the random generator the stages share. Screens
// reach each other through it (program.Form5, program.Form1->Score), as the
// road of a session needs: checkpoints reset and focus their stage screens,
// the certificate reads labels of the result screen.
//
// The road: Form1 (title) -> Form2 (instructions) -> Form3 (practice) ->
// Stage A Form4 / checkpoint Form5 -> Stage B Form6 / Form7 -> Stage C
// Form8 / Form10 -> Stage D Form9 / Form11 -> result Form12 -> certificate
// Form13. Form1 stays beneath all of them; closing it ends the run.
#pragma once

#include "screenkit/Desk.h"
#include "screenkit/Runtime.h"

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;

class Program {
public:
    explicit Program(Platform platform = Platform::system());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the desk full screen with the title screen on top.
    void start();

    Desk desk;
    RandomGenerator random;

    TForm1* Form1 = nullptr;
    TForm6* Form6 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm5* Form5 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm10* Form10 = nullptr;
    TForm9* Form9 = nullptr;
    TForm11* Form11 = nullptr;
    TForm12* Form12 = nullptr;
    TForm13* Form13 = nullptr;

private:
    template <typename Form> Form* create();
};
