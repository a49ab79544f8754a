// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetChooser.h"

#include "Program.h"
#include "exercises/ReadAloud.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a page of clickable titles, one for each set kept, and passes the chosen set to the
// program. A title's click handler holds its index into sets, so titles and sets must keep the
// same order and length.
constexpr int TitlesLeft = 320;
constexpr int FirstTitleTop = 216;
// The question stands two pitches above the first title, at 216 - 68 = 148; a fourteenth title
// stands at 216 + 13 * 34 = 658.
constexpr int TitlePitch = 34;
constexpr TColor TitleFill = 16755455;

}

SetChooser::SetChooser(Program& program, std::vector<ExerciseSet> offered)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
    , sets(std::move(offered))
{
    const FontSpec heading {.height = -16, .bold = true};
    Label1 = addLabel({.left = TitlesLeft,
        .top = FirstTitleTop - 2 * TitlePitch,
        .height = 20,
        .caption = u"Welche Übung möchtest du machen?"_s,
        .font = heading});
    // The minimum means this only shortens the list, never pads it with empty sets.
    sets.resize(std::min(sets.size(), MostSets));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        TLabel* title = addLabel({.left = TitlesLeft,
            .top = FirstTitleTop + int(i) * TitlePitch,
            .height = 24,
            .caption = sets[i].title,
            .font = heading,
            .colour = TitleFill,
            .cursor = TCursor::crHandPoint});
        title->OnClick = [this, i] { TitleClick(i); };
        titles.push_back(title);
    }
    declareOptions(titles);
    SpokenText = [this] {
        QStringList offered;
        for (const ExerciseSet& set : sets)
            offered << set.title;
        return ReadAloud::choice(Label1->caption(), offered, ReadAloud::Options::asWords);
    };
}

void SetChooser::TitleClick(std::size_t set)
{
    // at() throws on an index past the end instead of reading outside the list.
    program.chose(sets.at(set));
}
