// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFile.h"

#include "System.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QStringView SpecialFile
    = u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket).";

QString quoted(const QString& path)
{
    return u"„%1“"_s.arg(QDir::toNativeSeparators(path));
}

bool mayEnter(const QFileInfo& folder)
{
#if defined(Q_OS_WIN)
    // Windows has no such bit: its access lists decide, and an existing
    // file in the folder would have been found.
    Q_UNUSED(folder);
    return true;
#else
    return folder.isExecutable();
#endif
}

// The file is not there: said of the first folder on its way that is
// missing or may not be entered, where that is the cause.
QString whyMissing(const QFileInfo& file)
{
    QFileInfo folder(file.absolutePath());
    QString missing;
    while (!folder.exists() && !folder.isRoot() && folder.absoluteFilePath() != folder.absolutePath()) {
        missing = folder.absoluteFilePath();
        folder = QFileInfo(folder.absolutePath());
    }
    if (folder.exists() && (!folder.isDir() || !mayEnter(folder)))
        return folder.isDir() ? u"Der Ordner %1 darf nicht geöffnet werden (keine Rechte dafür)."_s.arg(
                   quoted(folder.filePath()))
                              : u"%1 ist eine Datei, kein Ordner."_s.arg(quoted(folder.filePath()));
    if (!missing.isEmpty())
        return u"Den Ordner %1 gibt es nicht."_s.arg(quoted(missing));
    return u"Die Datei gibt es nicht."_s;
}

}

std::optional<QString> TextFile::whyUnreadable(const QString& path)
{
    if (path.isEmpty())
        return u"Es ist keine Datei angegeben."_s;
    const QFileInfo file(path);
    if (!file.exists()) {
        if (file.isSymLink())
            return u"Die Datei ist eine Verknüpfung auf %1, und die gibt es nicht."_s.arg(
                quoted(file.symLinkTarget()));
        return whyMissing(file);
    }
    if (file.isDir())
        return u"Das ist ein Ordner, keine Datei."_s;
    if (!file.isFile())
        return SpecialFile.toString();
    if (!file.isReadable())
        return u"Die Datei darf nicht gelesen werden (keine Leserechte)."_s;
    return std::nullopt;
}

TextFile::Read TextFile::readAtMost(const QString& path, qsizetype most, std::chrono::milliseconds time)
{
    if (path.isEmpty())
        return {{}, whyUnreadable(path)};
    System::FileRead read = System::readRegularFile(path, most, time, System::Links::Followed);
    switch (read.failure) {
    case System::FileRead::Failure::None:
        return {std::move(read.bytes), std::nullopt};
    case System::FileRead::Failure::TooLarge:
        return {.bytes = {}, .failure = std::nullopt, .tooLarge = true};
    case System::FileRead::Failure::TooSlow:
        return {{},
            u"Die Datei ließ sich nicht in %1 Sekunden lesen (antwortet das Netzlaufwerk nicht?)."_s.arg(
                std::chrono::duration_cast<std::chrono::seconds>(time).count())};
    case System::FileRead::Failure::Kind:
        // What the opened file turned out to be, where the name alone may
        // still look like a file.
        if (read.kind == System::FileKind::Folder)
            return {{}, u"Das ist ein Ordner, keine Datei."_s};
        if (read.kind != System::FileKind::Missing)
            return {{}, SpecialFile.toString()};
        break;
    case System::FileRead::Failure::System:
        break;
    }
    // Gone, or refused for a reason its permissions may show; otherwise the
    // system's own (an access list, a lock, a read error of the disk).
    return {{},
        whyUnreadable(path).value_or(read.failure == System::FileRead::Failure::System
                ? u"Die Datei lässt sich nicht lesen: %1."_s.arg(read.reason)
                : u"Die Datei gibt es nicht."_s)};
}
