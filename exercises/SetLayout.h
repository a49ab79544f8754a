// SPDX-License-Identifier: GPL-3.0-or-later
// Where a set's pages put what the built-in pages place by hand, in design
// pixels, measured with the same fonts as the widths rule and from the same
// constants as the built-in pages (PageGeometry.h): Stage B's sentences at
// the built-in line pitch with each gap as wide as its wider tile and the
// tiles in pairs below; Stage D's misspelled words in rows at the top and a
// row for each prompt with its field.
#pragma once

#include "ExerciseSet.h"
#include "PageLayout.h"

#include <QPoint>
#include <QRect>

#include <vector>

class RandomGenerator;

namespace SetLayout {

// The order in which a set's page shows a question's options or a stage's
// tile pairs: each of 0 .. count - 1 once, every order with the same chance,
// so that nothing on the page stands where it does for being the right one.
std::vector<int> drawnOrder(int count, RandomGenerator& random);

// The room a gap's frame takes beside its word.
constexpr int StageBGapRoom = 8;
StageBLayout::Line stageBLine(const SetItem& item, int index);

// Pair p's tiles: the upper and the lower one.
QRect stageBTile(int pair, bool upper);

// The room a field's frame takes beside its word, and the space between a
// row's texts and its field.
constexpr int StageDFieldRoom = 8;
constexpr int StageDGap = 8;
StageDLayout::Row stageDRow(const SetItem& item, int index, int rows);

// The list's rows and the room between its words; each row ends at the
// list's margin, as far from the right edge as the list starts from the left.
constexpr int ListRows = 4;
constexpr int ListRowPitch = 28;
constexpr int ListWordGap = 24;
// The words of Stage D's list in the file's order: each row's misspelled
// form, then the extra words.
QStringList stageDListWords(const SetStage& d);
// The top-left corners of the words in the list, in their order; empty when
// they do not fit the rows above the prompts.
std::vector<QPoint> stageDList(const QStringList& words);

// A set's pages, laid out by rule: Stage D's list in an order drawn from
// `random` where that order fits the rows, else in the file's order; the
// tiles of Stage B before their first draw.
ExerciseLayout layoutOf(const ExerciseSet& set, RandomGenerator& random);

}
