// SPDX-License-Identifier: GPL-3.0-or-later
#include "BuiltIn.h"

#include "PageGeometry.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The practice question: five spellings of "Interesse" from the top of the
// page, each with what it answers.
struct PracticeOption {
    QStringView caption;
    // Belongs to the caption of the same row. The two part ways later: built() puts the captions
    // into the set and placedByHand() puts the answers into the layout, in the same order, so an
    // answer is found by its option's index.
    QStringView answer;
};

// The tables hold views of string literals, which live as long as the program, so nothing is
// copied until built() and placedByHand() turn them into strings.
constexpr QStringView PracticeQuestion = u"Welche Schreibweise ist richtig?";
// The right spelling stands first, as in the other tables. The letters and brackets are part of
// each caption and go into the set with it.
constexpr std::array<PracticeOption, 5> PracticeOptions {{
    {u"a) Interesse", u"sehr gut"},
    {u"b )Interese", u"schnell gesprochen. Lautverdopplung!"},
    {u"c) Interreße", u"leider nicht richtig"},
    {u"d) Intteresse", u"leider nicht richtig"},
    {u"e) Innteresse", u"Leider falsch"},
}};

struct Sentence {
    QStringView text; // the gap is marked by two to four dots
    // Carries whatever the gap leaves out, a comma and the space after it included: ", das" and
    // "das" are different answers, and so are "Dass" and "dass".
    QStringView right;
    std::array<QStringView, 3> wrong;
};

// The row's place is its question number less one. The dots must be the first run of two or more
// in the text, since gapIn() stops there; a single full stop before them does no harm.
constexpr std::array<Sentence, 15> Sentences {{
    {u"... jeder Schultag so langweilig verläuft, ist schrecklich.", u"Dass", {u"Das", u"dass", u"das"}},
    {u"... meinten wir beide jedenfalls.", u"Das", {u"Dass", u"das", u"dass"}},
    {u"Dieses Schicksal .... wollten wir mal korrigieren.", u", das", {u"das", u"dass", u", daß"}},
    {u"Wir sprachen uns mit Kilvan ab .. ist unser Kleinster.", u", das", {u"das", u", dass", u"dass"}},
    {u"Er war mit dem Gaunerstückchen .. wir vorhatten völlig einverstanden", u", das",
        {u"das", u", dass", u", daß"}},
    {u"Aber wie bekamen wir es hin .. die anderen nichts merkten?.", u", dass", {u", das", u"das", u"dass"}},
    {u"Wir warteten darauf ... alle auf den Hof gingen.", u", dass", {u", das", u"das", u"dass"}},
    {u"Kilvan sperrten wir in den Schrank. Ob ihm .. Atmen Probleme machen würde?!", u"das",
        {u", das", u"dass", u"daß"}},
    {u"Wir sollten eine Inhaltsangabe von einem Stück machen .. wir nicht gelesen hatten.", u", das",
        {u"das", u"dass", u", dass"}},
    {u"...Kilvan zu den Zuverlässigsten gehörte hatten wir total vergessen.", u"Dass",
        {u"Das", u"dass", u"das"}},
    {u"Da bemerkte Frau Morlitz schon .. er fehlte.", u", dass", {u"dass", u", das", u", daß"}},
    {u"Als Kilvan mitbekam .. sich draußen nichts regte, schob er einen Zettel durch den Türschlitz.",
        u", dass", {u"dass", u", das", u", daß"}},
    {u"Als Frau Morlitz .. als Erste bemerkte, musste sie lachen.", u"das", {u"dass", u", das", u", dass"}},
    {u"Sie fragte uns, wer .. gewesen sei.", u"das", {u"dass", u", das", u", dass"}},
    {u".. hatte uns gerade noch gefehlt!", u"Das", {u"Dass", u"das", u"dass"}},
}};

// Stage B: fourteen lines, each a text before the gap, the gap and a text
// after it, set by hand; texts that end in a space end in exactly one.
struct LineText {
    int left;
    QStringView caption;
};

