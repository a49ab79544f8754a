// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's word list turned into a set file (`--umwandeln DATEI [ZIEL]`):
// a CSV as Excel or a spreadsheet saves it (`;`, `,` or tab between the
// cells; UTF-8 or Windows-1252), one word a row, its right form first and
// one or more misspelled forms after it. Every row it cannot take is kept
// in the set as a remark with the reason, so nothing is lost unseen. Where
// a source gives only the right form, the misspelled ones are made by the
// rules of the kinds of mistake (Misspellings), with a remark saying so.
#pragma once

#include "session/Misspellings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextStream;

namespace Convert {

struct Made {
    // The set file's text; empty when nothing could be taken.
    QString text = {};
    // Each row not taken, as "Zeile N: reason".
    QStringList leftOut = {};
    int taken = 0;
    // How many lines got misspelled forms made by the rules, each with a
    // remark above it naming them and their rules.
    int madeForms = 0;
};

// Whether the German dictionary knows a word: a misspelling made for a
// right form alone is never one it knows. Without it (empty) the forms
// are made all the same.
using Known = Misspellings::Known;

// The rows of a word list as a set. A row whose list has a column headed
// "Beschreibung" (or "Erklärung") and that gives a description and exactly
// one misspelled form goes to Teil D; every other row to Teil C, which
// holds a right form and one to three misspelled ones; a row of a right
// form alone gets them made (one where it has a description).
// A file with a NUL byte gives nothing.
Made fromWordList(const QByteArray& bytes, const QString& sourceName, const Known& known = {});

// GIFT questions as Moodle exports them (remarks, categories, names,
// [html] texts, feedback after #): a multiple choice with one right answer
// and one to three wrong ones becomes a line of Teil A where it has text
// around its gap, of Teil C where the gap stands alone. A short answer
// (one right form alone) gets its misspelled forms made; a true-false, a
// matching, a numerical or an essay question, two right answers, weighted
// answers, a picture and a second gap are left out.
Made fromGift(const QByteArray& bytes, const QString& sourceName, const Known& known = {});
// Whether a .txt file holds GIFT questions rather than a word list.
bool looksLikeGift(const QByteArray& bytes);

// Moodle XML as Moodle exports a question bank: a multiple choice with one
// right answer (fraction 100) and wrong ones, and a cloze question with
// one MULTICHOICE gap, become lines of Teil A (Teil C where no text stands
// around the gap; a multiple choice's gap stands at its "___" or after its
// text). A short answer or a SHORTANSWER gap with one right form alone
// gets its misspelled forms made; more than one gap, two right answers, a
// wildcard, a share of the points, a picture and every other type are left
// out. `unreadable` is set where the XML is broken or no quiz.
Made fromMoodleXml(const QByteArray& bytes, const QString& sourceName, QString* unreadable = nullptr,
    const Known& known = {});

// The file at `path` converted and written to `target` (DATEI's name with
// `.txt` where empty), whole or not at all, replacing a file there only
// when `replace` is set. `shown` names the files as the teacher typed
// them. 0 when every row was taken, 1 when some were left out (each said
// on `errors`), 2 when the file could not be read or the set not written.
int convertFile(
    const QString& path, const QString& target, bool replace, QTextStream& out, QTextStream& errors);

}
