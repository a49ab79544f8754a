// SPDX-License-Identifier: GPL-3.0-or-later
#include "StageD.h"

#include "Program.h"
#include "exercises/SetWidths.h"
#include "exercises/TypedAnswer.h"
#include "session/Rules.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

struct FieldAnswer {
    TEdit* StageD::*field;
    void (StageD::*onExit)(const FieldAnswer&);
    QStringView compared; // the exact text that earns the point
    QStringView writtenBack; // what the field shows once it has been left
};

namespace {

constexpr auto Field1 = &StageD::Edit1Exit;
constexpr auto Others = &StageD::EditExit;

// Field 1 writes back only after a right answer; field 4 writes back its
// word without the trailing space the others carry.
constexpr std::array<FieldAnswer, 14> Answers {{
    {&StageD::Edit1, Field1, u"Ära", u"Ära "},
    {&StageD::Edit2, Others, u"Konflikte", u"Konflikte "},
    {&StageD::Edit3, Others, u"Relativität", u"Relativität "},
    {&StageD::Edit4, Others, u"Fantasie", u"Fantasie"},
    {&StageD::Edit5, Others, u"Revolution", u"Revolution "},
    {&StageD::Edit6, Others, u"Erosion", u"Erosion "},
    {&StageD::Edit7, Others, u"Realität", u"Realität "},
    {&StageD::Edit8, Others, u"Rentabilität", u"Rentabilität "},
    {&StageD::Edit9, Others, u"Konzentration", u"Konzentration "},
    {&StageD::Edit10, Others, u"Region", u"Region "},
    {&StageD::Edit11, Others, u"Investition", u"Investition "},
    {&StageD::Edit12, Others, u"Ökonomie", u"Ökonomie "},
    {&StageD::Edit13, Others, u"Ökologie", u"Ökologie "},
    {&StageD::Edit14, Others, u"Theorie", u"Theorie "},
}};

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

StageD::StageD(Program& program)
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

    const auto misspelled = [this](int left, int top, const QString& caption) {
        return addLabel({.left = left, .top = top, .caption = caption, .font = MisspelledFont});
    };
    Label15 = misspelled(344, 112, u"RELADIVIDÄD"_s);
    Label17 = misspelled(520, 112, u"REFFOLLUTION"_s);
    Label12 = misspelled(40, 144, u"INFESTZION"_s);
    Label14 = misspelled(160, 144, u"ÖCKONOMI"_s);
    Label4 = misspelled(272, 144, u"FANDASI"_s);
    Label6 = misspelled(392, 144, u"KONTZÄNTRAZION"_s);
    Label8 = misspelled(608, 144, u"ÄHRA"_s);
    Label10 = misspelled(712, 144, u"RECKION"_s);
    Label16 = misspelled(816, 144, u"RENDABILLIDÄD"_s);
    Label13 = misspelled(112, 168, u"ÖGOLOGI"_s);
    Label3 = misspelled(240, 168, u"TEORI"_s);
    Label5 = misspelled(328, 168, u"INIZIATIVEN"_s);
    Label7 = misspelled(520, 168, u"KONFLICKTE"_s);
    Label11 = misspelled(656, 168, u"EROTION"_s);
    Label9 = misspelled(776, 168, u"REALIDÄD"_s);

    const auto field = [this](int left, int top, int tabOrder) {
        return addEdit({.left = left,
            .top = top,
            .width = 113,
            .height = 24,
            .text = u" "_s,
            .font = {.height = -13, .bold = true},
            .tabOrder = tabOrder});
    };
    const auto prompt = [this](int left, int top, const QString& caption) {
        return addLabel({.left = left, .top = top, .caption = caption, .font = PromptFont});
    };
    Edit1 = field(160, 296, 0);
    Label18 = prompt(64, 304, u"Eine neue "_s);
    Label19 = prompt(288, 304, u"der Zusammenarbeit."_s);
    Edit2 = field(320, 328, 1);
    Label20 = prompt(64, 336, u"Internationale Spannungen und "_s);
    Edit3 = field(320, 368, 2);
    Label21 = prompt(64, 368, u"Bezogenheit, Bedingtheit:"_s);
    Edit4 = field(320, 400, 3);
    Label22 = prompt(64, 400, u"Vorstellung, Traumgebilde:"_s);
    Edit5 = field(320, 432, 4);
    Label24 = prompt(64, 432, u"gewaltsamer Umsturz"_s);
    Edit6 = field(360, 456, 5);
    Label27 = prompt(64, 464, u"Zerstörung durch Wasser, Eis, Wind:"_s);
    Edit7 = field(320, 488, 6);
    Label28 = prompt(64, 496, u"Wirklichkeit, Gegebenheit:"_s);
    Edit8 = field(872, 296, 7);
    Label26 = prompt(568, 304, u"Verhältnis Gewinn/eingesetztes Kapital:"_s);
    Edit9 = field(568, 360, 8);
    Label25 = prompt(568, 336, u"die .....von Kohlendioxid in der Atmosphäre"_s);
    Edit10 = field(720, 384, 9);
    Label23 = prompt(568, 392, u"Gegend, Bereich"_s);
    Edit11 = field(832, 416, 10);
    Label32 = prompt(568, 424, u"Geldanlage"_s);
    Edit12 = field(568, 480, 11);
    Label31 = prompt(568, 456, u"Wirtschaftswissenschaft, sparsames Umgehen"_s);
    Edit13 = field(568, 536, 12);
    Label30 = prompt(568, 512, u"Beziehung der Lebewesen zu ihrer Umwelt"_s);
    Edit14 = field(832, 568, 13);
    Label29 = prompt(568, 576, u"Überlegung, Lehrmeinung:"_s);

