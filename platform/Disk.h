// SPDX-License-Identifier: GPL-3.0-or-later
// Files on a disk or a share, as a run's results are written: each file
// created new by this program (never one that was there, never through a
// link), readable by its owner alone or, where the folder says so, by the
// folder's group too; written whole under a name of its own before it takes
// its real name. Everything here may wait on the disk or the network: it is
// called from a writer thread, never from a handler.
//
// A test stands in for a disk that hangs or fails at close, which a real
// one cannot be made to do on demand; the real disk is the default.
#pragma once

#include "System.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Disk {
public:
    virtual ~Disk() = default;

    // The reason in German (Language.h), or nothing when it went well.
    using Failure = std::optional<QString>;

    // Makes the folder and those above it, readable by the owner alone.
    virtual Failure makeFolder(const QString& path);

    struct Created {
        std::unique_ptr<QFile> file; // null when it could not be created
        QString failure;
        bool taken = false; // the name was taken (a file or a link)
    };
    virtual Created createNew(const QString& path);
    // All of `bytes` at the end of the file, on the disk before it returns;
    // a short write leaves the file as it was.
    virtual Failure append(QFile& file, const QByteArray& bytes);
    // Shares report a full disk or a quota at the close.
    virtual Failure close(QFile& file);
    virtual void remove(const QString& path);
    // `from` takes the name `to` in one step, in place of what had it.
    virtual Failure replace(const QString& from, const QString& to);
    struct Moved {
        bool taken = false;
        Failure failure = {};
    };
    // `from` takes the name `to` only where nothing has it yet.
    virtual Moved moveToFreeName(const QString& from, const QString& to);

    // A whole file, written under a hidden name of its own first, so that
    // it is whole or absent; then it takes the name `path` in place of
    // what had it (a link itself, never what it points to).
    Failure replaceWhole(const QString& path, const QByteArray& bytes);
    // What holds the name `path` where that is not a file (a folder, a
    // link, a pipe, ...), as the reason a file of that name is not written.
    static Failure heldOtherwise(const QString& path);
    // The same, under the first of the names `name(1)`, `name(2)`, ...
    // `name(MostNames)` that nothing has; the path it took, or the failure.
    struct Kept {
        QString path;
        Failure failure;
    };
    Kept keepUnderFreeName(const std::function<QString(int)>& name, const QByteArray& bytes);
    static constexpr int MostNames = 1000;

    // The longest name a school's file systems take (ext4, XFS, Btrfs,
    // NTFS, SMB shares): 255 bytes of the names' encoding, on Windows 255
    // UTF-16 units.
    static constexpr qsizetype LongestName = 255;
    // The length of a file's name in those units.
    static qsizetype nameLength(const QString& name);
    // The longest name replaceWhole and keepUnderFreeName may be given: the
    // hidden name they write under first is longer by its mark and id.
    static qsizetype longestWrittenName();

    // A folder and the files in it that someone else wrote, as
    // System::Folder reads them: relative to the folder opened, never
    // through a link, never waiting on a pipe, bounded in size and time.
    // A test puts another kind of file under the name first.
    virtual System::Folder openFolder(const System::Folder& in, const System::FolderEntry& entry);
    virtual System::FileRead readRegular(const System::Folder& in, const System::FolderEntry& entry,
        qint64 most, std::chrono::milliseconds time);

private:
    // A new hidden file beside `path`, holding `bytes`, closed.
    struct Written {
        QString path;
        Failure failure;
    };
    Written writeBeside(const QString& path, const QByteArray& bytes);
};
