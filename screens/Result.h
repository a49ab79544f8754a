// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"
#include "session/Session.h"

#include <cstdint>
#include <optional>

class Program;

// The result screen: on request the seconds since "beginnen", the seconds
// per question and the grade they make; then "ja" for the certificate or
// "nein" to end the program.
class Result : public Screen {
public:
    explicit Result(Program& program);

    TLabel* Label1;
    TLabel* Label2; // TotalSeconds
    TLabel* Label3;
    TLabel* Label5; // the grade sentence
    TLabel* Label6;
    TLabel* Label7; // SecondsPerQuestion
    TLabel* Label4;
    TButton* Button1;
    TButton* Button2;
    TButton* Button3;

    // The figures of the last press of "Ergebnis:".
    std::int32_t TotalSeconds = 0;
    std::int32_t SecondsPerQuestion = 0;

    void Button1Click();
    void Button2Click();
    void Button3Click();

private:
    Program& program;
    // As "Ergebnis:" last showed them, for reading aloud; none before.
    std::optional<RunFigures> shownFigures;
};