struct LineGap {
    int left;
    int spaces; // the blank of the first pass
    // 13 in every line but the last, which has 12.
    int repeatSpaces; // the blank "weiter" leaves for a repeat
};

struct SentenceLine {
    // The lines stand 32 apart, from 48 to 464. The assertions below compare only the first two
    // with the page's geometry, so a change of pitch has to be carried through the other rows by
    // hand.
    int top;
    LineText before;
    LineGap gap;
    LineText after;
};

// Row i is completed by row i of Pairs: "Ich kann " and "gut Englisch." belong to "einigermaßen".
// Reordering one table without the other would give lines the wrong words.
constexpr std::array<SentenceLine, 14> Lines {{
    {48, {160, u"Ich kann "}, {248, 25, 13}, {384, u"gut Englisch."}},
    {80, {160, u"Sie "}, {208, 33, 13}, {384, u"ihn bereits kurz vor Weihnachten."}},
    {112, {160, u"Hat sie schon wieder ihren"}, {424, 59, 13}, {672, u"vergessen?"}},
    {144, {160, u"Das ist"}, {240, 61, 13}, {504, u"schon das vierte Mal."}},
    {176, {160, u"Sie hat wieder mal ein"}, {376, 61, 13}, {648, u"Kleid an."}},
    {208, {160, u"Rein "}, {248, 61, 13}, {512, u"gesehen, geht es ihr wieder gut."}},
    {240, {160, u"Du Frohnatur mit deinem"}, {408, 61, 13}, {680, u"!"}},
    {272, {160, u"Im"}, {272, 41, 13}, {488, u"liegt das Heil!"}},
    {304, {152, u"Das kommt noch dazu, ich kann ihn "}, {520, 41, 13}, {744, u"nicht leiden."}},
    {336, {160, u"Wir haben"}, {264, 61, 13}, {536, u"ihn aus der Gruppe auszuschließen."}},
    {368, {160, u"Wir finden das gar nicht"}, {408, 61, 13}, {688, u"!"}},
    {400, {160, u"Zudem haben wir"}, {328, 61, 13}, {568, u", dass es anders nicht geht."}},
    {432, {160, u"Wir haben uns Zeit gelassen, das war gar nicht "}, {624, 61, 13}, {832, u"!"}},
    {464, {160, u"Wir treffen uns nicht privat, das ist rein"}, {528, 61, 12}, {736, u"!"}},
}};

// Each line's pair of word tiles, the right one first, where the page has
// them: seven columns in two bands.
struct Tile {
    // There is no height here: placedByHand() gives all tiles Page::StageBTileHeight.
    int left;
    int top;
    int width;
    QStringView text;
};

struct TilePair {
    Tile right;
    Tile wrong;
};

// The order is that of Lines, not that of the places on the page. The right tile is the upper one
// in some pairs and the lower one in others: "Pass" is at 576, below "Paß" at 544.
constexpr std::array<TilePair, 14> Pairs {{
    {{40, 544, 105, u"einigermaßen"}, {40, 584, 113, u"einigermassen"}},
    {{176, 544, 113, u"verließ"}, {176, 576, 113, u"verlies"}},
    {{312, 576, 113, u"Pass"}, {312, 544, 113, u"Paß"}},
    {{448, 624, 113, u"gewiss"}, {448, 656, 113, u"gewiß"}},
    {{576, 656, 113, u"hinreißendes"}, {576, 624, 113, u"hinreisendes"}},
    {{312, 624, 113, u"äußerlich"}, {312, 656, 113, u"äuserlich"}},
    {{576, 576, 113, u"Optimismus"}, {576, 544, 113, u"Optimissmus"}},
    {{448, 544, 105, u"Pessimismus"}, {448, 576, 97, u"Pesimismus"}},
    {{856, 656, 105, u"außerdem"}, {856, 624, 105, u"auserdem"}},
    {{720, 544, 113, u"beschlossen"}, {720, 576, 113, u"beschloßen"}},
    {{720, 624, 113, u"gefühllos"}, {720, 656, 113, u"gefühlloß"}},
    {{176, 656, 113, u"festgestellt"}, {176, 624, 113, u"feßtgestellt"}},
    {{40, 624, 113, u"hastig"}, {40, 656, 113, u"hasstig"}},
    {{856, 544, 113, u"berufsmäßig"}, {856, 576, 113, u"berufsmäsig"}},
}};

