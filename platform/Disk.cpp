// SPDX-License-Identifier: GPL-3.0-or-later
#include "Disk.h"

#include "Language.h"
#include "System.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// The name a file is written under before it takes its own: hidden, and
// never one that another writer chose.
QString hiddenName(const QString& name, const QUuid& id)
{
    return u"."_s + name + u"-"_s + id.toString(QUuid::Id128) + u".tmp"_s;
}

// What stands under a name in place of a file, as the reason it stays.
struct Holder {
    System::FileKind kind;
    const char16_t* reason;
};
constexpr std::array Holders {
    Holder {System::FileKind::Folder, u"unter dem Namen liegt ein Ordner"},
    Holder {System::FileKind::Link, u"unter dem Namen liegt eine Verknüpfung"},
    Holder {System::FileKind::Pipe, u"unter dem Namen liegt eine benannte Pipe"},
    Holder {System::FileKind::Socket, u"unter dem Namen liegt ein Socket"},
    Holder {System::FileKind::Device, u"unter dem Namen liegt eine Gerätedatei"},
    Holder {System::FileKind::Other, u"unter dem Namen liegt etwas anderes als eine Datei"},
};

}

qsizetype Disk::nameLength(const QString& name)
{
    return System::nameLength(name);
}

qsizetype Disk::longestWrittenName()
{
    return LongestName - nameLength(hiddenName({}, QUuid()));
}

Disk::Failure Disk::makeFolder(const QString& path)
{
    QDir folder(path);
    // A folder that is already there keeps the permissions it has; only a new one is narrowed to
    // its owner.
    if (folder.exists())
        return std::nullopt;
    if (!folder.mkpath(u"."_s))
        return u"Der Ordner kann nicht angelegt werden."_s;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return std::nullopt;
}

Disk::Created Disk::createNew(const QString& path)
{
    const QFileInfo info(path);
    auto file = std::make_unique<QFile>(path);
    // NewOnly is O_CREAT | O_EXCL: a name that is taken, by a link too,
    // fails rather than being opened. Unbuffered: what a failed write did
    // not write must not wait in a buffer for the next one.
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    const std::optional<QFile::Permissions> permissions = System::newFilePermissions(info.absolutePath());
    if (permissions ? file->open(mode, *permissions) : file->open(mode))
        return {std::move(file), {}, false};
    return {nullptr, Language::fileReason(*file), info.exists() || info.isSymLink()};
}

Disk::Failure Disk::append(QFile& file, const QByteArray& bytes)
{
    const qint64 before = file.size();
    if (file.write(bytes) == bytes.size() && file.flush() && System::syncFile(file.handle()))
        return std::nullopt;
    const QString reason = Language::fileReason(file);
    // Whatever part of it was written goes again; the next write starts
    // where this one did.
    file.resize(before);
    file.seek(before);
    return reason;
}

Disk::Failure Disk::close(QFile& file)
{
    file.close();
    if (file.error() == QFileDevice::NoError)
        return std::nullopt;
    return Language::fileReason(file);
}

void Disk::remove(const QString& path)
{
    QFile::remove(path);
}

Disk::Failure Disk::replace(const QString& from, const QString& to)
{
    return System::replaceFile(from, to);
}

Disk::Moved Disk::moveToFreeName(const QString& from, const QString& to)
{
    const System::Moved moved = System::moveToFreeName(from, to);
    return {moved.taken, moved.failure};
}

Disk::Written Disk::writeBeside(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString hidden = info.dir().filePath(hiddenName(info.fileName(), QUuid::createUuid()));
    Created created = createNew(hidden);
    if (!created.file)
        return {{}, created.failure};
    Failure failure = append(*created.file, bytes);
    const Failure closed = close(*created.file);
    if (!failure)
        failure = closed;
    if (failure) {
        remove(hidden);
        return {{}, failure};
    }
    return {hidden, std::nullopt};
}

Disk::Kept Disk::keepUnderFreeName(const std::function<QString(int)>& name, const QByteArray& bytes)
{
    const Written written = writeBeside(name(1), bytes);
    if (written.failure)
        return {{}, written.failure};
    // MostNames is a bound, so that a folder full of taken names ends too.
    Failure failure = u"Alle Namen wie „%1“ sind vergeben."_s.arg(QFileInfo(name(1)).fileName());
    for (int number = 1; number <= MostNames; ++number) {
        const Moved moved = moveToFreeName(written.path, name(number));
        if (!moved.failure)
            return {name(number), std::nullopt};
        if (!moved.taken) {
            failure = moved.failure;
            break;
        }
    }
    remove(written.path);
    return {{}, failure};
}

Disk::Failure Disk::heldOtherwise(const QString& path)
{
    const auto other = std::ranges::find(Holders, System::kindOf(path), &Holder::kind);
    if (other == Holders.end())
        return std::nullopt;
    return QString::fromUtf16(other->reason);
}

// What `path` held stays untouched until the new file is complete and closed, so a failure before
// the rename costs only the hidden file.
Disk::Failure Disk::replaceWhole(const QString& path, const QByteArray& bytes)
{
    const Written written = writeBeside(path, bytes);
    if (written.failure)
        return written.failure;
    if (Failure failure = replace(written.path, path)) {
        remove(written.path);
        return failure;
    }
    return std::nullopt;
}

System::Folder Disk::openFolder(const System::Folder& in, const System::FolderEntry& entry)
{
    return in.openEntry(entry);
}

System::FileRead Disk::readRegular(
    const System::Folder& in, const System::FolderEntry& entry, qint64 most, std::chrono::milliseconds time)
{
    return in.read(entry, most, time);
}
