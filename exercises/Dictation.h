// SPDX-License-Identifier: GPL-3.0-or-later
// How a dictated sentence is judged: word by word, each word exactly as
// written (letters, case, punctuation), the typed words aligned with the
// sentence's by edit distance, so that one missing word marks that word
// and not the rest of the sentence. Runs of spaces count as one, and the
// typographic quotes, apostrophes and dashes as the plain ones a keyboard
// types. A pure function: the dictation page shows its verdicts, the run's
// record keeps them.
#pragma once

#include "session/Session.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace Dictation {

// The run's record keeps the words as judged here.
using Verdict = WordVerdict;
using Word = JudgedWord;

struct Judged {
    // In the order of the sentence, each extra word where it was typed.
    std::vector<Word> words = {};
    bool faultless() const;
    // A sentence without a mistake is one point.
    int points() const { return faultless() ? 1 : 0; }
    // How many words are not right: wrong, missing or extra.
    int mistakes() const;
};

// The text as it is compared: composed (NFC), typographic quotes,
// apostrophes and dashes as the plain ones.
QString plain(const QString& text);
// The words of a text: split at every run of spaces.
QStringList words(const QString& text);

Judged judge(const QString& typed, const QString& sentence);

}
