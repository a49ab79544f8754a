// SPDX-License-Identifier: GPL-3.0-or-later
// A class's learning words (lernwoerter/liste): a plain-text file the
// teacher writes, one word a line, "#" before a remark, in the encodings of
// a set. Its words join each pupil's box once, in the first compartment.
// Every fault is named with its line, as the checker names a set's. A line
// "Üben: nach Fehlerarten" asks for each pupil's box to be practised kind
// of mistake by kind: a practice then takes the due words of one kind, the
// one most of them fall on.
#pragma once

#include "ExerciseSet.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

namespace WordList {

// A class's basic word list is some 700 to 900 words.
constexpr int MostWords = 2000;
constexpr qsizetype LongestWord = 60;

struct Word {
    int line;
    QString word;
};
struct Read {
    std::vector<Word> words = {};
    std::vector<SetError> errors = {};
    bool byKind = false; // "Üben: nach Fehlerarten"
};
Read parse(const QByteArray& bytes);
Read readFile(const QString& path);

// Whether a file is a word list rather than a set: none of its lines is a
// heading of a set ("Titel:", "Teil A:" ...).
bool looksLikeList(const QByteArray& bytes);

}
