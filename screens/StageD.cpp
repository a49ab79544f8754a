// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageD.h"

#include "Program.h"
#include "exercises/BuiltIn.h"
#include "exercises/ReadAloud.h"
#include "exercises/TypedAnswer.h"
#include "session/Rules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

struct FieldAnswer {
    TEdit* StageD::*field;
    TLabel* StageD::*prompt;
};

namespace {

// Fields 1 to 14 with the text that stands before each, left column then
// right column.
constexpr std::array<FieldAnswer, 14> Answers {{
    {&StageD::Edit1, &StageD::Label18},
    {&StageD::Edit2, &StageD::Label20},
    {&StageD::Edit3, &StageD::Label21},
    {&StageD::Edit4, &StageD::Label22},
    {&StageD::Edit5, &StageD::Label24},
    {&StageD::Edit6, &StageD::Label27},
    {&StageD::Edit7, &StageD::Label28},
    {&StageD::Edit8, &StageD::Label26},
    {&StageD::Edit9, &StageD::Label25},
    {&StageD::Edit10, &StageD::Label23},
    {&StageD::Edit11, &StageD::Label32},
    {&StageD::Edit12, &StageD::Label31},
    {&StageD::Edit13, &StageD::Label30},
    {&StageD::Edit14, &StageD::Label29},
}};

// The misspelled words' labels, row by row as the built-in page has them.
constexpr std::array<TLabel * StageD::*, 15> ListLabels {&StageD::Label15, &StageD::Label17, &StageD::Label12,
    &StageD::Label14, &StageD::Label4, &StageD::Label6, &StageD::Label8, &StageD::Label10, &StageD::Label16,
    &StageD::Label13, &StageD::Label3, &StageD::Label5, &StageD::Label7, &StageD::Label11, &StageD::Label9};

static_assert(std::int32_t(Answers.size()) == ruleOf(Stage::D).questions);

// The question a row answers: its field's number, 1 to 14.
std::int32_t fieldNumber(const FieldAnswer& answer)
{
    return std::int32_t(&answer - Answers.data()) + 1;
}

// A locked field has been judged in this pass already and earns nothing
// more: every written-back text is its compared word once the spaces at its
// ends are dropped, so without this TAB through the fields again would count
// each on every round.
bool earnsPoint(const TEdit& field, const QString& compared)
{
    return !field.isReadOnly() && isRightAnswer(field.text(), compared);
}

const FontSpec MisspelledFont {.height = -16, .bold = true, .colour = clFuchsia};
const FontSpec PromptFont {.face = u"Arial"_s, .height = -16, .bold = true};

}

