// SPDX-License-Identifier: GPL-3.0-or-later
// A run's record as its file holds it (JSON, UTF-8), written by the run
// and read back by the teacher's side:
//   {"programm": "Melvaro2", "lauf": id, "übung": title,
//    "begonnen": time, "name": text, "konto": login, "beendet": bool,
//    "antworten": [{"teil": "A", "durchgang": 1, "frage": 3,
//                   "antwort": text, "richtig": bool, "zeit": time,
//                   "fehlerarten": [name, ...], "richtigeForm": text}, ...],
//    a dictated sentence's answer also with "abgespielt": 2 (how often
//    it was played to its end) and "wörter": [{"urteil": "richtig" |
//    "falsch" | "fehlt" | "zu viel", "getippt": text, "richtig": text,
//    "fehlerarten": [name, ...]}, ...] (a word's kinds where it has any),
//    "urteile": [{"teil": "A", "durchgang": 1, "punkte": 14,
//                 "bestanden": bool}, ...],
//    "ergebnis": {"sekunden": 300, "zeit": time}}
// A wrong answer names its kinds of mistake (by the names of KindTable) and
// the form it should have been, where they are known; a right one neither.
// Times are ISO 8601 with their offset from UTC (an answer's only where the
// school keeps them); "ergebnis" is there once
// the result screen was reached; "urkunden" the file names of the
// certificates kept beside it as PDF, once there are any; "konto" (the login) where the system named
// the account, never in a record of an older version. A run of a teacher's
// set has the set's title as "übung" and says what the set asked, so that
// its results can be read without the set's file:
//   "übungskennung": id, "notenteiler": 44,
//   "teile": {"A": {"fragen": [text, ...], "punkteZumWeiterkommen": 14}, ...}
// with a stage only when the set plays it. A pupil given accommodations by
// the school's policy has them named, only those given:
//   "nachteilsausgleich": {"zeitzuschlag": 1.5, "note": "aus", "vorlesen": "an"}
// A practice of the pupil's own words is a record of its own kind, of no
// exercise, with the words as they were asked in place of the answers,
// verdicts and figures:
//   {"programm": "Melvaro2", "lauf": id, "art": "meine Wörter üben",
//    "übung": "meine Wörter üben", "begonnen": time, "name": text,
//    "konto": login, "beendet": bool,
//    "geübt": [{"wort": text, "davor": text, "danach": text,
//               "geschrieben": the wrong form once written, "antwort": text,
//               "richtig": bool, "vorgelesen": bool, "zeit": time}, ...]}
#pragma once

#include "session/Limits.h"
#include "session/Session.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace RunJson {

// A practice's kind and the name it goes by where an exercise's title
// stands.
inline const QString WordPracticeName = QStringLiteral("meine Wörter üben");

// A login has at most 256 characters on Windows (UNLEN), 32 on Linux by
// default.
constexpr qsizetype LongestAccount = 256;
// What a run may hold and still be read: no more than the program writes.
// The name and Stage D's answers are typed into line edits, which take at
// most 32767 characters; every other answer is a form of a set's line.
constexpr qsizetype LongestTypedText = 32767;
constexpr qsizetype LongestName = LongestTypedText;
constexpr qsizetype LongestAnswer = LongestTypedText;
// A pupil prints one certificate a run; a run whose printing failed keeps
// one for each try.
constexpr qsizetype MostCertificates = 100;

// Without answer times (results/times=false), the answers hold no "zeit".
QByteArray write(const RunRecord& run, bool answerTimes = true);

struct Read {
    std::optional<RunRecord> run;
    // As the record names it: a set's title, or whatever exercise wrote it;
    // a record without a set's part that names another is no run of ours.
    QString exercise;
    QString failure; // in German, when `run` is empty
    // The wrong answers (by their place in the run's answers) whose record
    // names no kinds of mistake, as an older version wrote them: a wrong
    // answer without "fehlerarten", a dictated sentence none of whose
    // words names them.
    std::vector<std::size_t> unsorted = {};
};
Read read(const QByteArray& bytes);

}
