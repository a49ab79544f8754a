// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "results/WordBox.h"
#include "screenkit/Screen.h"

#include <memory>
#include <vector>

class Program;
class Speech;

// "meine Wörter üben": the due words of the pupil's box, one a page, in
// the title screen's look. Where there is a German voice, a word is
// dictated: read aloud as its page comes up and again on "vorlesen" or
// F9, the page showing nothing of it. Else, and always for a das/dass
// sentence (which sounds the same either way), it is asked as a typed
// correction: the wrong form the pupil once wrote stands above the field
// (a sentence with its gap and the wrong form). "prüfen" or Enter judges
// the word at once and writes it corrected into the field, "weiter" or
// Enter again brings the next. The last page says how many sat and how
// many are left in the box; "fertig" returns to the title. Not graded, no
// certificate.
class WordPractice : public Screen {
public:
    explicit WordPractice(Program& program);
    ~WordPractice() override;

    // Opens the voice ahead of the practice, so that none waits for it.
    void prepareVoice();

    // Begins a practice of these words (at most WordBox::MostPerPractice).
    void practise(std::vector<BoxWord> words);

    TLabel* Label1; // "Meine Wörter: 3 von 10", or the end's heading
    TLabel* Label2; // what to do, or how many sat
    TLabel* Label3; // the wrong form, or how many are left
    TEdit* Edit1; // the pupil's answer
    TLabel* Label4; // the verdict
    TButton* Button1; // "prüfen", "weiter", "fertig"
    TButton* Button2; // "vorlesen", while a word is dictated

    void Button1Click();
    void Button2Click();

    // How a word is asked: dictated where a German voice is ready, but a
    // sentence always as a typed correction.
    enum class Asked { typedCorrection, dictated };
    Asked askedAs(const BoxWord& word) const;

private:
    enum class Page { asking, judged, end };
    void ask();
    void judge();
    void showEnd();
    void showTyped(const BoxWord& word);
    void sayWord();
    void notSaid(std::size_t index);

    Program& program;
    std::vector<BoxWord> words;
    std::size_t current = 0;
    int sat = 0;
    Page page = Page::asking;
    Asked asked = Asked::typedCorrection;
    // The desk's, which the pages read aloud with too: one voice at a time,
    // ended by a close request.
    Speech* speech = nullptr;
};
