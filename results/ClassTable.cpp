// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassTable.h"

#include "RunJson.h"
#include "Table.h"
#include "screenkit/Disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <map>
#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace ClassTable {

namespace {

// A run's record is a few dozen kilobytes; a file much larger is no run.
constexpr qint64 LargestRecord = 4 * 1024 * 1024;

bool isRecordName(const QString& name)
{
    return name.startsWith(u"lauf-"_s) && name.endsWith(u".json"_s);
}

// How far a copy of a run got: a later copy of the same run holds more.
auto progressOf(const RunRecord& run)
{
    return std::tuple(run.ended, run.figures.has_value(), run.verdicts.size(), run.answers.size());
}

struct Found {
    decltype(progressOf(RunRecord {})) progress;
    QDateTime begun;
    QByteArray row;
    ClassOverview::RunSummary summary;
};

class Collection {
public:
    explicit Collection(QTextStream& errors)
        : errors(errors)
    {
    }

    void walk(const QString& path)
    {
        const QDir dir(path);
        const QFileInfo info(path);
        if (!info.isReadable() || !info.isExecutable()) {
            skip(path, u"der Ordner kann nicht gelesen werden"_s);
            return;
        }
        // Links are not followed: a link to a folder above would never end.
        const QFileInfoList entries = dir.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (entry.isDir())
                walk(entry.filePath());
            else if (isRecordName(entry.fileName()))
                readRecord(entry);
        }
    }

    std::map<QUuid, Found> runs;
    int read = 0; // run files read, copies included
    int skipped = 0;

private:
    void readRecord(const QFileInfo& entry)
    {
        if (entry.size() > LargestRecord) {
            skip(entry.filePath(), u"zu groß für einen Lauf (%1 MB)"_s.arg(entry.size() / (1024 * 1024)));
            return;
        }
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            skip(entry.filePath(), file.errorString());
            return;
        }
        const RunJson::Read record = RunJson::read(file.read(LargestRecord + 1));
        if (!record.run) {
            skip(entry.filePath(), record.failure);
            return;
        }
        if (record.exercise != RunJson::BuiltInExercise) {
            skip(entry.filePath(), u"ein Lauf einer anderen Übung („%1“)"_s.arg(record.exercise));
            return;
        }
        ++read;
        const RunRecord& run = *record.run;
        const auto progress = progressOf(run);
        const auto known = runs.find(run.id);
        if (known != runs.end() && known->second.progress >= progress)
            return;
        runs[run.id] = {
            progress, run.begun.value_or(QDateTime()), Table::row(run), ClassOverview::RunSummary::of(run)};
    }

    void skip(const QString& path, const QString& reason)
    {
        ++skipped;
        errors << QDir::toNativeSeparators(path) << u": "_s << reason << u" – übersprungen\n"_s;
        errors.flush();
    }

    QTextStream& errors;
};

}

Made make(
    const QString& folder, const QString& into, Disk& disk, QTextStream& errors, const QuestionTexts& texts)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        errors << QDir::toNativeSeparators(folder) << u": kein Ordner\n"_s;
        errors.flush();
        return {};
    }
    Collection collection(errors);
    collection.walk(info.absoluteFilePath());

    // In the order the runs began.
    std::vector<const Found*> ordered;
    for (const auto& [id, found] : collection.runs)
        ordered.push_back(&found);
    std::ranges::stable_sort(ordered, {}, &Found::begun);
    QByteArray finished = Table::start();
    QByteArray unfinished = Table::start();
    int finishedCount = 0;
    ClassOverview::Exercise exercise(RunJson::BuiltInExercise);
    for (const Found* found : ordered) {
        (found->summary.finished ? finished : unfinished) += found->row;
        finishedCount += found->summary.finished ? 1 : 0;
        exercise.add(found->summary);
    }
    const QByteArray overview
        = ClassOverview::draw({&exercise}, QDir::toNativeSeparators(info.absoluteFilePath()), texts);
    const QDir dir(into);
    for (const auto& [name, content] : {std::pair(FileName, finished),
             std::pair(UnfinishedFileName, unfinished), std::pair(ClassOverview::FileName, overview)}) {
        if (const Disk::Failure failure = disk.replaceWhole(dir.filePath(name), content)) {
            errors << QDir::toNativeSeparators(dir.filePath(name)) << u": "_s << *failure << u'\n';
            errors.flush();
            return {};
        }
    }
    return {collection.skipped == 0 ? 0 : 1, dir.filePath(ClassOverview::FileName),
        u"%1: %2 Läufe mit Ergebnis, %3 unvollständige (%4 Dateien gelesen, %5 übersprungen); %6"_s
            .arg(QDir::toNativeSeparators(dir.filePath(FileName)))
            .arg(finishedCount)
            .arg(qsizetype(collection.runs.size()) - finishedCount)
            .arg(collection.read)
            .arg(collection.skipped)
            .arg(ClassOverview::FileName)};
}

}
