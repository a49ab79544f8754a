// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in exercise: its content as a value of the same type as a
// teacher's set (uebungen/standard.txt reads as the same value), and its
// pages' layout as they were placed by hand. The stage screens are built
// from these as from a set; the teacher's side names the built-in questions
// from them without any screen.
#pragma once

#include "ExerciseSet.h"
#include "PageLayout.h"

#include <cstdint>

namespace BuiltIn {

const ExerciseSet& exercise();
const ExerciseLayout& layout();

// A question's text with its right answer in brackets, as a teacher's
// overview names it; empty for a question the stage does not have.
QString questionText(Stage stage, std::int32_t question);

}
