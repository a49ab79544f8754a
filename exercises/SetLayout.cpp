// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetLayout.h"

#include "PageFonts.h"
#include "PageGeometry.h"
#include "platform/Runtime.h"

#include <algorithm>
#include <numeric>

using namespace Qt::Literals::StringLiterals;
using PageFonts::widthOf;

namespace {

// Stage D's rows between the hint at the top and the one at the bottom.
constexpr int StageDFirstRow = 288;
// The rows share a band of 624 - 288 = 336 pixels; stageDRow() divides it by their number.
constexpr int StageDRowsEnd = 624;
constexpr int StageDRowPitch = 40;
// At this pitch the band holds 336 / 24 = 14 rows.
constexpr int StageDMinimumPitch = 24;
constexpr int StageDPromptDrop = 3; // the prompt's text sits level with the field's

}

// Shuffles 0 .. count - 1 from the end: step i swaps place i with one drawn from 0 .. i. Place i
// itself must be among the choices, hence i + 1, or not every order would have the same chance. A
// count of 0 or less gives an empty order and draws nothing.
std::vector<int> SetLayout::drawnOrder(int count, RandomGenerator& random)
{
    std::vector<int> order(std::size_t(std::max(count, 0)));
    std::iota(order.begin(), order.end(), 0);
    for (int i = count - 1; i > 0; --i)
        std::swap(order[std::size_t(i)], order[std::size_t(random.RandomBelow(i + 1))]);
    return order;
}

// The gap's blank is whole spaces, so it is rounded up: never narrower than
// the wider tile with its frame.
StageBLayout::Line SetLayout::stageBLine(const SetItem& item, int index)
{
    int gap = 0;
    for (const QString& form : item.forms)
        gap = std::max(gap, widthOf(PageFonts::StageBGap, form));
    // Adding the divisor less one makes the whole-number division round up. Were a space 5 wide, a
    // form of 41 with its frame's 8 would need 49 pixels: (49 + 4) / 5 = 10 spaces, which are 50
    // wide.
    const int spaces = (gap + StageBGapRoom + Page::StageBGapSpaceWidth - 1) / Page::StageBGapSpaceWidth;
    const int beforeLeft = Page::StageBSentenceLeft;
    const int gapLeft = beforeLeft + widthOf(PageFonts::StageBSentence, item.before);
    return {.top = Page::StageBFirstLine + index * Page::StageBLinePitch,
        .beforeLeft = beforeLeft,
        .gapLeft = gapLeft,
        .gapSpaces = spaces,
        .repeatSpaces = spaces,
        .afterLeft = gapLeft + spaces * Page::StageBGapSpaceWidth};
}

// Pairs fill a band from left to right before the next band starts: with 3 columns, pair 4 would
// stand in band 1, column 1. The two tiles of a pair share their column and differ only in the
// top, so the pair must lie within the bands that StageBBandTops lists.
QRect SetLayout::stageBTile(int pair, bool upper)
{
    const auto band = std::size_t(pair / Page::StageBColumns);
    const int column = pair % Page::StageBColumns;
    return {Page::StageBFirstColumn + column * Page::StageBColumnPitch,
        Page::StageBBandTops.at(band)[upper ? 0 : 1], Page::StageBTileWidth, Page::StageBTileHeight};
}

StageDLayout::Row SetLayout::stageDRow(const SetItem& item, int index, int rows)
{
    // Few rows keep the usual pitch, more move closer together: 5 rows would get 336 / 5 = 67 and
    // are held to 40, 10 rows get 33, 20 rows would get 16 and are held to 24. Taking at least one
    // row avoids a division by zero.
    const int pitch = std::clamp(
        (StageDRowsEnd - StageDFirstRow) / std::max(rows, 1), StageDMinimumPitch, StageDRowPitch);
    const int top = StageDFirstRow + index * pitch;
    const int before = widthOf(PageFonts::StageDPrompt, item.before);
    // Without a prompt the field moves to the prompt's own place, with no gap before it.
    const int fieldLeft = Page::StageDPromptLeft + (before > 0 ? before + StageDGap : 0);
    // The field is at least as wide as the built-in one and grows with the right word, so its
    // width depends on the answer.
    const int fieldWidth
        = std::max(Page::StageDFieldWidth, widthOf(PageFonts::StageDField, item.right()) + StageDFieldRoom);
    // The place after the field is set even when the item has no text there: SetWidths::check()
    // reads it without asking, and layoutOf() clears it afterwards.
    return {.field = {fieldLeft, top, fieldWidth, Page::StageDFieldHeight},
        .prompt = {Page::StageDPromptLeft, top + StageDPromptDrop},
        .after = QPoint(fieldLeft + fieldWidth + StageDGap, top + StageDPromptDrop),
        .writtenBack = item.right() + u' '};
}

