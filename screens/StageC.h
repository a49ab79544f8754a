// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "screenkit/Screen.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class Program;

// Stage C: foreign words (fifteen in the built-in exercise), each offered
// as coloured tiles of which Label2 always carries the right form. On the
// built-in page a right answer moves and recolours the four tiles into one
// of four layouts drawn at random; the layout then holds through wrong
// answers and repeats of the stage. A set's page offers two to four forms
// on tiles in an order drawn for each word, each place with its own colour.
class StageC : public Screen {
public:
    // Without content the stage is never shown.
    StageC(Program& program, const std::optional<SetStage>& content, const StageCLayout& layout);

    TLabel* Label1;
    TLabel* Label2; // the right form
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TEdit* Edit1; // the points
    TButton* Button1; // never shown: its click is the next-word routine

    // The word on the screen, from 1; one past the last once it is answered.
    std::int32_t QuestionIndex = 0;
    // The layout drawn at the latest right answer, 1 to 4; 0 before any.
    std::int32_t Rotation = 0;

    void FormShow();
    void Button1Click();
    void Label2Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();

private:
    void showScore();
    std::array<TLabel*, 4> tiles() const { return {Label2, Label3, Label4, Label5}; }
    void wrongAnswer(const TLabel& tile);

    Program& program;
    // Each word's forms, in the order of the tiles; the first is right.
    std::vector<QStringList> words;
    // A set's page: each word draws its tiles' places.
    const bool drawsPlaces;
};
