// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <array>

class Program;

// Stage D: fifteen foreign words shown misspelled at the top, fourteen
// prompts with a field each. The pupil types the correct word and moves on
// with TAB; a field is judged each time the focus leaves it, then shows the
// correct form and is locked. The stage keeps no state of its own: the
// fields, their locks and the score field hold it.
class TForm9 : public Screen {
public:
    explicit TForm9(Program& program);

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
    // of this screen.
    void Edit1Exit();
    void Edit2Exit() { judge(2); }
    void Edit3Exit() { judge(3); }
    void Edit4Exit() { judge(4); }
    void Edit5Exit() { judge(5); }
    void Edit6Exit() { judge(6); }
    void Edit7Exit() { judge(7); }
    void Edit8Exit() { judge(8); }
    void Edit9Exit() { judge(9); }
    void Edit10Exit() { judge(10); }
    void Edit11Exit() { judge(11); }
    void Edit12Exit() { judge(12); }
    void Edit13Exit() { judge(13); }
    void Edit14Exit() { judge(14); }
    void Button1Click();

    // Fields 1 to 14 in field order.
    std::array<TEdit*, 14> answerFields() const;

private:
    // The exit rule of fields 2 to 14, by field number.
    void judge(int number);
    void showScore();

    Program& program;
};
