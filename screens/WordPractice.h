// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/WordBox.h"
#include "screenkit/Screen.h"

#include <vector>

class Program;

// "meine Wörter üben": the due words of the pupil's box, one a page, in
// the title screen's look. Each is asked as a typed correction: the wrong
// form the pupil once wrote stands above the field (a sentence with its
// gap and the wrong form), "prüfen" or Enter judges the word at once and
// writes it corrected into the field, "weiter" or Enter again brings the
// next. The last page says how many sat and how many are left in the box;
// "fertig" returns to the title. Not graded, no certificate.
class WordPractice : public Screen {
public:
    explicit WordPractice(Program& program);

    // Begins a practice of these words (at most WordBox::MostPerPractice).
    void practise(std::vector<BoxWord> words);

    TLabel* Label1; // "Meine Wörter: 3 von 10", or the end's heading
    TLabel* Label2; // what to do, or how many sat
    TLabel* Label3; // the wrong form, or how many are left
    TEdit* Edit1; // the pupil's answer
    TLabel* Label4; // the verdict
    TButton* Button1; // "prüfen", "weiter", "fertig"

    void Button1Click();

    // How a word is asked; a dictated form joins it here once there is a
    // voice to dictate with.
    enum class Asked { typedCorrection };
    static Asked askedAs(const BoxWord& word);

private:
    enum class Page { asking, judged, end };
    void ask();
    void judge();
    void showEnd();

    Program& program;
    std::vector<BoxWord> words;
    std::size_t current = 0;
    int sat = 0;
    Page page = Page::asking;
};
