// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's two modes without a display: the checker of a set file
// (`--pruefen FILE`) and the tables and the overview of a class's runs
// (`--auswertung FOLDER [--ziel FOLDER]`). They need Qt Gui (the fonts a
// set is measured in, the overview's PDF) and no screen: a server runs them
// without a display, and nothing of the screens or of Qt Widgets is linked
// for them. The start-up makes the application object and calls them.
#pragma once

#include <QString>

class QTextStream;

namespace TeacherModes {

// Every fault of the set file with its line, or its summary; `shown` is the
// file as the command line named it. 0 when it has no fault, 1 otherwise.
int checkSet(const QString& path, const QString& shown, QTextStream& out);

// The tables and the overview of the runs under `classFolder`, in that
// folder or, when `tablesFolder` is set, in that one (made when missing);
// the overview names the class's folder as `shownFolder` says, where that
// is set (ClassTable::writeTablesAndOverview), and the built-in exercise's questions as its
// own rows do (BuiltIn::questionText). What was made goes to `out`, what
// was skipped or could not be written to `errors`; the status of
// ClassTable::writeTablesAndOverview, or 2 when the folder for the tables cannot be made.
int classTables(const QString& classFolder, const QString& shownFolder, const QString& tablesFolder,
    QTextStream& out, QTextStream& errors);

}
