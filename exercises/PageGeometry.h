// SPDX-License-Identifier: GPL-3.0-or-later
// Where the pages put each kind of text, in design pixels of the 1024 x 768
// page: the places the built-in pages were drawn with, which the screens
// build their widgets at and from which the widths rule and a set's layout
// measure. One copy, so that the room a set is checked against is the room
// its page gives.
#pragma once

#include <QRect>

#include <array>

namespace Page {

constexpr int Width = 1024;
// Design pixels that a line keeps free at the page's right edge.
constexpr int RightMargin = 16;

// The room from a left edge to the margin.
constexpr int roomFrom(int left)
{
    return Width - left - RightMargin;
}

// The practice page: the question from 342, the options from 390.
constexpr int PracticeQuestionLeft = 342;
constexpr int PracticeOptionLeft = 390;

// Stage A: the sentence from 101, the options from 411.
constexpr int StageASentenceLeft = 101;
constexpr int StageAOptionLeft = 411;

// Stage B: the sentences from 160 at a line pitch of 32 from 48, each line
// 24 high; "weiter" right of them; the tiles 113 wide and 26 high, in
// seven columns of pairs in two bands.
constexpr int StageBSentenceLeft = 160;
constexpr int StageBFirstLine = 48;
constexpr int StageBLinePitch = 32;
constexpr int StageBLineHeight = 24;
constexpr QRect StageBWeiter {904, 256, 75, 25};
constexpr int StageBTileWidth = 113;
constexpr int StageBTileHeight = 26;
constexpr int StageBColumns = 7;
constexpr int StageBFirstColumn = 40;
constexpr int StageBColumnPitch = 136;
constexpr std::array<std::array<int, 2>, 2> StageBBandTops {{{544, 576}, {624, 656}}};
// A gap's blank is counted in spaces this wide.
constexpr int StageBGapSpaceWidth = 4;

// Stage C: the tiles from 384, 185 wide and 50 high.
constexpr int StageCTileLeft = 384;
constexpr int StageCTileWidth = 185;
constexpr int StageCTileHeight = 50;

// Stage D: the prompts of the left column from 64, each field 113 wide
// (a set's wider where its word needs it) and 24 high; the misspelled
// words from 40, under "Hier sind sie falsch geschrieben!".
constexpr int StageDPromptLeft = 64;
constexpr int StageDFieldWidth = 113;
constexpr int StageDFieldHeight = 24;
constexpr int StageDListLeft = 40;
constexpr int StageDListTop = 112;

// The dictation: one field that holds the longest sentence, from the left
// edge of Stage D's list across the page.
constexpr int DictationFieldLeft = StageDListLeft;
constexpr int DictationFieldWidth = Width - 2 * DictationFieldLeft;

}
