// SPDX-License-Identifier: GPL-3.0-or-later
// The class's results table: one row per run, as LibreOffice and Excel
// open it under German settings (UTF-8 with a byte order mark, ";" between
// fields, quoting as RFC 4180). The teacher's side makes it from the runs'
// records; after the questions' columns come the run's id and the account
// it was played under ("Konto", empty for a run that names none), and last
// a column per kind of mistake, named as KindTable names it, with how many
// wrong answers of every pass fell on it. A table holds
// the runs of one exercise: its columns are those of the stages and
// questions the exercise asks.
#pragma once

#include "session/Rules.h"

#include <QByteArray>
#include <QString>

struct RunRecord;

namespace Table {

inline const QString FileName = QStringLiteral("ergebnisse.csv");

// The byte order mark and the header row: what a new file starts with.
// A set's question columns carry the question's text after its number. A
// table with a run that had accommodations has a last column
// "Nachteilsausgleich", empty for the runs without.
QByteArray start(const PlayedExercise& exercise = {}, bool accommodations = false);
// The run's row, with its line break; in the columns of its own exercise.
QByteArray row(const RunRecord& run);
// The same row with the accommodations' column.
QByteArray withAccommodations(QByteArray row, const Accommodations& given);

// A field as the table holds it: a text that a spreadsheet would take for a
// formula, also after white space or invisible characters, starts with an
// apostrophe; a control character becomes a space (white space) or nothing;
// a field with a quote or ";" is quoted.
QString field(const QString& text);

}
