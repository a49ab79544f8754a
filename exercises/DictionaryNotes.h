// SPDX-License-Identifier: GPL-3.0-or-later
// The checker's hints from the German dictionary: a right form it does not
// know (a typo in the right answer is the worst fault a set can have), and
// in Stage C, whose words stand without a sentence, a misspelled form it
// knows. In a sentence a known word may still be the wrong one there
// (capitals, "das" for "dass", "weis"), so the second hint is for Stage C
// alone, and for a form of one word. Hints, not faults: the teacher
// decides.
#pragma once

#include "ExerciseSet.h"
#include "WordList.h"

#include <QStringList>
#include <vector>

class GermanDictionary;

namespace DictionaryNotes {

// The words of a form, each without the punctuation around it: a form of
// several words is looked up word by word; a "word" without a letter is
// left out.
QStringList wordsOf(const QString& form);

// Every hint of the set, in the order of its lines.
std::vector<SetError> ofSet(const ExerciseSet& set, const GermanDictionary& dictionary);
// Every word of a class's list that the dictionary does not know.
std::vector<SetError> ofList(const std::vector<WordList::Word>& words, const GermanDictionary& dictionary);

}