StageD::StageD(Program& program, const std::optional<SetStage>& content, const StageDLayout& layout)
    : Screen(program.desk, {.background = 8454143})
    , program(program)
{
    const FontSpec heading {.face = u"Arial"_s, .height = -16, .colour = clRed};
    const FontSpec hint {.face = u"Arial"_s, .height = -19, .bold = true, .colour = clRed};
    Label1 = addLabel({.left = 184,
        .top = 56,
        .caption = u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter --- aber richtig !!!"_s,
        .font = heading});
    Label2 = addLabel(
        {.left = 376, .top = 88, .caption = u"Hier sind sie falsch geschrieben!"_s, .font = heading});
    Label33 = addLabel({.left = 32, .top = 48, .caption = u"Punkte:"_s});
    Edit15 = addEdit({.left = 72, .top = 40, .width = 73, .height = 21, .text = u" "_s, .tabOrder = 14});
    Label34 = addLabel(
        {.left = 320, .top = 248, .caption = u"Zum nächsten Satz mit der TAB Taste!"_s, .font = hint});
    Label35 = addLabel({.left = 208,
        .top = 632,
        .caption = u"wenn du fertig bist, musst du nochmals die TAB Taste drücken!"_s,
        .font = hint});
    Button1 = addButton({.left = 464,
        .top = 672,
        .width = 137,
        .height = 41,
        .caption = u"weiter........."_s,
        .tabOrder = 15});

    // The list: the page's own labels first, more where a set needs them;
    // those the list does not fill are never shown.
    for (std::size_t i = 0; i < std::max(ListLabels.size(), layout.list.size()); ++i) {
        const bool shown = i < layout.list.size();
        TLabel* label = addLabel({.left = shown ? layout.list[i].place.x() : 0,
            .top = shown ? layout.list[i].place.y() : 0,
            .caption = shown ? layout.list[i].word : QString(),
            .font = MisspelledFont,
            .visible = shown});
        if (i < ListLabels.size())
            this->*ListLabels[i] = label;
    }

    // Each row: its field, the text before it and the text after it, where
    // the row has one.
    const std::size_t rows
        = content ? std::min({content->items.size(), layout.rows.size(), Answers.size()}) : 0;
    const StageDLayout& builtIn = BuiltIn::layout().d;
    for (std::size_t i = 0; i < Answers.size(); ++i) {
        const bool inPlay = i < rows;
        const StageDLayout::Row& row = inPlay ? layout.rows[i] : builtIn.rows[i];
        const SetItem* item = inPlay ? &content->items[i] : nullptr;
        TEdit* field = addEdit({.left = row.field.left(),
            .top = row.field.top(),
            .width = row.field.width(),
            .height = row.field.height(),
            .text = u" "_s,
            .font = {.height = -13, .bold = true},
            .tabOrder = int(i),
            .visible = inPlay});
        this->*Answers[i].field = field;
        this->*Answers[i].prompt = addLabel({.left = row.prompt.x(),
            .top = row.prompt.y(),
            .caption = item ? item->before : QString(),
            .font = PromptFont,
            .visible = inPlay});
        if (inPlay && row.after) {
            TLabel* after = addLabel(
                {.left = row.after->x(), .top = row.after->y(), .caption = item->after, .font = PromptFont});
            if (i == 0)
                Label19 = after;
        }
        if (inPlay) {
            texts.push_back({item->right(), row.writtenBack, row.keepsWrongAnswer});
            prompts.push_back(*item);
        } else
            texts.push_back({});
    }

    nameField(*Edit15, *Label33);
    // Each answer field is named by the text that stands before it.
    for (const FieldAnswer& answer : Answers) {
        nameField(*(this->*answer.field), *(this->*answer.prompt));
        describeField(*(this->*answer.field), u"Wer das Feld verlässt, gibt die Antwort ab."_s);
    }

    for (const FieldAnswer& answer : Answers)
        (this->*answer.field)->OnExit = [this, &answer] { EditExit(answer); };
    Button1->OnClick = [this] { Button1Click(); };
    SpokenText = [this] {
        return prompts.empty() ? ReadAloud::page({Label1->caption()})
                               : ReadAloud::stageD(Label1->caption(), prompts[currentRow()]);
    };
}

std::size_t StageD::currentRow() const
{
    const std::array<TEdit*, 14> fields = answerFields();
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        if (fields[i]->hasFocus())
            return i;
    }
    for (std::size_t i = 0; i < prompts.size(); ++i) {
        if (!fields[i]->isReadOnly())
            return i;
    }
    return 0;
}

std::array<TEdit*, 14> StageD::answerFields() const
{
    std::array<TEdit*, 14> fields {};
    std::ranges::transform(
        Answers, fields.begin(), [this](const FieldAnswer& answer) { return this->*answer.field; });
    return fields;
}

// A field is answered when the focus leaves it unlocked; a locked one has
// been answered in this pass already.
void StageD::recordExit(const TEdit& field, const FieldAnswer& answer, bool right)
{
    if (!field.isReadOnly())
        program.session.recordAnswer(Stage::D, fieldNumber(answer), typedAnswer(field.text()), right);
}

// The field then shows the correct form and is locked, whatever was typed;
// a field that keeps a wrong answer as typed (the built-in field 1) is
// rewritten only after a right one.
void StageD::EditExit(const FieldAnswer& answer)
{
    TEdit& field = *(this->*answer.field);
    const FieldTexts& row = texts[std::size_t(fieldNumber(answer) - 1)];
    const bool right = earnsPoint(field, row.compared);
    recordExit(field, answer, right);
    if (row.keepsWrongAnswer) {
        if (right) {
            field.setText(row.writtenBack);
            ++program.session.Score;
        }
        field.setReadOnly(true);
        showScore();
        return;
    }
    if (right)
        ++program.session.Score;
    showScore();
    field.setText(row.writtenBack);
    field.setReadOnly(true);
}

void StageD::focusFirstField()
{
    program.desk.FocusField(*Edit1);
}

void StageD::restart()
{
    for (TEdit* field : answerFields())
        field->setText(u"  "_s);
    // Setting the text has left field 1 with nothing selected; select its
    // blank as TAB selects that of every other field, so that typing
    // replaces it.
    Edit1->selectAll();
    showScore();
    for (TEdit* field : answerFields())
        field->setReadOnly(false);
}

// Edit15 is the score field.
void StageD::showScore()
{
    Edit15->setText(IntToStr(program.session.Score));
}

void StageD::Button1Click()
{
    program.desk.ShowScreen(program.checkpoint(Stage::D));
    program.desk.CloseScreen(*this);
}
