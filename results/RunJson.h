// SPDX-License-Identifier: GPL-3.0-or-later
// A run's record as its file holds it (JSON, UTF-8), written by the run
// and read back by the teacher's side:
//   {"programm": "Melvaro2", "lauf": id, "übung": title,
//    "begonnen": time, "name": text, "beendet": bool,
//    "antworten": [{"teil": "A", "durchgang": 1, "frage": 3,
//                   "antwort": text, "richtig": bool, "zeit": time}, ...],
//    "urteile": [{"teil": "A", "durchgang": 1, "punkte": 14,
//                 "bestanden": bool}, ...],
//    "ergebnis": {"sekunden": 300, "zeit": time}}
// Times are ISO 8601 with their offset from UTC; "ergebnis" is there once
// the result screen was reached.
#pragma once

#include "session/Session.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace RunJson {

// The exercise whose runs these are: the one built in.
inline const QString BuiltInExercise = QStringLiteral("Melvaro 2 intensiv");

QByteArray write(const RunRecord& run);

struct Read {
    std::optional<RunRecord> run;
    QString exercise;
    QString failure; // in German, when `run` is empty
};
Read read(const QByteArray& bytes);

}
