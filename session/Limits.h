// SPDX-License-Identifier: GPL-3.0-or-later
// What a teacher's set may hold: its file is read no further, and a run's
// record that claims more is no run of a set. The set's reader and the
// run's reader both take them from here.
#pragma once

#include "Rules.h"

#include <QtGlobal>
#include <cstdint>

namespace SetLimits {

constexpr qsizetype LongestTitle = 80;
// A line of the file; a question as a run's record names it is made of one.
constexpr qsizetype LongestLine = 1000;
constexpr std::int32_t LargestGradeDivisor = 999;

// How many items a stage may hold: Stage B and D show all of theirs on one
// page; Stage A and C show one at a time.
// A dictation's sentences, one pass of them kept short, and how often the
// set may let each be played.
constexpr std::int32_t MostSentences = 15;
constexpr std::int32_t MostPlays = 99;

constexpr std::int32_t mostItems(Stage stage)
{
    if (stage == Stage::Dictation)
        return MostSentences;
    return stage == Stage::B || stage == Stage::D ? 14 : 40;
}

}
