// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "screenkit/Screen.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

class Program;

// Stage A: sentences, each with a gap to fill with "das", "dass" or "daß"
// (fifteen in the built-in exercise). Label3 always holds the right option;
// on the built-in page a right answer counts a point and moves the four
// options into one of four cyclic layouts drawn at random; a set's page
// offers two to four options, which stand in an order drawn for each
// sentence. After the last answer its checkpoint comes up.
class StageA : public Screen {
public:
    // Without content the stage is never shown.
    StageA(Program& program, const std::optional<SetStage>& content, const StageALayout& layout);

    TLabel* Label2;
    TLabel* Label1; // the sentence
    TLabel* Label3; // the right option
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TEdit* Edit1; // the points; editable, never read
    TButton* Button1; // never shown; its click is the next-question routine

    // The sentence on the screen, from 1; one past the last once the stage
    // has ended.
    std::int32_t QuestionIndex = 0;
    // The layout drawn at the latest right answer, 1 to 4; 0 before any.
    std::int32_t Rotation = 0;

    void FormShow();
    void Button1Click();
    void Label3Click();
    void Label4Click();
    void Label5Click();
    void Label6Click();

private:
    struct Question {
        QString text;
        QString right;
        QStringList wrong; // one to three
        SetItem item;
    };

    void showScore();
    void wrongAnswer(const TLabel& option);

    Program& program;
    std::vector<Question> questions;
    // A set's page: each sentence draws its options' places.
    const bool drawsPlaces;
};
