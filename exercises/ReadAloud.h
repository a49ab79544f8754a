// SPDX-License-Identifier: GPL-3.0-or-later
// What the German voice says when a pupil asks a page to be read aloud
// (its speaker button or F9, where reading aloud is on): the page's task
// line and its current question, built from the exercise's content as the
// page shows it, so that the voice never reads rows of dots or a blank.
// Pure functions of texts: no widget, no voice.
#pragma once

#include "exercises/ExerciseSet.h"
#include "session/Session.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace ReadAloud {

// Said for a gap nothing has been put into yet.
inline const QString Gap = QStringLiteral("Lücke");

// A text as the voice should hear it: rows of dots, dashes and marks
// become one, runs of spaces one space, with nothing at either end.
QString speakable(const QString& text);

// A text that marks its gap with a row of dots, the gap read as "Lücke".
QString dotsAsGap(const QString& text);

// The page's texts one after another, each ending as a sentence does, the
// empty ones left out.
QString page(const QStringList& texts);

// A line with a gap: the text before it, the word placed in it (the gap
// where none is) and the text after it.
QString gapLine(const QString& before, const QString& after, const QString& placed = {});

// An option as the voice spells it: letter by letter, a capital as
// "groß" and the letter, a comma as "Komma", a leading "a)" as its name:
// "das", "dass", "daß", ", dass" and "Dass" would sound alike as words.
// "a) Interesse": "a: groß I n t e r e s s e".
QString spelled(const QString& option);

// The question and the options in the order they stand on the page, each
// spelled where the options are spellings of one word, else as words:
// "... Zur Wahl: d a s; d a s s oder d a ß."
enum class Options { spelled, asWords };
QString choice(const QString& question, const QStringList& options, Options read = Options::spelled);

// Stage A: the sentence with its gap, and the options from the top down.
QString stageA(const SetItem& item, const QStringList& shownOptions);
// Stage B: the task line, then each line in play, a gap read as the word
// placed in it (placed[i], empty while open) or as "Lücke".
QString stageB(const QString& task, const SetStage& stage, const std::vector<QString>& placed);
// Stage C: the task line and the word's forms from the top down, spelled.
QString stageC(const QString& task, const QStringList& shownForms);
// Stage D: the task line and the prompt of the field under way, its field
// (or the dots the prompt marks it with) read as "Lücke".
QString stageD(const QString& task, const SetItem& prompt);
// The result screen: the seconds and the grade's place as shown once
// "Ergebnis:" has been pressed; before that, what to press.
QString result(const std::optional<RunFigures>& shown);

}
