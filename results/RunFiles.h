// SPDX-License-Identifier: GPL-3.0-or-later
// The files one run leaves in a results folder, all of them its own and
// named after its id, which no other pupil can guess in a folder they may
// not list:
//   lauf-<id>.json    the run: every answer, the verdicts, the figures and
//                     the name; replaced whole at each change
//   lauf-<id>.jsonl   its xAPI statements, one a line, as they are made
//   Urkunde <name> <date>.pdf   the certificate, when it is printed
// Nothing is shared between runs, so nothing needs a lock. Every call may
// wait on the disk or the share: the writer thread makes them. A failure
// comes back in words for the pupil's box.
#pragma once

#include <QDir>
#include <QString>
#include <QUuid>
#include <memory>
#include <optional>

class Disk;
class QFile;

class RunFiles {
public:
    // A folder inside the user's own home is made when it is missing
    // (`makeFolder`); a shared one that is missing is a failure.
    RunFiles(const QString& folder, bool makeFolder, const QUuid& run, std::shared_ptr<Disk> disk);
    ~RunFiles();
    RunFiles(const RunFiles&) = delete;
    RunFiles& operator=(const RunFiles&) = delete;

    static QString recordName(const QUuid& run);
    static QString statementsName(const QUuid& run);
    // Outside text (a pupil's name, a set's title) as part of a file name:
    // never a path, never hidden, nothing a Windows share refuses; at most
    // 60 characters and `room` units of a name on the disk
    // (Disk::nameLength), cut between two characters as a reader sees them.
    static QString fileNamePart(const QString& text, qsizetype room);

    std::optional<QString> keepRecord(const QByteArray& record);
    std::optional<QString> appendStatement(const QByteArray& line);
    // The certificate under the first free name of the pupil and the date;
    // its path, or the failure.
    struct Kept {
        QString path;
        std::optional<QString> failure;
    };
    Kept keepCertificate(const QString& name, const QString& date, const QByteArray& pdf);
    // The statements' file is closed: a share tells a full disk there.
    std::optional<QString> close();

    const QDir& folder() const { return dir; }

private:
    std::optional<QString> folderReady();
    std::optional<QString> failure(const QString& file, const std::optional<QString>& reason) const;

    QDir dir;
    bool makeFolder;
    QUuid run;
    std::shared_ptr<Disk> disk;
    // Open from its creation to the run's end: the file is never opened
    // again by name, so no one can slip another file under that name.
    std::unique_ptr<QFile> statements;
};
