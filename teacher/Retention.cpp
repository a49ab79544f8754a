// SPDX-License-Identifier: GPL-3.0-or-later
#include "Retention.h"

#include "platform/Disk.h"
#include "platform/Runtime.h"
#include "platform/System.h"
#include "results/Counts.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUuid>
#include <map>
#include <set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Retention {

namespace {

// As the teacher's table reads them: a record is a few dozen kilobytes.
constexpr qint64 LargestRecord = 4 * 1024 * 1024;
constexpr std::chrono::seconds LongestRead {10};

// Callers ask for this text only when the kind is not the one they need. deleteListed() also
// builds it beside a failure message, where value_or() drops it again, so a regular file may land
// in the default text.
QString kindReason(System::FileKind kind)
{
    switch (kind) {
    case System::FileKind::Link:
        return u"eine Verknüpfung, der nicht gefolgt wird"_s;
    case System::FileKind::Folder:
        return u"ein Ordner, keine Datei"_s;
    case System::FileKind::Missing:
        return u"nicht mehr vorhanden"_s;
    default:
        return u"keine gewöhnliche Datei"_s;
    }
}

// The day a run is judged by: when it began, or else when its result
// screen was reached.
QDate dayOf(const RunRecord& run)
{
    if (run.begun && run.begun->isValid())
        return run.begun->date();
    return run.figures ? run.figures->at.date() : QDate();
}

// The name a certificate of the run has when this machine's date text is
// the pupil's: for the runs of older versions, whose records name none.
QString certificateStem(const RunRecord& run)
{
    // A certificate goes by the day of the result, the other way round from dayOf(): a run begun
    // on 3 May and finished on 4 May is aged from 3 May, but its certificate is looked for under 4
    // May.
    const QDate day = run.figures ? run.figures->at.date() : dayOf(run);
    const QString date = RunFiles::fileNamePart(DateToStr(day), Disk::longestWrittenName());
    // What the longest file name leaves for the pupil's name after all fixed text, counted with
    // the largest number suffix, so the stem is cut alike with and without a number. The two
    // spaces in the literal stand before and after the name.
    const qsizetype room = Disk::longestWrittenName()
        - Disk::nameLength(u"Urkunde  "_s + date + u" (%1).pdf"_s.arg(Disk::MostNames));
    const QString pupil = RunFiles::fileNamePart(run.name, room);
    return u"Urkunde "_s + (pupil.isEmpty() ? QString() : pupil + u' ') + date;
}

bool isCertificateOf(const QString& file, const QString& stem)
{
    if (file == stem + u".pdf"_s)
        return true;
    if (!file.startsWith(stem + u" ("_s) || !file.endsWith(u").pdf"_s))
        return false;
    bool number = false;
    // The 2 skips the space and the opening bracket; the 7 is these two plus the five characters
    // of ").pdf". With a stem of 20 characters and the suffix " (12).pdf" the name has 29, and 29
    // - 20 - 7 leaves the two digits. Empty brackets fail in toInt().
    file.mid(stem.size() + 2, file.size() - stem.size() - 7).toInt(&number);
    return number;
}

struct Run {
    QString recordName;
    RunRecord record;
    bool chosen = false;
};

// Walks the folders and only lists: walk() has read() judge each record and calls choose() once
// per folder, which fills toRemove. Nothing is deleted here; remove() and Outbox use the public
// members after the walk. The choice and the error stream are held by reference and have to
// outlive the object.
class Removal {
public:
    Removal(const Choice& choice, const QDate& today, QTextStream& errors)
        : choice(choice)
        , today(today)
        , errors(errors)
    {
    }

