// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <QStringList>
#include <array>

class Program;
struct SetItem;

// The practice question: five spellings of "Interesse", each answering
// with a message box; nothing is counted.
class Practice : public Screen {
public:
    explicit Practice(Program& program);
    // Asks a set's practice question instead: its forms from the top, in
    // an order drawn each time the screen is shown, on bands of one width;
    // "sehr gut" for the first form, "leider nicht richtig" for the others.
    void play(const SetItem& question);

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
    // A set's forms in the order of its file, the first the right one.
    QStringList forms;
    void drawOrder();

    Program& program;
};
