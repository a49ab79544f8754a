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
#include <QTextStream>
#include <set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace Retention {

namespace {

// As the teacher's table reads them: a record is a few dozen kilobytes.
constexpr qint64 LargestRecord = 4 * 1024 * 1024;
constexpr std::chrono::seconds LongestRead {10};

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
    const QDate day = run.figures ? run.figures->at.date() : dayOf(run);
    const QString date = RunFiles::fileNamePart(DateToStr(day), Disk::longestWrittenName());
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
    file.mid(stem.size() + 2, file.size() - stem.size() - 7).toInt(&number);
    return number;
}

struct Run {
    QString recordName;
    RunRecord record;
    bool chosen = false;
};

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
        choose(path, runs, names);
    }

    // Each chosen run's files, the record last: one left by a failure
    // still names the rest.
    struct Files {
        QString folder;
        QStringList names;
    };
    std::vector<Files> toRemove;
    qsizetype fileCount = 0;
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
            run.chosen = day.daysTo(today) > choice.days;
            break;
        }
        case Choice::Kind::Account:
            run.chosen = run.record.account == choice.who;
            break;
        case Choice::Kind::Name:
            run.chosen
                = run.record.name.simplified().compare(choice.who.simplified(), Qt::CaseInsensitive) == 0;
            break;
        }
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
            if (!keptStems.contains(stem)) {
                for (const QString& name : names) {
                    if (isCertificateOf(name, stem) && !certificates.contains(name))
                        certificates << name;
                }
            }
            Files files {folder, {}};
            for (const QString& name : certificates)
                add(files, name);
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

}

int remove(
    const QString& folder, const Choice& choice, const QDate& today, QTextStream& out, QTextStream& errors)
{
    const QFileInfo info(folder);
    if (!info.isDir() || info.isSymLink()) {
        errors << QDir::toNativeSeparators(folder) << u": kein Ordner\n"_s;
        return 2;
    }
    Removal removal(choice, today, errors);
    removal.walk(info.absoluteFilePath());
    // Every file first, then the deleting.
    for (const auto& [dir, names] : removal.toRemove) {
        for (const QString& name : names)
            out << QDir::toNativeSeparators(QDir(dir).filePath(name)) << u'\n';
    }
    out.flush();
    int removed = 0;
    int failed = 0;
    for (const auto& [dir, names] : choice.probe ? decltype(removal.toRemove) {} : removal.toRemove) {
        bool whole = true;
        for (const QString& name : names) {
            const QString path = QDir::toNativeSeparators(QDir(dir).filePath(name));
            // The record stays where another file of its run stayed.
            if (!whole && &name == &names.back()) {
                ++failed;
                errors << path << u": bleibt, weil eine Datei des Laufs nicht gelöscht wurde\n"_s;
                break;
            }
            const System::Removed gone = System::removeRegularFile(dir, name);
            if (gone.kind == System::FileKind::Regular && !gone.failure) {
                ++removed;
                continue;
            }
            whole = false;
            ++failed;
            errors << path << u": "_s << gone.failure.value_or(kindReason(gone.kind))
                   << u" – nicht gelöscht\n"_s;
        }
    }
    const QString files = counted(removal.fileCount, u"Datei"_s, u"Dateien"_s);
    const QString runs
        = QString::number(removal.chosenRuns) + (removal.chosenRuns == 1 ? u" Lauf"_s : u" Läufen"_s);
    QString summary;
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
    out.flush();
    return removal.skipped == 0 && failed == 0 ? 0 : 1;
}

}
