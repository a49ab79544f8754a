// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunFiles.h"

#include "platform/Disk.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Longest name part of a file name; names longer than this are cut.
constexpr qsizetype LongestPart = 60;

// Turns each outcome of the disk into either nothing or a German message that names the folder. A
// write first passes folderReady, then goes to the Disk, and whatever reason comes back passes
// through failure, where an absent reason means success. The open statements' file is the state
// carried between calls: appendStatement opens it, close lets it go.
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

}

RunFiles::RunFiles(const QString& folder, bool makeFolder, const QUuid& run, std::shared_ptr<Disk> disk)
    : dir(folder)
    , makeFolder(makeFolder)
    , run(run)
    , disk(std::move(disk))
{
}

RunFiles::~RunFiles()
{
    // A failure at this close reaches nobody, so whoever wants to report it calls close() first;
    // the second call then finds no open file and does nothing.
    close();
}

QString RunFiles::recordName(const QUuid& run)
{
    return u"lauf-"_s + runIdText(run) + u".json"_s;
}

QString RunFiles::statementsName(const QUuid& run)
{
    return recordName(run) + u"l"_s;
}

QString RunFiles::fileNamePart(const QString& text, qsizetype room)
{
    static const QString refused = u"/\\:*?\"<>|"_s;
    // Besides the controls, the marks that turn the text's direction
    // around, which would show a name other than the file's.
    // Judged by whole characters, so that a mark beyond the first 65,536
    // (a tag character) is caught as well; half a surrogate pair is none.
    static const std::array invisible {QChar::Other_Control, QChar::Other_Format, QChar::Separator_Line,
        QChar::Separator_Paragraph, QChar::Other_Surrogate};
    QString part;
    const QString trimmed = text.trimmed();
    for (qsizetype at = 0; at < trimmed.size();) {
        const bool pair
            = trimmed[at].isHighSurrogate() && at + 1 < trimmed.size() && trimmed[at + 1].isLowSurrogate();
        const char32_t c
            = pair ? QChar::surrogateToUcs4(trimmed[at], trimmed[at + 1]) : trimmed[at].unicode();
        const bool unsafe = (!pair && refused.contains(trimmed[at]))
            || std::ranges::find(invisible, QChar::category(c)) != invisible.end();
        // A surrogate pair that is refused becomes one underscore, not two: "a/b" turns into
        // "a_b".
        part += unsafe ? QString(u'_') : trimmed.sliced(at, pair ? 2 : 1);
        at += pair ? 2 : 1;
    }
    // Never half a character: neither one of a surrogate pair nor a letter
    // without its accent.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, part);
    // Stays at the last boundary within both limits. If not even the first character fits, or
    // `room` is negative, it stays 0 and the part is empty.
    qsizetype cut = 0;
    for (qsizetype end = characters.toNextBoundary();
         end > 0 && end <= LongestPart && Disk::nameLength(part.first(end)) <= room;
         end = characters.toNextBoundary())
        cut = end;
    part.truncate(cut);
    // Nor hidden: no dot first, also behind blanks.
    const auto first = std::ranges::find_if(part, [](QChar c) { return c != u'.' && !c.isSpace(); });
    // Runs after the cut and only shortens, so both limits still hold. " ..x" gives "x"; a text of
    // nothing but dots gives an empty part, which callers must expect.
    return part.sliced(first - part.begin()).trimmed();
}

std::optional<QString> RunFiles::folderReady()
{
    // A missing folder that may not be made is let through here.
    if (makeFolder && !dir.exists()) {
        if (std::optional<QString> reason = disk->makeFolder(dir.absolutePath()))
            return failure({}, reason);
    }
    return std::nullopt;
}

std::optional<QString> RunFiles::failure(const QString& file, const std::optional<QString>& reason) const
{
    if (!reason)
        return std::nullopt;
    // The folder's own trouble explains more than the reason for one file, so it goes first; the
    // bare reason is for a failure without a file name.
    const QString ofFolder = folderReason(dir);
    const QString why = !ofFolder.isEmpty() ? ofFolder
        : file.isEmpty()                    ? *reason
                         : u"Die Datei „%1“ kann nicht geschrieben werden (%2)."_s.arg(file, *reason);
    // Both values go in with one arg call, so a "%2" within the folder's path is not taken for a
    // placeholder.
    return u"Die Ergebnisse können nicht im Ordner „%1“ gespeichert werden. %2\n\nDu kannst trotzdem weitermachen."_s
        .arg(QDir::toNativeSeparators(dir.absolutePath()), why);
}

std::optional<QString> RunFiles::keepRecord(const QByteArray& record)
{
    if (std::optional<QString> notReady = folderReady())
        return notReady;
    const QString name = recordName(run);
    return failure(name, disk->replaceWhole(dir.filePath(name), record));
}

std::optional<QString> RunFiles::appendStatement(const QByteArray& line)
{
    if (std::optional<QString> notReady = folderReady())
        return notReady;
    const QString name = statementsName(run);
    // The file comes with the first statement, so a run without any leaves none. After a failed
    // creation the pointer is still null and the next statement tries again.
    if (!statements) {
        Disk::Created created = disk->createNew(dir.filePath(name));
        if (!created.file)
            return failure(name, created.failure);
        statements = std::move(created.file);
    }
    return failure(name, disk->append(*statements, line));
}

RunFiles::Kept RunFiles::keepCertificate(const QString& name, const QString& date, const QByteArray& pdf)
{
    if (std::optional<QString> notReady = folderReady())
        return {{}, notReady};
    // The day is cut first, with the whole length of a name to itself, because the room for the
    // pupil's name is reckoned from what it leaves.
    const QString day = fileNamePart(date, Disk::longestWrittenName());
    // The name gets what the rest leaves, the last number tried included.
    const qsizetype room = Disk::longestWrittenName()
        - Disk::nameLength(u"Urkunde  "_s + day + u" (%1).pdf"_s.arg(Disk::MostNames));
    const QString pupil = fileNamePart(name, room);
    // Without a usable name only one blank stands between "Urkunde" and the day.
    const QString stem = u"Urkunde "_s + (pupil.isEmpty() ? QString() : pupil + u' ') + day;
    const Disk::Kept kept = disk->keepUnderFreeName(
        [&](int number) {
            // The first try has no number, the second ends in " (2).pdf".
            return dir.filePath(stem + (number == 1 ? QString() : u" (%1)"_s.arg(number)) + u".pdf"_s);
        },
        pdf);
    return {kept.path, failure(stem + u".pdf"_s, kept.failure)};
}

std::optional<QString> RunFiles::close()
{
    if (!statements)
        return std::nullopt;
    const std::optional<QString> reason = disk->close(*statements);
    // Let go even when closing failed, so that a later close does not report the same failure
    // twice.
    statements.reset();
    return failure(statementsName(run), reason);
}
