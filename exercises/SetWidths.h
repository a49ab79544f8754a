// SPDX-License-Identifier: GPL-3.0-or-later
// The widths rule: every text of a set must fit its place on the page at
// the design size (1024 x 768 design pixels), measured in the fonts the
// stage screens draw it with. A text that does not fit is a fault of the
// set, never a cut line. The places are those of the built-in pages: where
// each kind of text starts, and what stands beside it.
#pragma once

#include "ExerciseSet.h"

#include <QPoint>
#include <QRect>

#include <vector>

class RandomGenerator;

namespace SetWidths {

// Design pixels that a line keeps free at the page's right edge.
constexpr int RightMargin = 16;
constexpr int PageWidth = 1024;

// The faults of the set's texts, each naming its line. Needs a
// QGuiApplication (the offscreen platform will do).
std::vector<SetError> check(const ExerciseSet& set);

}

// Where a set's pages put what the built-in pages place by hand, in design
// pixels, measured with the same fonts as the widths rule: Stage B's
// sentences at the built-in line pitch with each gap as wide as its wider
// tile and the tiles in pairs below; Stage D's misspelled words in rows at
// the top and a row for each prompt with its field.
namespace SetLayout {

// The order in which a set's page shows a question's options or a stage's
// tile pairs: each of 0 .. count - 1 once, every order with the same chance,
// so that nothing on the page stands where it does for being the right one.
std::vector<int> drawnOrder(int count, RandomGenerator& random);

struct GapLine {
    int top;
    int beforeLeft;
    int gapLeft;
    int gapSpaces; // the gap's blank, in spaces of GapSpaceWidth
    int afterLeft;
};
constexpr int GapSpaceWidth = 4;
GapLine stageBLine(const SetItem& item, int index);

// Pair p's tiles: the upper and the lower one.
QRect stageBTile(int pair, bool upper);

struct FieldRow {
    QRect field;
    QPoint prompt;
    int afterLeft;
};
FieldRow stageDRow(const SetItem& item, int index, int rows);

// The top-left corners of the words in the list, in their order; empty when
// they do not fit the rows above the prompts.
std::vector<QPoint> stageDList(const QStringList& words);

}
