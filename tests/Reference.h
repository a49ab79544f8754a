// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests expect, typed from the layout and content tables as
// written, never taken from the screens' own tables, so that a row typed
// wrong in a screen shows up against these. Every suite that needs a row
// reads it here; none keeps a copy of its own.
#pragma once

#include "screens/StageB.h"
#include "screens/StageD.h"

#include <algorithm>
#include <array>

namespace reference {

// Stage B's sentence lines: the text before the gap, the gap (a run of
// spaces, 4 px each as drawn), the text after it, all at one top.
struct StageBText {
    TLabel* StageB::*label;
    int left;
    int width;
    const char16_t* caption;
};

struct StageBLine {
    int top;
    StageBText before;
    TLabel* StageB::*gap;
    int gapLeft;
    int spaces;
    StageBText after;
};

inline constexpr int StageBTextHeight = 24;
inline constexpr int StageBGapHeight = 19;
// Gap 9 is set in a regular face, one pixel lower.
inline constexpr int StageBRegularGapHeight = 18;
inline constexpr int PixelsPerSpace = 4;

inline constexpr std::array<StageBLine, 14> StageBLines {{
    {48, {&StageB::Label2, 160, 84, u"Ich kann "}, &StageB::Label29, 248, 25,
        {&StageB::Label1, 384, 118, u"gut Englisch."}},
    {80, {&StageB::Label3, 160, 37, u"Sie "}, &StageB::Label30, 208, 33,
        {&StageB::Label4, 384, 311, u"ihn bereits kurz vor Weihnachten."}},
    {112, {&StageB::Label5, 160, 248, u"Hat sie schon wieder ihren"}, &StageB::Label32, 424, 59,
        {&StageB::Label6, 672, 110, u"vergessen?"}},
    {144, {&StageB::Label7, 160, 66, u"Das ist"}, &StageB::Label33, 240, 61,
        {&StageB::Label8, 504, 200, u"schon das vierte Mal."}},
    {176, {&StageB::Label9, 160, 206, u"Sie hat wieder mal ein"}, &StageB::Label34, 376, 61,
        {&StageB::Label10, 648, 81, u"Kleid an."}},
    {208, {&StageB::Label11, 160, 49, u"Rein "}, &StageB::Label35, 248, 61,
        {&StageB::Label12, 512, 298, u"gesehen, geht es ihr wieder gut."}},
    {240, {&StageB::Label13, 160, 228, u"Du Frohnatur mit deinem"}, &StageB::Label36, 408, 61,
        {&StageB::Label14, 680, 6, u"!"}},
    {272, {&StageB::Label15, 160, 22, u"Im"}, &StageB::Label45, 272, 41,
        {&StageB::Label16, 488, 125, u"liegt das Heil!"}},
    {304, {&StageB::Label17, 152, 332, u"Das kommt noch dazu, ich kann ihn "}, &StageB::Label46, 520, 41,
        {&StageB::Label18, 744, 111, u"nicht leiden."}},
    {336, {&StageB::Label19, 160, 96, u"Wir haben"}, &StageB::Label39, 264, 61,
        {&StageB::Label20, 536, 333, u"ihn aus der Gruppe auszuschließen."}},
    {368, {&StageB::Label21, 160, 221, u"Wir finden das gar nicht"}, &StageB::Label40, 408, 61,
        {&StageB::Label22, 688, 6, u"!"}},
    {400, {&StageB::Label23, 160, 159, u"Zudem haben wir"}, &StageB::Label41, 328, 61,
        {&StageB::Label24, 568, 258, u", dass es anders nicht geht."}},
    {432, {&StageB::Label25, 160, 445, u"Wir haben uns Zeit gelassen, das war gar nicht "}, &StageB::Label42,
        624, 61, {&StageB::Label26, 832, 6, u"!"}},
    {464, {&StageB::Label27, 160, 361, u"Wir treffen uns nicht privat, das ist rein"}, &StageB::Label43, 528,
        61, {&StageB::Label28, 736, 6, u"!"}},
}};

// Stage B's gap answers, gap 1 to 14: the tile that counts as right and the
// one that counts as wrong.
struct StageBGap {
    TLabel* StageB::*gap;
    TEdit* StageB::*right;
    const char16_t* rightWord;
    TEdit* StageB::*wrong;
    const char16_t* wrongWord;
};

inline constexpr std::array<StageBGap, 14> StageBGaps {{
    {&StageB::Label29, &StageB::Edit1, u"einigermaßen", &StageB::Edit2, u"einigermassen"},
    {&StageB::Label30, &StageB::Edit3, u"verließ", &StageB::Edit4, u"verlies"},
    {&StageB::Label32, &StageB::Edit5, u"Pass", &StageB::Edit6, u"Paß"},
    {&StageB::Label33, &StageB::Edit8, u"gewiss", &StageB::Edit9, u"gewiß"},
    {&StageB::Label34, &StageB::Edit10, u"hinreißendes", &StageB::Edit11, u"hinreisendes"},
    {&StageB::Label35, &StageB::Edit12, u"äußerlich", &StageB::Edit13, u"äuserlich"},
    {&StageB::Label36, &StageB::Edit14, u"Optimismus", &StageB::Edit15, u"Optimissmus"},
    {&StageB::Label45, &StageB::Edit32, u"Pessimismus", &StageB::Edit33, u"Pesimismus"},
    {&StageB::Label46, &StageB::Edit30, u"außerdem", &StageB::Edit31, u"auserdem"},
    {&StageB::Label39, &StageB::Edit18, u"beschlossen", &StageB::Edit19, u"beschloßen"},
    {&StageB::Label40, &StageB::Edit20, u"gefühllos", &StageB::Edit21, u"gefühlloß"},
    {&StageB::Label41, &StageB::Edit22, u"festgestellt", &StageB::Edit23, u"feßtgestellt"},
    {&StageB::Label42, &StageB::Edit24, u"hastig", &StageB::Edit25, u"hasstig"},
    {&StageB::Label43, &StageB::Edit26, u"berufsmäßig", &StageB::Edit27, u"berufsmäsig"},
}};

// Stage B's 28 tiles: where each lies, its word, the pointer over it and
// the pointer while it is dragged over a gap.
struct StageBTile {
    TEdit* StageB::*tile;
    const char16_t* name;
    int left;
    int top;
    int width;
    const char16_t* text;
    TCursor cursor;
    TCursor dragCursor;
};

inline constexpr int StageBTileHeight = 26;

namespace cursors {
inline constexpr TCursor Hand = TCursor::crHandPoint;
inline constexpr TCursor Drag = TCursor::crDrag;
inline constexpr TCursor Plain = TCursor::crDefault;
}

inline constexpr std::array<StageBTile, 28> StageBTiles {{
    {&StageB::Edit1, u"Edit1", 40, 544, 105, u"einigermaßen", cursors::Hand, cursors::Hand},
    {&StageB::Edit2, u"Edit2", 40, 584, 113, u"einigermassen", cursors::Hand, cursors::Hand},
    {&StageB::Edit3, u"Edit3", 176, 544, 113, u"verließ", cursors::Hand, cursors::Hand},
    {&StageB::Edit4, u"Edit4", 176, 576, 113, u"verlies", cursors::Hand, cursors::Hand},
    {&StageB::Edit5, u"Edit5", 312, 576, 113, u"Pass", cursors::Hand, cursors::Drag},
    {&StageB::Edit6, u"Edit6", 312, 544, 113, u"Paß", cursors::Hand, cursors::Drag},
    {&StageB::Edit8, u"Edit8", 448, 624, 113, u"gewiss", cursors::Hand, cursors::Drag},
    {&StageB::Edit9, u"Edit9", 448, 656, 113, u"gewiß", cursors::Hand, cursors::Drag},
    {&StageB::Edit10, u"Edit10", 576, 656, 113, u"hinreißendes", cursors::Hand, cursors::Drag},
    {&StageB::Edit11, u"Edit11", 576, 624, 113, u"hinreisendes", cursors::Hand, cursors::Drag},
    {&StageB::Edit12, u"Edit12", 312, 624, 113, u"äußerlich", cursors::Hand, cursors::Drag},
    {&StageB::Edit13, u"Edit13", 312, 656, 113, u"äuserlich", cursors::Hand, cursors::Drag},
    {&StageB::Edit14, u"Edit14", 576, 576, 113, u"Optimismus", cursors::Plain, cursors::Drag},
    {&StageB::Edit15, u"Edit15", 576, 544, 113, u"Optimissmus", cursors::Plain, cursors::Drag},
    {&StageB::Edit18, u"Edit18", 720, 544, 113, u"beschlossen", cursors::Drag, cursors::Drag},
    {&StageB::Edit19, u"Edit19", 720, 576, 113, u"beschloßen", cursors::Drag, cursors::Drag},
    {&StageB::Edit20, u"Edit20", 720, 624, 113, u"gefühllos", cursors::Drag, cursors::Drag},
    {&StageB::Edit21, u"Edit21", 720, 656, 113, u"gefühlloß", cursors::Drag, cursors::Drag},
    {&StageB::Edit22, u"Edit22", 176, 656, 113, u"festgestellt", cursors::Drag, cursors::Drag},
    {&StageB::Edit23, u"Edit23", 176, 624, 113, u"feßtgestellt", cursors::Drag, cursors::Drag},
    {&StageB::Edit24, u"Edit24", 40, 624, 113, u"hastig", cursors::Drag, cursors::Drag},
    {&StageB::Edit25, u"Edit25", 40, 656, 113, u"hasstig", cursors::Drag, cursors::Drag},
    {&StageB::Edit26, u"Edit26", 856, 544, 113, u"berufsmäßig", cursors::Drag, cursors::Drag},
    {&StageB::Edit27, u"Edit27", 856, 576, 113, u"berufsmäsig", cursors::Drag, cursors::Drag},
    {&StageB::Edit30, u"Edit30", 856, 656, 105, u"außerdem", cursors::Plain, cursors::Drag},
    {&StageB::Edit31, u"Edit31", 856, 624, 105, u"auserdem", cursors::Plain, cursors::Drag},
    {&StageB::Edit32, u"Edit32", 448, 544, 105, u"Pessimismus", cursors::Plain, cursors::Drag},
    {&StageB::Edit33, u"Edit33", 448, 576, 97, u"Pesimismus", cursors::Plain, cursors::Drag},
}};

// Stage D's fields 1 to 14: the word a field compares its text with, and
// what the field shows once it has been left with that word.
struct StageDField {
    TEdit* StageD::*field;
    const char16_t* compared;
    const char16_t* writtenBack;
};

inline constexpr std::array<StageDField, 14> StageDFields {{
    {&StageD::Edit1, u"Ära", u"Ära "},
    {&StageD::Edit2, u"Konflikte", u"Konflikte "},
    {&StageD::Edit3, u"Relativität", u"Relativität "},
    {&StageD::Edit4, u"Fantasie", u"Fantasie"},
    {&StageD::Edit5, u"Revolution", u"Revolution "},
    {&StageD::Edit6, u"Erosion", u"Erosion "},
    {&StageD::Edit7, u"Realität", u"Realität "},
    {&StageD::Edit8, u"Rentabilität", u"Rentabilität "},
    {&StageD::Edit9, u"Konzentration", u"Konzentration "},
    {&StageD::Edit10, u"Region", u"Region "},
    {&StageD::Edit11, u"Investition", u"Investition "},
    {&StageD::Edit12, u"Ökonomie", u"Ökonomie "},
    {&StageD::Edit13, u"Ökologie", u"Ökologie "},
    {&StageD::Edit14, u"Theorie", u"Theorie "},
}};

// The one tolerance on a design width. A text drawn in a substitute face
// may stray 3 % either way, at least a pixel; a text of capitals may fall
// short by `narrowerBy` per cent more, since Tahoma's capitals are narrower
// than those of the bitmap face's bold strike.
constexpr bool fitsDesignWidth(int measured, int design, int narrowerBy = 0)
{
    const int allowed = std::max(1, (design * 3 + 50) / 100);
    return measured <= design + allowed && measured >= design - allowed - design * narrowerBy / 100;
}

// Stage D's misspelled words, all capitals.
inline constexpr int CapitalsNarrowerBy = 12;

// Every label whose layout gives its width, by the number of its screen
// (1 to 13), except Stage B's sentence texts (StageBLines); widths the
// layouts leave to the text are the bitmap face's glyph widths summed.
struct DesignWidth {
    int screen;
    const char16_t* caption;
    int width;
    int narrowerBy = 0;
};

inline constexpr DesignWidth DesignWidths[] = {
    {2, u"Bei Auswahlantworten ist immer nur eine Lösung richtig", 590},
    {2, u"Bei einigen Aufgaben musst du anklicken", 439},
    {2, u"An der angezeigten Punktzahl erkennst du, ob die Antwort richtig ist oder falsch", 839},
    {3, u"Zuerst eine Testfrage:", 258},
    {3, u"Welche Schreibweise ist richtig?", 247},
    {3, u"b )Interese", 89},
    {3, u"c) Interreße", 96},
    {3, u"e) Innteresse", 108},
    {3, u"d) Intteresse", 104},
    {4, u"bisher erreichte Punktzahl:", 125},
    {5, u"Nun mal sehen, ob du gut getanzt hast .....", 403},
    {5, u".. oder den Durchgang nochmals machen musst ....", 481},
    {6, u"Ziehe die richtigen Wörter in die Lücken!", 473},
    {6, u"Punkte", 34},
    {7, u"Die zweite Stufe ist geschafft", 245},
    {7, u"Jetzt aber schnell weiter, bevor er zuschlägt .....", 396},
    {7, u"Nochmals oder geht es weiter?", 218},
    {9, u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter --- aber richtig !!!", 576},
    {9, u"Hier sind sie falsch geschrieben!", 226},
    {9, u"Punkte:", 37},
    {9, u"Zum nächsten Satz mit der TAB Taste!", 352},
    {9, u"wenn du fertig bist, musst du nochmals die TAB Taste drücken!", 585},
    {9, u"RELADIVIDÄD", 123, CapitalsNarrowerBy},
    {9, u"REFFOLLUTION", 135, CapitalsNarrowerBy},
    {9, u"INFESTZION", 106, CapitalsNarrowerBy},
    {9, u"ÖCKONOMI", 95, CapitalsNarrowerBy},
    {9, u"FANDASI", 79, CapitalsNarrowerBy},
    {9, u"KONTZÄNTRAZION", 159, CapitalsNarrowerBy},
    {9, u"ÄHRA", 51, CapitalsNarrowerBy},
    {9, u"RECKION", 80, CapitalsNarrowerBy},
    {9, u"RENDABILLIDÄD", 145, CapitalsNarrowerBy},
    {9, u"ÖGOLOGI", 84, CapitalsNarrowerBy},
    {9, u"TEORI", 55, CapitalsNarrowerBy},
    {9, u"INIZIATIVEN", 106, CapitalsNarrowerBy},
    {9, u"KONFLICKTE", 109, CapitalsNarrowerBy},
    {9, u"EROTION", 80, CapitalsNarrowerBy},
    {9, u"REALIDÄD", 92, CapitalsNarrowerBy},
    {9, u"Eine neue ", 80},
    {9, u"der Zusammenarbeit.", 160},
    {9, u"Internationale Spannungen und ", 245},
    {9, u"Bezogenheit, Bedingtheit:", 199},
    {9, u"Vorstellung, Traumgebilde:", 207},
    {9, u"gewaltsamer Umsturz", 166},
    {9, u"Zerstörung durch Wasser, Eis, Wind:", 279},
    {9, u"Wirklichkeit, Gegebenheit:", 199},
    {9, u"Verhältnis Gewinn/eingesetztes Kapital:", 303},
    {9, u"die .....von Kohlendioxid in der Atmosphäre", 326},
    {9, u"Gegend, Bereich", 127},
    {9, u"Geldanlage", 86},
    {9, u"Wirtschaftswissenschaft, sparsames Umgehen", 357},
    {9, u"Beziehung der Lebewesen zu ihrer Umwelt", 327},
    {9, u"Überlegung, Lehrmeinung:", 206},
    {11, u"Nun mal sehen, ob wir fertig sind oder die letzte Aufgabe nochmals machen müssen....", 691},
    {12, u"So lange hast du gebraucht: ", 137},
    {12, u" ", 3},
    {12, u"Willst du einen Ausdruck?", 123},
    {12, u"Sekunden pro Frage:", 100},
    {12, u"Sekunden", 49},
    {13, u"Dein Name bitte!", 79},
};

// The grade scale: the seconds of the run divided by 44, rest dropped,
// looked up in closed ranges. Above the last row the table gives no
// sentence.
inline constexpr int GradeDivisor = 44;

struct GradeRow {
    int low;
    int high;
    const char16_t* sentence;
};

inline constexpr std::array<GradeRow, 8> GradeScale {{
    {0, 3, u"Das entspricht der Note eins"},
    {4, 5, u"Das entspricht der Note eins-zwei"},
    {6, 8, u"Das entspricht der Note zwei-drei"},
    {9, 11, u"Das entspricht der Note drei-vier"},
    {12, 14, u"Das entspricht der Note vier-fünf"},
    {15, 18, u"Das entspricht der Note fünf"},
    {19, 22, u"Das entspricht der Note fünf-sechs"},
    {23, 130, u"Das entspricht der Note sechs"},
}};

// The sentence for the seconds of a run; null where the scale has none.
constexpr const char16_t* gradeSentence(int elapsedSeconds)
{
    const int perQuestion = elapsedSeconds / GradeDivisor;
    for (const GradeRow& row : GradeScale) {
        if (perQuestion >= row.low && perQuestion <= row.high)
            return row.sentence;
    }
    return nullptr;
}

}
