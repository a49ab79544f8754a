// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "screenkit/Screen.h"
#include "session/Session.h"

#include <memory>
#include <optional>
#include <vector>

class Program;
class Speech;

// A set's dictation, after its other stages: one sentence at a time is read
// aloud (the teacher's recording where the set names one, else the
// computer's German voice) as it comes up and on each press of "vorlesen"
// or "langsam vorlesen", within the set's number of plays; the pupil types
// it into the one field and "prüfen" (or Enter) shows it corrected word by
// word; "weiter" brings the next sentence, after the last the checkpoint.
// A sentence without a mistake is one point. A sentence that could not be
// played (no voice, no recording) is said so in a box; the pupil goes on
// with "weiter", and the sentence counts as not asked: it lowers the pass
// mark by one rather than counting as wrong.
class DictationPage : public Screen {
public:
    DictationPage(Program& program, const SetDictation& content);
    ~DictationPage() override;

    TLabel* Label1; // the task line
    TLabel* Label33; // "Punkte:"
    TEdit* Edit15; // the score field
    TLabel* Label2; // which sentence of how many
    TButton* Button2; // "vorlesen"
    TButton* Button3; // "langsam vorlesen"
    TLabel* Label3; // how often the sentence may still be played
    TEdit* Edit1; // the sentence as typed
    TButton* Button4; // "prüfen"
    TLabel* Label4; // the verdict in a sentence
    TLabel* Label5; // what the marks mean
    TButton* Button1; // "weiter........."
    // The corrected sentence: a label per word and per right form beside a
    // wrong one, shown after "prüfen".
    std::vector<TLabel*> marks;

    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button1Click();

    // What the road calls: a pass begins with the first sentence; a repeat
    // with the points shown.
    void passBegins();
    void restart();

    // The sentence under way, from 0, and how often it was played.
    int sentence() const { return current; }
    int plays() const { return played; }
    // Sentences of this pass that no voice or recording could play.
    int notPlayed() const { return unplayed; }

private:
    void showSentence(int index);
    void play(bool slowly);
    void playEnded(int index, bool ok, const QString& failure);
    void showPlaysLeft();
    void showCorrection(const std::vector<JudgedWord>& words);
    void showScore();

    Program& program;
    SetDictation content;
    // The desk's, which pages read aloud with too: one voice at a time.
    Speech& speech;
    int current = 0;
    int started = 0; // plays of this sentence begun, which the limit counts
    int played = 0; // of them played to their end
    bool failedToPlay = false;
    bool checked = false;
    int unplayed = 0;
};
