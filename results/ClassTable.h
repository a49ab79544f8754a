// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side (`Melvaro2 --auswertung DIR`): reads the record of
// every run under a folder, in sub-folders too, as collecting from pupils'
// homes leaves them, and makes the class's table of them. A run copied
// twice counts once, by its best copy. A file it cannot read is named with
// its reason and skipped. Needs no display.
#pragma once

#include <QString>

class Disk;
class QTextStream;

namespace ClassTable {

inline const QString FileName = QStringLiteral("ergebnisse.csv");
// The runs that never reached the result screen, apart from the table.
inline const QString UnfinishedFileName = QStringLiteral("ergebnisse-unvollständig.csv");

// Writes both tables into `folder`; says what it did on `out` and what it
// skipped on `errors`. Returns the exit status: 0 when every run file was
// read, 1 when some were skipped, 2 when the folder could not be read or
// the tables not written.
int make(const QString& folder, Disk& disk, QTextStream& out, QTextStream& errors);

}
