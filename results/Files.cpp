// SPDX-License-Identifier: GPL-3.0-or-later
#include "Files.h"

#include "screenkit/Errors.h"
#include "screenkit/System.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace Files {

namespace {

// A holder keeps the lock for a few milliseconds; one that waits longer
// than this reports the folder as busy rather than stopping the pupil's
// run.
constexpr std::chrono::seconds LockWait(20);

QString folderReason(const QDir& folder)
{
    const QFileInfo info(folder.absolutePath());
    if (!info.exists())
        return u"Den Ordner gibt es nicht."_s;
    if (!info.isDir())
        return u"Das ist kein Ordner."_s;
    if (!info.isWritable())
        return u"In den Ordner darf nicht geschrieben werden."_s;
    return {};
}

Failure failureOf(const QDir& folder, const QFileDevice& file)
{
    const QString reason = folderReason(folder);
    return {reason.isEmpty() ? u"Die Datei „%1“ kann nicht geschrieben werden (%2)."_s.arg(
                QFileInfo(file.fileName()).fileName(), file.errorString())
                             : reason};
}

// The lock of a file of the folder is a hidden file beside it; it stays
// there, since removing it while another program waits on it would let two
// programs in at once.
class FolderLock {
public:
    FolderLock(const QDir& folder, const QString& fileName)
        : lock(folder.filePath(u"."_s + fileName + u".lock"_s))
    {
    }

    std::optional<Failure> take(const QDir& folder)
    {
        if (lock.take(LockWait))
            return std::nullopt;
        if (lock.opened())
            return Failure {u"Der Ordner ist zur Zeit von einem anderen Programm belegt."_s};
        const QString reason = folderReason(folder);
        return Failure {reason.isEmpty() ? u"Die Sperrdatei kann nicht angelegt werden."_s : reason};
    }

private:
    System::FileLock lock;
};

// Cuts a line that a killed writer left unfinished.
bool cutUnfinishedLine(QFile& file)
{
    const qint64 size = file.size();
    if (size == 0)
        return true;
    if (!file.seek(size - 1) || file.peek(1) == "\n")
        return file.seek(size);
    if (!file.seek(0))
        return false;
    const QByteArray all = file.readAll();
    return file.resize(all.lastIndexOf('\n') + 1) && file.seek(file.size());
}

}

std::optional<Failure> appendLine(
    const QDir& folder, const QString& fileName, const QByteArray& line, const QByteArray& start)
{
    FolderLock lock(folder, fileName);
    if (std::optional<Failure> failure = lock.take(folder))
        return failure;
    QFile file(folder.filePath(fileName));
    if (!file.open(QIODevice::ReadWrite) || !cutUnfinishedLine(file))
        return failureOf(folder, file);
    const qint64 before = file.size();
    const QByteArray text = before == 0 ? start + line : line;
    if (file.write(text) != text.size() || !file.flush()) {
        const Failure failure = failureOf(folder, file);
        // A short write (a full disk) leaves no half line behind.
        file.resize(before);
        return failure;
    }
    return std::nullopt;
}

std::optional<Failure> rewrite(
    const QDir& folder, const QString& fileName, const std::function<QByteArray(const QByteArray&)>& change)
{
    FolderLock lock(folder, fileName);
    if (std::optional<Failure> failure = lock.take(folder))
        return failure;
    QByteArray present;
    QFile old(folder.filePath(fileName));
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return failureOf(folder, old);
        present = old.readAll();
        old.close();
    }
    QSaveFile file(folder.filePath(fileName));
    const QByteArray text = change(present);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return failureOf(folder, file);
    return std::nullopt;
}

Written writeNew(
    const QDir& folder, const std::function<QString(int)>& name, const std::function<void(QIODevice&)>& write)
{
    // The lock keeps two programs from choosing the same free name.
    const QString lockName = u"neue-datei"_s;
    FolderLock lock(folder, lockName);
    if (std::optional<Failure> failure = lock.take(folder))
        return {{}, failure};
    int number = 1;
    while (folder.exists(name(number)))
        ++number;
    const QString path = folder.filePath(name(number));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {path, failureOf(folder, file)};
    try {
        write(file);
    } catch (const ScreenError& error) {
        file.cancelWriting();
        return {path, Failure {error.text()}};
    }
    if (!file.commit())
        return {path, failureOf(folder, file)};
    return {path, std::nullopt};
}

}