// Stage C: the four forms of each word, the first the right one.
constexpr std::array<std::array<QStringView, 4>, 15> Words {{
    {u"Ökologie", u"Öckologie", u"Ökollogie", u"Ögologie"},
    {u"Kohlendioxyd", u"Kohlendyoxid", u"Kolendioxid", u"Kollendioxyd"},
    {u"Ökonomie", u"Ökonnomie", u"Ekonomie", u"Ökonommie"},
    {u"Atmosphäre", u"Atmosphere", u"Athmosphäre", u"Admosphäre"},
    {u"Ära", u"Era", u"Ärra", u"Ähra"},
    {u"Konzentration", u"Kontzentration", u"Konzentrazion", u"Konzenntration"},
    {u"Revolution", u"Revoluzion", u"Revolutzion", u"Reffolution"},
    {u"Konflikte", u"Konflickte", u"Konvlikte", u"Konfliekte"},
    {u"Trends", u"Trents", u"Tränts", u"Drends"},
    {u"Niveau", u"Nivo", u"Nifo", u"Nivveau"},
    {u"professionell", u"proffessionell", u"proffässionell", u"brofessionell"},
    {u" Akkord", u"Ackord", u"Akkort", u"Akhord"}, // the leading space is shown
    {u"Reserve", u"Reserfe", u"Resserve", u"Reßerve"},
    {u"provozieren", u"profozieren", u"provotzieren", u"brovotzieren"},
    {u"Kontakt", u"Kontackt", u"Konntakt", u"Konntackt"},
}};

// Stage D: fourteen prompts with a field each, left column then right
// column, and the word each wants. Field 1 writes back only after a right
// answer; field 4 writes back its word without the trailing space the
// others carry.
struct FieldRow {
    QPoint field;
    QPoint prompt;
    QStringView before;
    // Has no trailing space, unlike most of the texts written back. built() makes it the first
    // form, the right one, and questionText() returns it as it stands.
    QStringView compared; // the exact text that earns the point
    QStringView writtenBack; // what the field shows once it has been left
    // Has to be spelled as in List below. The assertions compare only the number of entries, so a
    // differing spelling would still compile.
    QStringView misspelled; // as the list at the top shows it
    // Set for the first row alone; it reaches the page through the layout, not through the set.
    bool keepsWrongAnswer = false;
    // Counts only where `after` has text; placedByHand() passes over it otherwise, so the default
    // (0, 0) never becomes a place.
    QPoint afterPlace = {};
    QStringView after = {};
};

