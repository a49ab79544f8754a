// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercises/ExerciseSet.h"
#include "exercises/PageLayout.h"
#include "screenkit/Screen.h"

#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class Program;

struct FieldAnswer;

// Stage D: foreign words shown misspelled at the top, prompts with a field
// each below (fifteen words and fourteen prompts in the built-in exercise).
// The pupil types the correct word and moves on with TAB; a field is judged
// each time the focus leaves it, then shows the correct form and is locked.
// What a pass has answered lives in the widgets (the fields' texts and
// locks, the score field); the stage itself keeps only what its content
// says: each field's word and what it writes back.
class StageD : public Screen {
public:
    // A set's page is laid out by rule: the misspelled words in rows at the
    // top in an order drawn at random, below them a row for each prompt with
    // its field. Rows the content does not fill are never shown.
    StageD(Program& program, const std::optional<SetStage>& content, const StageDLayout& layout);

    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label33;
    TEdit* Edit15; // the score field
    TLabel* Label34;
    TLabel* Label35;
    TButton* Button1;

    // The misspelled words, row by row.
    TLabel* Label15;
    TLabel* Label17;
    TLabel* Label12;
    TLabel* Label14;
    TLabel* Label4;
    TLabel* Label6;
    TLabel* Label8;
    TLabel* Label10;
    TLabel* Label16;
    TLabel* Label13;
    TLabel* Label3;
    TLabel* Label5; // "INIZIATIVEN" belongs to no field
    TLabel* Label7;
    TLabel* Label11;
    TLabel* Label9;

    // The answer fields with their prompts, left column then right column.
    TEdit* Edit1;
    TLabel* Label18;
    TLabel* Label19 = nullptr; // the text after field 1, where it has one
    TEdit* Edit2;
    TLabel* Label20;
    TEdit* Edit3;
    TLabel* Label21;
    TEdit* Edit4;
    TLabel* Label22;
    TEdit* Edit5;
    TLabel* Label24;
    TEdit* Edit6;
    TLabel* Label27;
    TEdit* Edit7;
    TLabel* Label28;
    TEdit* Edit8;
    TLabel* Label26;
    TEdit* Edit9;
    TLabel* Label25;
    TEdit* Edit10;
    TLabel* Label23;
    TEdit* Edit11;
    TLabel* Label32;
    TEdit* Edit12;
    TLabel* Label31;
    TEdit* Edit13;
    TLabel* Label30;
    TEdit* Edit14;
    TLabel* Label29;

    // Each field is judged whenever the focus leaves it for another widget
    // of this screen.
    void EditExit(const FieldAnswer& answer);
    void Button1Click();

    // What the road calls: the keyboard focus into field 1 as a pass
    // begins, and the fields blanked and unlocked for another pass with the
    // points shown.
    void focusFirstField();
    void restart();

    // Fields 1 to 14 in field order.
    std::array<TEdit*, 14> answerFields() const;

private:
    // What a field compares and what it then shows.
    struct FieldTexts {
        QString compared;
        QString writtenBack;
        bool keepsWrongAnswer = false;
    };

    void recordExit(const TEdit& field, const FieldAnswer& answer, bool right);
    void showScore();

    Program& program;
    std::vector<FieldTexts> texts; // field by field
    std::vector<SetItem> prompts; // the rows in play, for reading aloud
    // The row under way: the field with the focus, else the first still
    // open, else the first.
    std::size_t currentRow() const;
};
