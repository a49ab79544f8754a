// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side (`Melvaro2 --auswertung DIR`): reads the record of
// every run under a folder, in sub-folders too, as collecting from pupils'
// homes leaves them, and makes the class's table and its overview of them.
// A run copied twice counts once, by its furthest copy. A file it cannot
// read is named with its reason and skipped. Each folder is read through
// what was opened (System::Folder): nothing renamed or linked in after
// the listing leads a read out of the folder named. The runs of each teacher's
// set get tables of their own, named by the set's title and id, and a
// section of the overview after the built-in exercise's.
#pragma once

#include "ClassOverview.h"

#include <QString>

class Disk;
class QTextStream;

namespace ClassTable {

inline const QString FileName = QStringLiteral("ergebnisse.csv");
// The runs that never reached the result screen, apart from the table.
inline const QString UnfinishedFileName = QStringLiteral("ergebnisse-unvollständig.csv");

// The pupils' boxes of words, where the folder holds any: the words in
// each compartment by folder, and the words in the most boxes.
inline const QString WordBoxesFileName = QStringLiteral("lernwoerter.csv");
inline const QString FrequentWordsFileName = QStringLiteral("lernwoerter-häufigste.csv");
// The practices of the pupils' own words ("meine Wörter üben"), which are
// no exercise's runs: per pupil how often, how many words and how many sat.
inline const QString PracticesFileName = QStringLiteral("lernwoerter-geübt.csv");

// A set's tables: "ergebnisse <title> <first 8 digits of its id>.csv" and
// "ergebnisse-unvollständig …"; the title made safe for a file name.
QString setFileName(const PlayedExercise& set, bool finished);

struct Made {
    // 0 when every run file was read and every file written, 1 when some
    // were skipped or not written, 2 when the folder could not be read or
    // no file written.
    int status = 2;
    QString overview; // the overview's path, once written
    QString summary; // what was read and written, each table named, in a line
    int unwritten = 0; // the tables and the overview that could not be written
};

// The right form of a question as its text names it (`texts`, or a set's
// own questions): in a line of Teil A or B the part in brackets, in Teil C
// or D the word; empty where it names none.
QString rightFormIn(Stage stage, const QString& questionText);

// A record of an older version names no kinds of mistake: its wrong
// answers (`unsorted`, as RunJson::read finds them) are sorted as the run
// sorts them, each answer by the right form its record names or else its
// question's, a dictated sentence's words by their own forms. What a
// record made by hand may cost is bounded: beyond the aligning that far
// more wrong answers than a run of the program gives would need, the rest
// stay without kinds.
void sortAfresh(RunRecord& run, const std::vector<std::size_t>& unsorted, const QuestionTexts& texts);

// Reads the runs under `folder` and writes the tables and the overview
// into `into`, each that can be; names what it skipped and what it could
// not write on `errors` as it goes. The overview names the folder as
// `shownFolder` says, where that is not its path (a name in bytes that are
// not UTF-8, reached by another way), else by its absolute path.
Made writeTablesAndOverview(const QString& folder, const QString& into, Disk& disk, QTextStream& errors,
    const QuestionTexts& texts, const QString& shownFolder = {});

}
