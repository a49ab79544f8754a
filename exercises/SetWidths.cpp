// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetWidths.h"

#include "screenkit/Fonts.h"
#include "screenkit/Runtime.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

using SetWidths::PageWidth;
using SetWidths::RightMargin;

// A kind of text: the font its screen sets it in and the design pixels it
// may take, from where the built-in page starts it to the margin.
struct Place {
    FontSpec font;
    int width;
};

constexpr int fromLeft(int left)
{
    return PageWidth - left - RightMargin;
}

const FontSpec ArialBold16 {.face = u"Arial"_s, .height = -16, .bold = true};
const FontSpec Arial16 {.face = u"Arial"_s, .height = -16};
const FontSpec LargeBold {.height = -19, .bold = true};
const FontSpec OptionBold {.height = -16, .bold = true};

// The practice page: the question (Label2) at 342, the options from 390.
const Place PracticeQuestion {ArialBold16, fromLeft(342)};
const Place PracticeOption {OptionBold, fromLeft(390)};
// Stage A: the sentence (Label1) from 101, the options from 411.
const Place StageASentence {LargeBold, fromLeft(101)};
const Place StageAOption {LargeBold, fromLeft(411)};
// How Stage A shows its gap: the widest run of dots the built-in sentences use.
// Stage B: the sentence from 160 in Arial 21, the gap in the gap's bold
// Arial as wide as its wider tile, with room for the gap's frame.
const Place StageBSentence {{.face = u"Arial"_s, .height = -21}, fromLeft(160)};
const FontSpec StageBGapFont = ArialBold16;
constexpr int StageBGapRoom = 8;
// A tile is a field 113 wide; its frame and margins take 4 on each side.
const Place StageBTile {Arial16, 113 - 8};
// Stage C: the tiles are 185 wide, the text centred with a little room.
const Place StageCTile {Arial16, 185 - 8};
// Stage D: a row is the prompt from 64, the field, the text after it; the
// field is at least 113 wide and wider where its word needs it.
constexpr int StageDPromptLeft = 64;
const Place StageDRow {ArialBold16, fromLeft(StageDPromptLeft)};
const FontSpec StageDFieldFont {.height = -13, .bold = true};
constexpr int StageDField = 113;
constexpr int StageDFieldRoom = 8;
// The misspelled words at the top, from 40, in rows.
const Place StageDListWord {OptionBold, PageWidth - 2 * 40};

// Stage B's lines at the built-in pitch, its tiles in seven columns of
// pairs in two bands, as the built-in page has them.
constexpr int StageBFirstLine = 48;
constexpr int StageBLinePitch = 32;
constexpr int StageBLineHeight = 24;
// The stage's "weiter" button, right of the sentences.
constexpr QRect StageBWeiter {904, 256, 75, 25};
constexpr int StageBTileWidth = 113;
constexpr int StageBTileHeight = 26;
constexpr int StageBColumns = 7;
constexpr int StageBFirstColumn = 40;
constexpr int StageBColumnPitch = 136;
constexpr std::array<std::array<int, 2>, 2> StageBBandTops {{{544, 576}, {624, 656}}};

// Stage D's rows between the hint at the top and the one at the bottom.
constexpr int StageDFirstRow = 288;
constexpr int StageDRowsEnd = 624;
constexpr int StageDRowPitch = 40;
constexpr int StageDMinimumPitch = 24;
constexpr int StageDFieldHeight = 24;
constexpr int StageDPromptDrop = 3; // the prompt's text sits level with the field's
constexpr int StageDGap = 8;
// The list: rows under "Hier sind sie falsch geschrieben!".
constexpr int ListLeft = 40;
constexpr int ListTop = 112;
constexpr int ListRowPitch = 28;
constexpr int ListRows = 4;
constexpr int ListWordGap = 24;

int widthOf(const FontSpec& font, const QString& text)
{
    return QFontMetrics(Fonts::resolve(font)).horizontalAdvance(text);
}

class Measure {
public:
    std::vector<SetError> faults;

    // "zu breit um 12 %": by how much the text overshoots, rounded up.
    void fits(int line, int width, int available, const QString& what, const QString& where)
    {
        if (width <= available)
            return;
        const int percent = std::max(1, int(std::ceil(100.0 * (width - available) / available)));
        faults.push_back({line, u"%1 passt nicht %2 (zu breit um %3 %)"_s.arg(what, where).arg(percent), {}});
    }
    void fits(int line, const Place& place, const QString& text, const QString& what, const QString& where)
    {
        fits(line, widthOf(place.font, text), place.width, what, where);
    }
    void formsFit(const SetItem& item, const Place& place, const QString& where)
    {
        for (const QString& form : item.forms)
            fits(item.line, place, form, u"die Form »%1«"_s.arg(form), where);
    }
};

const QString OnThePage = u"auf die Seite"_s;
const QString OnItsTile = u"auf ihr Kärtchen"_s;

}