// Both the layout and the widths rule take the list from here, so they measure the same words.
// Each item needs at least two forms, since the second is the misspelled one.
QStringList SetLayout::stageDListWords(const SetStage& d)
{
    QStringList words;
    for (const SetItem& item : d.items)
        words << item.forms[1];
    for (const ExtraWord& extra : d.extraWords)
        words << extra.word;
    return words;
}

std::vector<QPoint> SetLayout::stageDList(const QStringList& words)
{
    std::vector<QPoint> places;
    int left = Page::StageDListLeft;
    int row = 0;
    for (const QString& word : words) {
        const int width = widthOf(PageFonts::StageDListWord, word);
        // The first word of a row is placed however wide it is; otherwise a too wide word would
        // only leave an empty row behind. SetWidths::check() measures each word by itself for that
        // case.
        if (left > Page::StageDListLeft && left + width > Page::Width - Page::StageDListLeft) {
            left = Page::StageDListLeft;
            ++row;
        }
        // One word too many discards all places, so a caller never gets part of a list. An empty
        // list of words gives the same empty result.
        if (row >= ListRows)
            return {};
        places.push_back({left, Page::StageDListTop + row * ListRowPitch});
        left += width + ListWordGap;
    }
    return places;
}

ExerciseLayout SetLayout::layoutOf(const ExerciseSet& set, RandomGenerator& random)
{
    ExerciseLayout layout;
    layout.practice.options = Placement::drawn;
    if (set.practice) {
        // The first form is the right one, so it alone gets the praise. The answers stay in the
        // order of the forms, whatever order the options are shown in.
        for (qsizetype form = 0; form < set.practice->forms.size(); ++form)
            layout.practice.answers << (form == 0 ? u"sehr gut"_s : u"leider nicht richtig"_s);
    }
    layout.a.options = Placement::drawn;
    if (const auto& a = set.stage(Stage::A)) {
        for (const SetItem& item : a->items)
            layout.a.sentences << item.withDots();
    }
    layout.b.tiles = Placement::drawn;
    if (const auto& b = set.stage(Stage::B)) {
        for (std::size_t i = 0; i < b->items.size(); ++i) {
            layout.b.lines.push_back(stageBLine(b->items[i], int(i)));
            layout.b.pairs.push_back({stageBTile(int(i), true), stageBTile(int(i), false)});
        }
    }
    layout.c.tiles = Placement::drawn;
    if (const auto& d = set.stage(Stage::D)) {
        const QStringList words = stageDListWords(*d);
        QStringList drawn = words;
        for (qsizetype i = drawn.size() - 1; i > 0; --i)
            drawn.swapItemsAt(i, random.RandomBelow(std::int32_t(i) + 1));
        // The checker measured the list in the file's order; another order
        // may wrap into more rows than there are.
        std::vector<QPoint> places = stageDList(drawn);
        // The file's order is the fallback, which is why `words` was kept unshuffled. If that does
        // not fit either, `places` stays empty and the loop below adds no word.
        if (places.empty()) {
            drawn = words;
            places = stageDList(drawn);
        }
        for (std::size_t i = 0; i < places.size(); ++i)
            layout.d.list.push_back({drawn[qsizetype(i)], places[i]});
        const auto rows = int(d->items.size());
        for (int i = 0; i < rows; ++i) {
            const SetItem& item = d->items[std::size_t(i)];
            // Each row is told the number of rows, because they must all come to the same pitch.
            layout.d.rows.push_back(stageDRow(item, i, rows));
            if (item.after.isEmpty())
                layout.d.rows.back().after.reset();
        }
    }
    return layout;
}