// The first seven rows have their prompts at 64, the other seven at 568. Most fields stand beside
// their prompt, but some in the right column stand below it, as the field at 360 under the prompt
// at 336.
constexpr std::array<FieldRow, 14> FieldRows {{
    {{160, 296}, {64, 304}, u"Eine neue ", u"Ära", u"Ära ", u"ÄHRA", true, {288, 304},
        u"der Zusammenarbeit."},
    {{320, 328}, {64, 336}, u"Internationale Spannungen und ", u"Konflikte", u"Konflikte ", u"KONFLICKTE"},
    {{320, 368}, {64, 368}, u"Bezogenheit, Bedingtheit:", u"Relativität", u"Relativität ", u"RELADIVIDÄD"},
    {{320, 400}, {64, 400}, u"Vorstellung, Traumgebilde:", u"Fantasie", u"Fantasie", u"FANDASI"},
    {{320, 432}, {64, 432}, u"gewaltsamer Umsturz", u"Revolution", u"Revolution ", u"REFFOLLUTION"},
    {{360, 456}, {64, 464}, u"Zerstörung durch Wasser, Eis, Wind:", u"Erosion", u"Erosion ", u"EROTION"},
    {{320, 488}, {64, 496}, u"Wirklichkeit, Gegebenheit:", u"Realität", u"Realität ", u"REALIDÄD"},
    {{872, 296}, {568, 304}, u"Verhältnis Gewinn/eingesetztes Kapital:", u"Rentabilität", u"Rentabilität ",
        u"RENDABILLIDÄD"},
    {{568, 360}, {568, 336}, u"die .....von Kohlendioxid in der Atmosphäre", u"Konzentration",
        u"Konzentration ", u"KONTZÄNTRAZION"},
    {{720, 384}, {568, 392}, u"Gegend, Bereich", u"Region", u"Region ", u"RECKION"},
    {{832, 416}, {568, 424}, u"Geldanlage", u"Investition", u"Investition ", u"INFESTZION"},
    {{568, 480}, {568, 456}, u"Wirtschaftswissenschaft, sparsames Umgehen", u"Ökonomie", u"Ökonomie ",
        u"ÖCKONOMI"},
    {{568, 536}, {568, 512}, u"Beziehung der Lebewesen zu ihrer Umwelt", u"Ökologie", u"Ökologie ",
        u"ÖGOLOGI"},
    {{832, 568}, {568, 576}, u"Überlegung, Lehrmeinung:", u"Theorie", u"Theorie ", u"TEORI"},
}};

// The misspelled words at the top, row by row; "INIZIATIVEN" belongs to
// no field.
struct ListWord {
    QStringView word;
    QPoint place;
};

// Spelled out a second time in List, where it gets its place; both have to be changed together.
constexpr QStringView ExtraWord = u"INIZIATIVEN";
// Ordered as the words are read on the page, not as the fields are, so an index here says nothing
// about the row in FieldRows.
constexpr std::array<ListWord, 15> List {{
    {u"RELADIVIDÄD", {344, 112}},
    {u"REFFOLLUTION", {520, 112}},
    {u"INFESTZION", {40, 144}},
    {u"ÖCKONOMI", {160, 144}},
    {u"FANDASI", {272, 144}},
    {u"KONTZÄNTRAZION", {392, 144}},
    {u"ÄHRA", {608, 144}},
    {u"RECKION", {712, 144}},
    {u"RENDABILLIDÄD", {816, 144}},
    {u"ÖGOLOGI", {112, 168}},
    {u"TEORI", {240, 168}},
    {u"INIZIATIVEN", {328, 168}},
    {u"KONFLICKTE", {520, 168}},
    {u"EROTION", {656, 168}},
    {u"REALIDÄD", {776, 168}},
}};

// questionText() checks a question's number against the rule and then indexes the table without a
// further check. These equal counts are what keep that index inside the array.
static_assert(std::int32_t(Sentences.size()) == ruleOf(Stage::A).questions);
// Pairs is indexed with the line's number in built() and questionText(), so it must be exactly as
// long as Lines.
static_assert(std::int32_t(Lines.size()) == ruleOf(Stage::B).questions && Pairs.size() == Lines.size());
static_assert(std::int32_t(Words.size()) == ruleOf(Stage::C).questions);
static_assert(std::int32_t(FieldRows.size()) == ruleOf(Stage::D).questions);
// One word for each field and one more for ExtraWord.
static_assert(List.size() == FieldRows.size() + 1);
// The tables repeat some numbers that PageGeometry.h also has. These checks stop the build when
// one side moves alone, but they sample single rows and not the whole table.
static_assert(Lines[0].top == Page::StageBFirstLine && Lines[1].top - Lines[0].top == Page::StageBLinePitch);
static_assert(Lines[0].before.left == Page::StageBSentenceLeft);
static_assert(FieldRows[1].prompt.x() == Page::StageDPromptLeft);
static_assert(List[2].place == QPoint(Page::StageDListLeft, 144) && List[0].place.y() == Page::StageDListTop);

