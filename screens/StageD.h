// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <QStringList>
#include <array>
#include <vector>

class Program;
struct SetStage;

struct FieldAnswer;

// Stage D: fifteen foreign words shown misspelled at the top, fourteen
// prompts with a field each. The pupil types the correct word and moves on
// with TAB; a field is judged each time the focus leaves it, then shows the
// correct form and is locked. The stage keeps no state of its own: the
// fields, their locks and the score field hold it.
class StageD : public Screen {
public:
    // The question as a teacher's overview names it: its text with the
    // right answer, from the screen's own table.
    static QString questionText(std::int32_t question);

    explicit StageD(Program& program);
    // A set's prompts and words instead of the built-in ones, laid out by
    // rule: the misspelled words in rows at the top in an order drawn at
    // random, below them a row for each prompt with its field.
    void play(const SetStage& part);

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
    TLabel* Label19;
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
    // of this screen: field 1 by its own rule, fields 2 to 14 by one rule.
    void Edit1Exit(const FieldAnswer& answer);
    void EditExit(const FieldAnswer& answer);
    void Button1Click();

    // What the checkpoints call: the keyboard focus into field 1, and the
    // fields blanked and unlocked for another pass with the points shown.
    void focusFirstField();
    void restart();

    // Fields 1 to 14 in field order.
    std::array<TEdit*, 14> answerFields() const;

private:
    // What a field compares and what it then shows.
    struct FieldTexts {
        QString compared;
        QString writtenBack;
    };

    void recordExit(const TEdit& field, const FieldAnswer& answer, bool right);
    void showScore();

    Program& program;
    std::vector<FieldTexts> texts; // field by field
    // The misspelled words (more where a set needs them), and the prompt
    // before each field.
    std::vector<TLabel*> listWords;
    std::array<TLabel*, 14> prompts {};
};
