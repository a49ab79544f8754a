// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

class Program;
struct SetStage;

// Stage C: fifteen foreign words, each offered as four coloured tiles of
// which Label2 always carries the right form. A right answer moves and
// recolours the tiles into one of four layouts drawn at random; the layout
// then holds through wrong answers and repeats of the stage.
class StageC : public Screen {
public:
    // The question as a teacher's overview names it: its text with the
    // right answer, from the screen's own table.
    static QString questionText(std::int32_t question);

    explicit StageC(Program& program);
    // Offers a set's words instead of the built-in ones: two to four forms,
    // the first the right one, on tiles in an order drawn for each word,
    // each place with its own colour.
    void play(const SetStage& part);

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
    bool drawsPlaces = false;
};