    void walk(const QString& path)
    {
        const QFileInfo info(path);
        // Entering a folder needs the execute right besides the read right. Without this test an
        // unreadable folder would list as empty and its runs would be missed without a word.
        if (!info.isReadable() || !info.isExecutable()) {
            skip(path, u"der Ordner kann nicht gelesen werden"_s);
            return;
        }
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        std::vector<Run> runs;
        QStringList names;
        for (const QFileInfo& entry : entries) {
            names << entry.fileName();
            // isDir() is also true for a link to a folder, so links are asked for first; followed,
            // one could lead out of the tree or round in a circle.
            if (entry.isSymLink() && entry.isDir()) {
                skip(entry.filePath(), kindReason(System::FileKind::Link));
            } else if (entry.isDir()) {
                // Looked at again just before it is read: a link put under
                // its name since is not followed.
                if (const System::FileKind kind = System::kindOf(entry.filePath());
                    kind != System::FileKind::Folder)
                    skip(entry.filePath(), kindReason(kind));
                else
                    walk(entry.filePath());
            } else if (entry.fileName().startsWith(u"lauf-"_s) && entry.fileName().endsWith(u".json"_s)) {
                if (std::optional<Run> run = read(entry.filePath()))
                    runs.push_back(std::move(*run));
            }
        }
        // Only now, with the whole folder read: a run that sorts later may be a kept one and share
        // its certificate name with a chosen one.
        choose(path, runs, names);
    }

    // Each chosen run's files, the record last: one left by a failure
    // still names the rest.
    struct Files {
        QString folder;
        QStringList names;
    };
    std::vector<Files> toRemove;
    // Every run read, by its id: whether it is chosen.
    std::map<QUuid, bool> runsChosen;
    qsizetype fileCount = 0;
    // Counted once a record is parsed and its name fits. Under OlderThan a run without a date is
    // therefore both read and skipped, so this can exceed chosen and kept together.
    int recordsRead = 0;
    int skipped = 0;
    int chosenRuns = 0;
    int keptRuns = 0;

    void skip(const QString& path, const QString& reason)
    {
        ++skipped;
        errors << QDir::toNativeSeparators(path) << u": "_s << reason << u" – übersprungen\n"_s;
        errors.flush();
    }

private:
    std::optional<Run> read(const QString& path)
    {
        const System::FileRead file = System::readRegularFile(path, LargestRecord, LongestRead);
        if (file.failure != System::FileRead::Failure::None) {
            skip(path,
                file.failure == System::FileRead::Failure::Kind ? kindReason(file.kind)
                    : file.failure == System::FileRead::Failure::System
                    ? file.reason
                    : u"kein Lauf (zu groß oder zu langsam)"_s);
            return std::nullopt;
        }
        RunJson::Read record = RunJson::read(file.bytes);
        if (!record.run) {
            skip(path, record.failure);
            return std::nullopt;
        }
        // Only the run's own record under its own name: a copy under
        // another name is no run's file to delete.
        if (QFileInfo(path).fileName() != RunFiles::recordName(record.run->id)) {
            skip(path, u"der Name passt nicht zur Kennung des Laufs"_s);
            return std::nullopt;
        }
        ++recordsRead;
        Run run {QFileInfo(path).fileName(), std::move(*record.run)};
        switch (choice.kind) {
        case Choice::Kind::OlderThan: {
            const QDate day = dayOf(run.record);
            if (!day.isValid()) {
                skip(path, u"der Lauf nennt kein Datum"_s);
                return std::nullopt;
            }
            // Strictly more days than the limit: with 30 days and today 31 March, a run of 1 March
            // is 30 days old and stays, while one of 28 February in a common year is 31 days old
            // and goes.
            run.chosen = day.daysTo(today) > choice.days;
            break;
        }
        case Choice::Kind::Account:
            run.chosen = run.record.account == choice.who;
            break;
        case Choice::Kind::Name:
            // Letter case and extra spaces are ignored on both sides, so " anna  Berg" finds "Anna
            // Berg"; the account above has to match exactly.
            run.chosen
                = run.record.name.simplified().compare(choice.who.simplified(), Qt::CaseInsensitive) == 0;
            break;
        }
        // Kept runs are entered too, with false: Outbox then follows the record and does not judge
        // the run by its statements' times. If an id is read twice, in two folders, the later
        // reading stands.
        runsChosen[run.record.id] = run.chosen;
        return run;
    }