    nameField(*Edit15, *Label33);
    // Each answer field is named by the text that stands before it.
    const std::array<std::pair<TEdit*, TLabel*>, 14> prompted {
        {{Edit1, Label18}, {Edit2, Label20}, {Edit3, Label21}, {Edit4, Label22}, {Edit5, Label24},
            {Edit6, Label27}, {Edit7, Label28}, {Edit8, Label26}, {Edit9, Label25}, {Edit10, Label23},
            {Edit11, Label32}, {Edit12, Label31}, {Edit13, Label30}, {Edit14, Label29}}};
    for (const auto& [field, label] : prompted) {
        nameField(*field, *label);
        describeField(*field, u"Wer das Feld verlässt, gibt die Antwort ab."_s);
    }
    std::ranges::transform(prompted, prompts.begin(), [](const auto& row) { return row.second; });
    listWords = {Label15, Label17, Label12, Label14, Label4, Label6, Label8, Label10, Label16, Label13,
        Label3, Label5, Label7, Label11, Label9};
    for (const FieldAnswer& answer : Answers)
        texts.push_back({answer.compared.toString(), answer.writtenBack.toString()});

    for (const FieldAnswer& answer : Answers)
        (this->*answer.field)->OnExit = [this, &answer] { (this->*answer.onExit)(answer); };
    Button1->OnClick = [this] { Button1Click(); };
}

void StageD::play(const SetStage& part)
{
    QStringList words;
    for (const SetItem& item : part.items)
        words << item.forms[1];
    for (const ExtraWord& extra : part.extraWords)
        words << extra.word;
    QStringList drawn = words;
    for (qsizetype i = drawn.size() - 1; i > 0; --i)
        drawn.swapItemsAt(i, program.session.random.RandomBelow(std::int32_t(i) + 1));
    // The checker measured the list in the file's order; another order may
    // wrap into more rows than there are.
    std::vector<QPoint> places = SetLayout::stageDList(drawn);
    if (places.empty()) {
        drawn = words;
        places = SetLayout::stageDList(drawn);
    }
    while (listWords.size() < places.size())
        listWords.push_back(addLabel({.font = MisspelledFont}));
    for (std::size_t i = 0; i < listWords.size(); ++i) {
        TLabel* label = listWords[i];
        const bool shown = i < places.size();
        label->setVisible(shown);
        if (!shown)
            continue;
        label->setCaption(drawn[qsizetype(i)]);
        label->setDesignGeometry({places[i], label->designGeometry().size()});
    }

    Label19->setVisible(false); // the built-in first row's text after its field
    const auto rows = std::int32_t(part.items.size());
    const std::array<TEdit*, 14> fields = answerFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool inPlay = std::int32_t(i) < rows;
        fields[i]->setVisible(inPlay);
        prompts[i]->setVisible(inPlay);
        if (!inPlay)
            continue;
        const SetItem& item = part.items[i];
        const SetLayout::FieldRow row = SetLayout::stageDRow(item, std::int32_t(i), rows);
        texts[i] = {item.right(), item.right() + u' '};
        fields[i]->setDesignGeometry(row.field);
        prompts[i]->setCaption(item.before);
        prompts[i]->setDesignGeometry({row.prompt, prompts[i]->designGeometry().size()});
        if (!item.after.isEmpty())
            addLabel(
                {.left = row.afterLeft, .top = row.prompt.y(), .caption = item.after, .font = PromptFont});
    }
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

// Field 1 keeps a wrong answer as typed; only a right one is rewritten.
void StageD::Edit1Exit(const FieldAnswer& answer)
{
    TEdit& field = *(this->*answer.field);
    const FieldTexts& row = texts[std::size_t(fieldNumber(answer) - 1)];
    const bool right = earnsPoint(field, row.compared);
    recordExit(field, answer, right);
    if (right) {
        field.setText(row.writtenBack);
        ++program.session.Score;
    }
    field.setReadOnly(true);
    showScore();
}

// Whatever was typed, the field then shows the correct form and is locked.
void StageD::EditExit(const FieldAnswer& answer)
{
    TEdit& field = *(this->*answer.field);
    const FieldTexts& row = texts[std::size_t(fieldNumber(answer) - 1)];
    const bool right = earnsPoint(field, row.compared);
    recordExit(field, answer, right);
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

QString StageD::questionText(std::int32_t question)
{
    return Answers.at(std::size_t(question - 1)).compared.toString();
}
