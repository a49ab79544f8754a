// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "screenkit/Screen.h"

#include <QStringList>
#include <array>
#include <optional>

class Program;

// The practice question: up to five spellings from the top of the page
// (the built-in ones of "Interesse"), each answering with a message box;
// nothing is counted. A set's page draws the order of its forms each time
// it is shown, on bands of one width, so that neither place nor size tells
// the right form.
class Practice : public Screen {
public:
    // Without a question the page is never shown.
    Practice(Program& program, const std::optional<SetItem>& question, const PracticeLayout& layout);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label8;
    TLabel* Label3;
    TButton* Button1;

    void Label4Click();
    void Label5Click();
    void Label6Click();
    void Label3Click();
    void Label8Click();
    void Button1Click();

private:
    // The options from the top of the screen, and what each answers.
    std::array<TLabel*, 5> options() const { return {Label4, Label5, Label6, Label3, Label8}; }
    std::array<QString, 5> answers;
    // The forms in the order of the content, and what each answers.
    QStringList forms;
    QStringList formAnswers;
    void drawOrder();

    Program& program;
};
