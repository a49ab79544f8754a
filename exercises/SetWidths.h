// SPDX-License-Identifier: GPL-3.0-or-later
// The widths rule: every text of a set must fit its place on the page at
// the design size (1024 x 768 design pixels), measured in the fonts the
// stage screens draw it with. A text that does not fit is a fault of the
// set, never a cut line. The places are those of the built-in pages: where
// each kind of text starts, and what stands beside it (PageGeometry.h).
#pragma once

#include "ExerciseSet.h"

#include <vector>

namespace SetWidths {

// The faults of the set's texts, each naming its line. Needs a
// QGuiApplication (the offscreen platform will do).
std::vector<SetError> check(const ExerciseSet& set);

}