std::vector<SetError> SetWidths::check(const ExerciseSet& set)
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qWarning("SetWidths::check needs a QGuiApplication");
        return {};
    }
    Fonts::registerSubstitutes();
    Measure measure;
    if (set.practice) {
        measure.fits(set.practice->line, PracticeQuestion, set.practice->before, u"die Frage"_s, OnThePage);
        measure.formsFit(*set.practice, PracticeOption, OnThePage);
    }
    if (const auto& a = set.stage(Stage::A)) {
        for (const SetItem& item : a->items) {
            measure.fits(item.line, StageASentence, item.withDots(), u"der Satz"_s, OnThePage);
            measure.formsFit(item, StageAOption, OnThePage);
        }
    }
    if (const auto& b = set.stage(Stage::B)) {
        for (std::size_t i = 0; i < b->items.size(); ++i) {
            const SetItem& item = b->items[i];
            const SetLayout::GapLine line = SetLayout::stageBLine(item, int(i));
            const int width = line.afterLeft - line.beforeLeft + widthOf(StageBSentence.font, item.after);
            // The lines beside "weiter" end before it.
            const bool besideWeiter
                = line.top < StageBWeiter.bottom() && line.top + StageBLineHeight > StageBWeiter.top();
            if (besideWeiter)
                measure.fits(item.line, width, StageBWeiter.left() - StageBGapRoom - line.beforeLeft,
                    u"der Satz"_s, u"neben »weiter«"_s);
            else
                measure.fits(item.line, width, StageBSentence.width, u"der Satz"_s, OnThePage);
            measure.formsFit(item, StageBTile, OnItsTile);
        }
    }
    if (const auto& c = set.stage(Stage::C)) {
        for (const SetItem& item : c->items)
            measure.formsFit(item, StageCTile, OnItsTile);
    }
    if (const auto& d = set.stage(Stage::D)) {
        for (const SetItem& item : d->items) {
            const SetLayout::FieldRow row = SetLayout::stageDRow(item, 0, 1);
            const int width = row.afterLeft - StageDPromptLeft + widthOf(StageDRow.font, item.after);
            measure.fits(item.line, width, StageDRow.width, u"die Zeile"_s, OnThePage);
            measure.fits(item.line, StageDListWord, item.forms[1], u"das Wort »%1«"_s.arg(item.forms[1]),
                u"in die Liste"_s);
        }
        for (const ExtraWord& extra : d->extraWords)
            measure.fits(extra.line, StageDListWord, extra.word, u"das Wort »%1«"_s.arg(extra.word),
                u"in die Liste"_s);
        QStringList words;
        for (const SetItem& item : d->items)
            words << item.forms[1];
        for (const ExtraWord& extra : d->extraWords)
            words << extra.word;
        if (SetLayout::stageDList(words).empty() && !words.empty())
            measure.faults.push_back({d->line,
                u"die falsch geschriebenen Wörter passen nicht in %1 Zeilen über die Felder"_s.arg(ListRows),
                {}});
    }
    return measure.faults;
}

std::vector<int> SetLayout::drawnOrder(int count, RandomGenerator& random)
{
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    for (int i = count - 1; i > 0; --i)
        std::swap(order[std::size_t(i)], order[std::size_t(random.RandomBelow(i + 1))]);
    return order;
}

SetLayout::GapLine SetLayout::stageBLine(const SetItem& item, int index)
{
    int gap = 0;
    for (const QString& form : item.forms)
        gap = std::max(gap, widthOf(StageBGapFont, form));
    const int spaces = (gap + StageBGapRoom + GapSpaceWidth - 1) / GapSpaceWidth;
    const int beforeLeft = 160;
    const int gapLeft = beforeLeft + widthOf(StageBSentence.font, item.before);
    return {.top = StageBFirstLine + index * StageBLinePitch,
        .beforeLeft = beforeLeft,
        .gapLeft = gapLeft,
        .gapSpaces = spaces,
        .afterLeft = gapLeft + spaces * GapSpaceWidth};
}

QRect SetLayout::stageBTile(int pair, bool upper)
{
    const auto band = std::size_t(pair / StageBColumns);
    const int column = pair % StageBColumns;
    return {StageBFirstColumn + column * StageBColumnPitch, StageBBandTops.at(band)[upper ? 0 : 1],
        StageBTileWidth, StageBTileHeight};
}

SetLayout::FieldRow SetLayout::stageDRow(const SetItem& item, int index, int rows)
{
    const int pitch = std::clamp(
        (StageDRowsEnd - StageDFirstRow) / std::max(rows, 1), StageDMinimumPitch, StageDRowPitch);
    const int top = StageDFirstRow + index * pitch;
    const int before = widthOf(StageDRow.font, item.before);
    const int fieldLeft = StageDPromptLeft + (before > 0 ? before + StageDGap : 0);
    const int fieldWidth = std::max(StageDField, widthOf(StageDFieldFont, item.right()) + StageDFieldRoom);
    return {.field = {fieldLeft, top, fieldWidth, StageDFieldHeight},
        .prompt = {StageDPromptLeft, top + StageDPromptDrop},
        .afterLeft = fieldLeft + fieldWidth + StageDGap};
}

std::vector<QPoint> SetLayout::stageDList(const QStringList& words)
{
    std::vector<QPoint> places;
    int left = ListLeft;
    int row = 0;
    for (const QString& word : words) {
        const int width = widthOf(StageDListWord.font, word);
        if (left > ListLeft && left + width > PageWidth - ListLeft) {
            left = ListLeft;
            ++row;
        }
        if (row >= ListRows)
            return {};
        places.push_back({left, ListTop + row * ListRowPitch});
        left += width + ListWordGap;
    }
    return places;
}