// The gap of a built-in sentence: its first run of two or more dots, as
// where it starts and how long it is.
std::pair<qsizetype, qsizetype> gapIn(QStringView text)
{
    // In "Dieses Schicksal .... wollten" the dots begin at 17, so the result is {17, 4}.
    for (qsizetype start = 0; start < text.size(); ++start) {
        qsizetype end = start;
        while (end < text.size() && text[end] == u'.')
            ++end;
        // A single dot is a full stop: in "Schrank. Ob ihm .. Atmen" the one after "Schrank" is
        // passed over and the two after "ihm" are the gap.
        if (end - start >= 2)
            return {start, end - start};
        // The character at `end` is no dot, or the text is over, so the loop's own step may skip
        // it. Where no dot was met, this changes nothing.
        start = end;
    }
    // Without a gap the whole text lies before it and nothing after it; questionText() recognises
    // this by the length 0.
    return {text.size(), 0};
}

// A template, as the callers pass arrays of three and of four views. The order is kept, which
// matters because the first form is the right one.
QStringList strings(auto views)
{
    QStringList list;
    for (QStringView view : views)
        list << view.toString();
    return list;
}

SetStage stageOf(Stage stage, std::vector<SetItem> items)
{
    // The pass mark comes from the rules and not from the tables here, so the built-in set cannot
    // drift from them.
    return {.items = std::move(items), .passMark = ruleOf(stage).passMark};
}

// Turns the tables into a set in which each item's first form is the right one. Coordinates and
// the texts written back are left to placedByHand(), which walks the same tables in the same
// order, so that entries match by index.
ExerciseSet built()
{
    ExerciseSet set {.title = u"Melvaro 2"_s, .gradeDivisor = GradeDivisor};
    SetItem practice {.before = PracticeQuestion.toString()};
    for (const PracticeOption& option : PracticeOptions)
        practice.forms << option.caption.toString();
    set.practice = practice;

    std::vector<SetItem> a;
    for (const Sentence& row : Sentences) {
        // The dots themselves are dropped, but the spaces around them stay: the third sentence
        // gives "Dieses Schicksal " before and " wollten wir mal korrigieren." after. Where the
        // dots open the sentence, as in "...Kilvan", the text before is empty.
        const auto [start, length] = gapIn(row.text);
        a.push_back({.before = row.text.left(start).toString(),
            .forms = QStringList {row.right.toString()} + strings(row.wrong),
            .after = row.text.mid(start + length).toString()});
    }
    // The stage's enum value is the index. Stages A to D are filled this way; the dictation gets
    // no entry here.
    set.stages[std::size_t(Stage::A)] = stageOf(Stage::A, std::move(a));

    std::vector<SetItem> b;
    // Goes by index because each item joins row i of two tables: the texts from Lines and the
    // words from Pairs.
    for (std::size_t i = 0; i < Lines.size(); ++i)
        b.push_back({.before = Lines[i].before.caption.toString(),
            .forms = {Pairs[i].right.text.toString(), Pairs[i].wrong.text.toString()},
            .after = Lines[i].after.caption.toString()});
    set.stages[std::size_t(Stage::B)] = stageOf(Stage::B, std::move(b));

    std::vector<SetItem> c;
    // The forms are taken as they stand, so " Akkord" keeps its leading space in the set.
    for (const auto& forms : Words)
        c.push_back({.forms = strings(forms)});
    set.stages[std::size_t(Stage::C)] = stageOf(Stage::C, std::move(c));

    std::vector<SetItem> d;
    // Here the second form is the misspelled word of the list at the top, not a choice offered
    // beside the right one in the table.
    for (const FieldRow& row : FieldRows)
        d.push_back({.before = row.before.toString(),
            .forms = {row.compared.toString(), row.misspelled.toString()},
            .after = row.after.toString()});
    set.stages[std::size_t(Stage::D)] = stageOf(Stage::D, std::move(d));
    // Must come after the assignment above, which creates the stage that the arrow reaches into.
    set.stages[std::size_t(Stage::D)]->extraWords.push_back({.word = ExtraWord.toString()});
    return set;
}