    void choose(const QString& folder, const std::vector<Run>& runs, const QStringList& names)
    {
        std::set<QString> keptStems;
        for (const Run& run : runs) {
            if (!run.chosen) {
                ++keptRuns;
                keptStems.insert(certificateStem(run.record));
            }
        }
        for (const Run& run : runs) {
            if (!run.chosen)
                continue;
            ++chosenRuns;
            QStringList certificates = run.record.certificates;
            // A certificate its record does not name, of its name and day
            // and of no run kept.
            const QString stem = certificateStem(run.record);
            // When two runs of the same name and day differ in the decision, a certificate that
            // the chosen run's record does not name could belong to either, so it stays. Those its
            // record does name are listed regardless.
            if (!keptStems.contains(stem)) {
                for (const QString& name : names) {
                    if (isCertificateOf(name, stem) && !certificates.contains(name))
                        certificates << name;
                }
            }
            Files files {folder, {}};
            for (const QString& name : certificates)
                add(files, name);
            // The order matters to deleteListed(), which holds back the last name of an entry when
            // an earlier one failed: the record goes in after the certificates and the statements.
            add(files, RunFiles::statementsName(run.record.id));
            add(files, run.recordName);
            fileCount += files.names.size();
            toRemove.push_back(std::move(files));
        }
    }

    // A name there is, that is a regular file.
    void add(Files& files, const QString& name)
    {
        const QString path = QDir(files.folder).filePath(name);
        const System::FileKind kind = System::kindOf(path);
        if (kind == System::FileKind::Missing)
            return;
        if (kind != System::FileKind::Regular) {
            skip(path, kindReason(kind));
            return;
        }
        files.names << name;
    }

    const Choice& choice;
    QDate today;
    QTextStream& errors;
};

// A file of waiting statements, as the record store writes them: a JSON
// list of statements, each naming its run.
struct Batch {
    QString folder;
    QString name;
    std::vector<std::pair<QUuid, QDateTime>> statements; // the run, and when, where said
};

// The outbox's files of the chosen runs' statements.
class Outbox {
public:
    // The removal is used for its decisions by run id and for its count of skipped paths. Its walk
    // has to be over before choose() is called, as a run not yet read would be judged like one
    // without a record.
    Outbox(const Choice& choice, const QDate& today, Removal& removal)
        : choice(choice)
        , today(today)
        , removal(removal)
    {
    }

    void read(const QString& folder)
    {
        const System::FileKind kind = System::kindOf(folder);
        if (kind == System::FileKind::Missing)
            return;
        if (kind != System::FileKind::Folder) {
            removal.skip(folder, kindReason(kind));
            return;
        }
        // The pattern passes over the answers beside refused files, which end in .txt; choose()
        // finds them by name. A folder whose name ends in .json is let through here and then
        // refused as no regular file.
        const QFileInfoList entries = QDir(folder).entryInfoList(
            {u"*.json"_s}, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : entries) {
            const QString path = entry.filePath();
            const System::FileRead file = System::readRegularFile(path, LargestBatch, LongestRead);
            if (file.failure != System::FileRead::Failure::None) {
                removal.skip(path,
                    file.failure == System::FileRead::Failure::Kind ? kindReason(file.kind)
                        : file.failure == System::FileRead::Failure::System
                        ? file.reason
                        : u"keine Aussagen (zu groß oder zu langsam)"_s);
                continue;
            }
            const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
            if (!document.isArray()) {
                removal.skip(path, u"keine Liste von Aussagen"_s);
                continue;
            }
            Batch batch {folder, entry.fileName(), {}};
            for (const QJsonValue& statement : document.array()) {
                // A missing or malformed registration ends as a null id. The statement still joins
                // the batch, where it counts as not chosen and so keeps its file from being
                // deleted.
                const QUuid run = QUuid::fromString(statement[u"context"_s][u"registration"_s].toString());
                const QDateTime at
                    = QDateTime::fromString(statement[u"timestamp"_s].toString(), Qt::ISODateWithMs);
                batch.statements.emplace_back(run, at);
                if (!run.isNull() && at.isValid()) {
                    // Gathered over all files of all outboxes, as the statements of one run may be
                    // spread over several. With 4 March in one file and 2 March in the next, the
                    // run is judged by 2 March.
                    const auto [earliest, first] = earliestOf.try_emplace(run, at);
                    if (!first && at < earliest->second)
                        earliest->second = at;
                }
            }
            batches.push_back(std::move(batch));
        }
    }

