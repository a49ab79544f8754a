// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a set file: bytes to text (UTF-8 with or without BOM, else
// Windows-1252; LF or CRLF), text to lines, lines to an ExerciseSet. Every
// fault is collected with its line, so a teacher sees them all at once.
// Needs no fonts and no application object: SetWidths.h adds the faults
// that only measuring finds, and checkSetFile() does both.
#pragma once

#include "ExerciseSet.h"
#include "session/Limits.h"
#include "session/Session.h"

#include <QByteArray>

namespace SetFormat {

// Far beyond any set (a full set is some 130 lines of at most a few dozen
// words), small enough to read and check in a blink.
constexpr qsizetype MaxFileBytes = 1024 * 1024;

// A dictation of more sentences would not keep one pass short.
constexpr int MaxSentences = SetLimits::MostSentences;
constexpr int MaxPlays = SetLimits::MostPlays;

// All but one, at least one.
constexpr std::int32_t defaultPassMark(std::size_t items)
{
    return items > 1 ? std::int32_t(items) - 1 : 1;
}

struct Read {
    // As far as the file could be read; played only when errors is empty.
    ExerciseSet set = {};
    std::vector<SetError> errors = {};
    // The file's lines as read, for naming a line in a later fault.
    QStringList lines = {};
    // What the teacher should know but does not stop the set (a sentence
    // that this computer cannot read aloud); see speechNotes().
    std::vector<SetError> notes = {};
};

Read parse(const QByteArray& bytes);

// Another file a teacher writes (a class's word list) as lines, decoded
// as a set is; the first line that is not UTF-8 where others are (0 when
// the encodings are not mixed).
struct Lines {
    QStringList lines;
    int mixedFrom = 0;
};
Lines decodedLines(const QByteArray& bytes);
// A file over MaxFileBytes is not read at all, so a huge one costs nothing.
Read readFile(const QString& path);

}

// The file read, parsed and its texts measured, and the dictation's
// recordings found beside it and their headers read: every fault, in the
// order of the lines. Measuring needs a QGuiApplication.
SetFormat::Read checkSetFile(const QString& path);

// Whether a sentence of the dictation is read by the computer's voice,
// having no recording.
bool needsVoice(const ExerciseSet& set);
// The notes for a computer whose voice is missing (`noVoice`, as
// Speech::noVoice() says it; empty where there is a voice): each sentence
// without a recording, which the page then cannot read aloud.
std::vector<SetError> speechNotes(const ExerciseSet& set, const QString& noVoice);

// What the checker prints for a set without faults: title, questions per
// stage, pass marks, the grade divisor.
QString setSummary(const ExerciseSet& set);

// What a run of the set plays: its title, id and rules, and its questions
// as a teacher's overview names them, each with its right answer.
PlayedExercise playedExercise(const ExerciseSet& set);

// Each question's right form and the kinds its teacher wrote after wrong
// forms, as the run sorts its wrong answers by.
ExerciseKey answerKeyOf(const ExerciseSet& set);

// Stage D's list may write its words in capitals: as a pupil who copies
// one types it, with the right word's first letter and the rest small.
QString asTypedFromList(const QString& listed, const QString& right);

// The kinds the set's wrong forms fall into, each with how many forms, the
// most first: what the set trains.
std::vector<std::pair<MistakeKind, int>> kindsOfWrongForms(const ExerciseSet& set);