ExerciseLayout placedByHand()
{
    ExerciseLayout layout;
    for (const PracticeOption& option : PracticeOptions)
        layout.practice.answers << option.answer.toString();
    // The sentence goes in whole, with its dots, while the set holds it split at the gap.
    for (const Sentence& row : Sentences)
        layout.a.sentences << row.text.toString();
    for (const SentenceLine& line : Lines)
        layout.b.lines.push_back({.top = line.top,
            .beforeLeft = line.before.left,
            .gapLeft = line.gap.left,
            .gapSpaces = line.gap.spaces,
            .repeatSpaces = line.gap.repeatSpaces,
            .afterLeft = line.after.left});
    const auto place
        = [](const Tile& tile) { return QRect(tile.left, tile.top, tile.width, Page::StageBTileHeight); };
    for (const TilePair& pair : Pairs)
        layout.b.pairs.push_back({place(pair.right), place(pair.wrong)});
    for (const ListWord& word : List)
        layout.d.list.push_back({word.word.toString(), word.place});
    for (const FieldRow& row : FieldRows) {
        layout.d.rows.push_back({.field = {row.field, QSize(Page::StageDFieldWidth, Page::StageDFieldHeight)},
            .prompt = row.prompt,
            .writtenBack = row.writtenBack.toString(),
            .keepsWrongAnswer = row.keepsWrongAnswer});
        // Only the first row has text after its field, "der Zusammenarbeit."; the other rows'
        // place is left untouched.
        if (!row.after.isEmpty())
            layout.d.rows.back().after = row.afterPlace;
    }
    return layout;
}

}

const ExerciseSet& BuiltIn::exercise()
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference. The language makes this first initialisation happen once even if several threads
    // arrive together.
    static const ExerciseSet set = built();
    return set;
}

const ExerciseLayout& BuiltIn::layout()
{
    // Independent of the set: neither builder calls the other, so the two functions may be called
    // in any order.
    static const ExerciseLayout layout = placedByHand();
    return layout;
}

// Gives one question as a line of text with its right answer. Stages A and B show the answer in
// square brackets within the sentence; C and D give the word alone.
QString BuiltIn::questionText(Stage stage, std::int32_t question)
{
    // Questions count from 1. Zero, negative numbers and numbers beyond the stage's last give an
    // empty string, and this must be settled before the subtraction below makes an index of it.
    if (question < 1 || question > ruleOf(stage).questions)
        return {};
    const auto row = std::size_t(question - 1);
    switch (stage) {
    case Stage::A: {
        QString text = Sentences[row].text.toString();
        // The result is a pair of numbers and not a view, so it stays valid while replace()
        // changes the text. "wer .. gewesen sei." becomes "wer [das] gewesen sei."
        const auto [start, length] = gapIn(text);
        if (length > 0)
            text.replace(start, length, u"[%1]"_s.arg(Sentences[row].right));
        return text;
    }
    case Stage::B: {
        // The line's texts stand apart on the page; in a line of text a mark
        // that follows the gap ("!", ", dass") follows it without a space.
        const QString after = Lines[row].after.caption.trimmed().toString();
        // The test for an empty text comes first because front() needs at least one character.
        const bool mark = !after.isEmpty() && QStringView(u",.;:!?").contains(after.front());
        // Trimming the first text keeps "Ich kann " from bringing a second space: "Ich kann
        // [einigermaßen] gut Englisch." With a mark it reads "Zudem haben wir [festgestellt], dass
        // es anders nicht geht."
        return (Lines[row].before.caption.trimmed().toString() + u" ["_s + Pairs[row].right.text.toString()
            + (mark ? u"]"_s : u"] "_s) + after)
            .trimmed();
    }
    case Stage::C:
        // Trimmed for the sake of " Akkord", whose leading space is meant for the page only.
        return Words[row].front().trimmed().toString();
    case Stage::D:
        return FieldRows[row].compared.toString();
    // These tables hold no dictation, so it ends in the empty string below.
    case Stage::Dictation:
        break;
    }
    return {};
}
