// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting runs a school no longer may keep, without a display:
// `--aufraeumen DIR [--tage N] [--probe]` the runs under DIR older than the
// retention period, judged by the run's own date (when it began, as its
// record says, never a file's time); `--loeschen DIR --konto NAME` or
// `--name "..."` the runs of one pupil. A run is its record
// (lauf-<id>.json), its statements (lauf-<id>.jsonl) and the certificates
// kept beside it. Sub-folders are read as --auswertung reads them; a link
// is never followed nor removed, and a file is removed only as a regular
// file of the folder it was found in (System::removeRegularFile). Every
// file is listed before anything is deleted.
//
// The statements still waiting for the record store go too: those of the
// outbox and of the refused ones beside it (RecordStore::outbox() and
// rejected(), in the data folder of the account the command runs as),
// each file of them once every statement it holds is of a run chosen. A
// statement names its run (its registration); a run whose record is
// under DIR is chosen as that record is, one whose record is not by the
// earliest time its statements there give, for --aufraeumen only.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QTextStream;

namespace Retention {

struct Choice {
    enum class Kind { OlderThan, Account, Name } kind = Kind::OlderThan;
    int days = 0; // OlderThan: the runs kept are those of the last `days` days
    QString who = {}; // Account: the login; Name: the name as typed
    bool probe = false; // list, delete nothing
};

// The files go to `out`, each on a line, then a summary; what was skipped
// or could not be deleted to `errors`. 0 when every record was read and
// every file deleted, 1 when some were skipped or not deleted, 2 when the
// folder could not be read.
// `outboxes`: the folders of statements waiting to be sent.
int remove(const QString& folder, const Choice& choice, const QDate& today, QTextStream& out,
    QTextStream& errors, const QStringList& outboxes = {});

}