    // Each file whose statements are all of chosen runs, with the store's
    // answer beside a refused one; said of one that holds others too.
    void choose()
    {
        for (const Batch& batch : batches) {
            const auto chosen
                = [&](const std::pair<QUuid, QDateTime>& statement) { return isChosen(statement.first); };
            const qsizetype count = std::ranges::count_if(batch.statements, chosen);
            if (count == 0)
                continue;
            // A file goes whole or not at all: one with 5 statements of which 3 are chosen stays,
            // and the skip makes the exit status 1.
            if (count < qsizetype(batch.statements.size())) {
                removal.skip(
                    QDir(batch.folder).filePath(batch.name), u"Aussagen auch von Läufen, die bleiben"_s);
                continue;
            }
            // The statements come first and the answer last, so deleteListed() leaves the answer
            // in place when the statements could not be deleted. For a.json the answer is
            // a.json.antwort.txt.
            Removal::Files files {batch.folder, {batch.name}};
            const QString answer = batch.name + u".antwort.txt"_s;
            const QString answerPath = QDir(batch.folder).filePath(answer);
            if (const System::FileKind kind = System::kindOf(answerPath); kind == System::FileKind::Regular)
                files.names << answer;
            else if (kind != System::FileKind::Missing)
                removal.skip(answerPath, kindReason(kind));
            fileCount += files.names.size();
            toRemove.push_back(std::move(files));
        }
    }

    std::vector<Removal::Files> toRemove;
    qsizetype fileCount = 0;

private:
    // The record's decision goes first, also when it says the run is kept. Without a record only
    // OlderThan can decide, by the earliest time found, so every outbox has to be read before. A
    // null id or a run without a valid time is not chosen.
    bool isChosen(const QUuid& run) const
    {
        if (run.isNull())
            return false;
        if (const auto read = removal.runsChosen.find(run); read != removal.runsChosen.end())
            return read->second;
        if (choice.kind != Choice::Kind::OlderThan)
            return false;
        const auto earliest = earliestOf.find(run);
        return earliest != earliestOf.end() && earliest->second.date().daysTo(today) > choice.days;
    }

    // An outbox's file holds what one handler made, a few statements.
    static constexpr qint64 LargestBatch = 4 * 1024 * 1024;

    const Choice& choice;
    QDate today;
    Removal& removal;
    std::vector<Batch> batches;
    std::map<QUuid, QDateTime> earliestOf;
};

// Deletes each file as it was listed, the last of each run only where the
// others went; says what was not deleted.
struct Deleted {
    int removed = 0;
    int failed = 0;
};

Deleted deleteListed(const std::vector<Removal::Files>& listed, QTextStream& errors)
{
    Deleted deleted;
    for (const auto& [dir, names] : listed) {
        // Starts anew for each entry: a failure in one run holds back that run's record and no
        // other.
        bool whole = true;
        for (const QString& name : names) {
            const QString path = QDir::toNativeSeparators(QDir(dir).filePath(name));
            // The record stays where another file of its run stayed.
            if (!whole && &name == &names.back()) {
                ++deleted.failed;
                errors << path << u": bleibt, weil eine Datei des Laufs nicht gelöscht wurde\n"_s;
                break;
            }
            // The kind is reported afresh here, since the file may have changed after the listing.
            // Only a regular file without a failure counts as removed; every other answer marks
            // the entry as incomplete.
            const System::Removed gone = System::removeRegularFile(dir, name);
            if (gone.kind == System::FileKind::Regular && !gone.failure) {
                ++deleted.removed;
                continue;
            }
            whole = false;
            ++deleted.failed;
            errors << path << u": "_s << gone.failure.value_or(kindReason(gone.kind))
                   << u" – nicht gelöscht\n"_s;
        }
    }
    return deleted;
}

}

