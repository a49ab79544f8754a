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
#include <functional>
#include <vector>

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

// A recording a dictation names, as the reader of an H5P package's files
// finds it: the name the set finds it by (from the set's folder), or why
// it is left out (not a WAV file the program plays, say).
struct Recording {
    QString setName = {};
    QString reason = {};
};
// The recording at `path` in the package's content folder, of type `mime`.
using Recordings = std::function<Recording(const QString& path, const QString& mime)>;

// An H5P package's content as H5P exports it: `h5pJson` (h5p.json, which
// names its main library; version numbers may be strings) and
// `contentJson` (content/content.json). Fill in the blanks (H5P.Blanks:
// the forms between stars are right answers, `/` gives another, a tip
// follows `:`) becomes Teil A with misspelled forms made by the rules;
// drag the words (H5P.DragText) Teil B where a distractor is its gap's
// misspelled twin (or one is made), Teil A where two or three are; a
// single choice set (H5P.SingleChoiceSet) and a multiple choice with one
// right answer (H5P.MultiChoice) Teil A or C; a dictation (H5P.Dictation)
// the dictation, its recordings found by `recordings`, with Teil B made
// from its sentences where nothing else gives a Teil; a column
// (H5P.Column) or a question set (H5P.QuestionSet) what it holds. A gap
// with two right answers, more than one gap in a sentence and every other
// type are left out. `unreadable` is set where the JSON is broken or
// names no content.
Made fromH5p(const QByteArray& h5pJson, const QByteArray& contentJson, const QString& sourceName,
    const Known& known = {}, const Recordings& recordings = {}, QString* unreadable = nullptr);

// An H5P package (a zip) read as fromH5p reads its content, its
// recordings to be written into the folder `folder` beside the set (and
// named so in it). `refused` says in German why the package is refused
// whole: it cannot be read, or it names a path outside its folder, holds
// a link, or is a zip bomb (too many entries, entries larger than their
// header says, or larger or more packed than any H5P package is).
struct Package {
    Made made = {};
    QString refused = {};
    struct File {
        QString name; // in `folder`
        QByteArray bytes;
    };
    std::vector<File> recordings = {};
};
Package fromH5pPackage(
    const QString& path, const QString& sourceName, const QString& folder, const Known& known = {});

// The file at `path` converted and written to `target` (DATEI's name with
// `.txt` where empty), whole or not at all, replacing a file there only
// when `replace` is set. `shown` names the files as the teacher typed
// them. 0 when every row was taken, 1 when some were left out (each said
// on `errors`), 2 when the file could not be read or the set not written.
int convertFile(
    const QString& path, const QString& target, bool replace, QTextStream& out, QTextStream& errors);

}
