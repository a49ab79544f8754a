// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <QStringList>
#include <cstdint>
#include <vector>

class Program;
struct SetStage;

// Stage A: fifteen sentences, each with a gap to fill with "das", "dass" or
// "daß". Label3 always holds the right option; a right answer counts a
// point and moves the four options into one of four cyclic layouts drawn
// at random. After the fifteenth answer its checkpoint comes up.
class StageA : public Screen {
public:
    // The question as a teacher's overview names it: its text with the
    // right answer, from the screen's own table.
    static QString questionText(std::int32_t question);

    explicit StageA(Program& program);
    // Asks a set's sentences instead of the built-in ones: the gap shown as
    // dots, the first form the right option, two to four options, which
    // stand in an order drawn for each sentence instead of the rotations.
    void play(const SetStage& part);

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
    };

    void showScore();
    void wrongAnswer(const TLabel& option);

    Program& program;
    std::vector<Question> questions;
    // A set's page: each sentence draws its options' places.
    bool drawsPlaces = false;
};