int remove(const QString& folder, const Choice& choice, const QDate& today, QTextStream& out,
    QTextStream& errors, const QStringList& outboxes)
{
    const QFileInfo info(folder);
    // A link to a folder passes isDir() as well, so it is refused by a test of its own, as links
    // below this folder are.
    if (!info.isDir() || info.isSymLink()) {
        errors << QDir::toNativeSeparators(folder) << u": kein Ordner\n"_s;
        return 2;
    }
    Removal removal(choice, today, errors);
    removal.walk(info.absoluteFilePath());
    Outbox waiting(choice, today, removal);
    for (const QString& outbox : outboxes)
        waiting.read(outbox);
    waiting.choose();
    // Every file first, then the deleting.
    for (const std::vector<Removal::Files>* listed : {&removal.toRemove, &waiting.toRemove}) {
        for (const auto& [dir, names] : *listed) {
            for (const QString& name : names)
                out << QDir::toNativeSeparators(QDir(dir).filePath(name)) << u'\n';
        }
    }
    // Flushed before the first deletion, so the complete list is out even if the deleting is cut
    // short.
    out.flush();
    // With probe both results stay at zero, and the exit status then depends on the skipped paths
    // alone.
    const Deleted runFiles = choice.probe ? Deleted {} : deleteListed(removal.toRemove, errors);
    const Deleted statements = choice.probe ? Deleted {} : deleteListed(waiting.toRemove, errors);
    const int removed = runFiles.removed;
    const int failed = runFiles.failed + statements.failed;
    const QString files = counted(removal.fileCount, u"Datei"_s, u"Dateien"_s);
    const QString runs
        = QString::number(removal.chosenRuns) + (removal.chosenRuns == 1 ? u" Lauf"_s : u" Läufen"_s);
    QString summary;
    // Speaks only of runs whose record was read. Waiting statements of other runs may still have
    // been deleted and are summed up in their own line below.
    if (removal.chosenRuns == 0)
        summary = u"Nichts zu löschen"_s;
    else if (choice.probe)
        summary = u"%1 von %2 würden gelöscht (--probe: nichts gelöscht)"_s.arg(files, runs);
    else
        summary = u"%1 von %2 gelöscht"_s.arg(counted(removed, u"Datei"_s, u"Dateien"_s), runs)
            + (failed > 0 ? u", %1 nicht"_s.arg(failed) : QString());
    out << summary << u"; "_s << counted(removal.keptRuns, u"Lauf"_s, u"Läufe"_s) << u" behalten ("_s
        << counted(removal.recordsRead, u"Lauf"_s, u"Läufe"_s) << u" gelesen, "_s << removal.skipped
        << u" übersprungen)\n"_s;
    if (waiting.fileCount > 0) {
        const QString waitingFiles = counted(waiting.fileCount, u"Datei"_s, u"Dateien"_s);
        out << u"Wartende Aussagen für den Lernstand-Speicher: "_s
            << (choice.probe ? u"%1 %2 gelöscht (--probe: nichts gelöscht)"_s.arg(
                    waitingFiles, waiting.fileCount == 1 ? u"würde"_s : u"würden"_s)
                             : u"%1 gelöscht"_s.arg(counted(statements.removed, u"Datei"_s, u"Dateien"_s))
                           + (statements.failed > 0 ? u", %1 nicht"_s.arg(statements.failed) : QString()))
            << u'\n';
    }
    out.flush();
    return removal.skipped == 0 && failed == 0 ? 0 : 1;
}

}
