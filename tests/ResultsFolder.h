// SPDX-License-Identifier: GPL-3.0-or-later
// What the suites of a run's results share: the folder read back as a
// spreadsheet and Python's json module read it, the teacher's side run as
// over ssh, runs made as their records have them, disks that fail or hang,
// and the machine's accounts and groups the shared folders are tried with.
#pragma once

#include "Helpers.h"
#include "Road.h"
#include "platform/Disk.h"
#include "session/Session.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

// The program as the teacher runs it over ssh.
ToolOutput teachersSide(const QStringList& arguments, const QStringList& asUser = {});

// The folder as Python's csv and json modules read it, once the teacher's
// side has made the table (there, unless it is made already).
struct ReadBack {
    bool bom = false;
    QList<QStringList> table; // the header first
    QList<QStringList> unfinished;
    std::map<QString, QList<QStringList>> tables; // every table, by its file name
    QJsonArray statements;
    QJsonArray broken;
    int runs = 0; // files of statements

    QList<QStringList> tableNamed(const QString& name) const
    {
        const auto found = tables.find(name);
        return found == tables.end() ? QList<QStringList>() : found->second;
    }

    QString cell(int row, const QString& column) const
    {
        const qsizetype at = table.front().indexOf(column);
        return at < 0 || row >= table.size() ? QStringLiteral("<none>")
                                             : table[row].value(at, QStringLiteral("<none>"));
    }
};

ReadBack readBack(const QString& folder, bool makeFirst = true);

// The run's record as its file holds it now.
std::optional<RunRecord> recordIn(const QString& folder, const QUuid& run);
// What Learning Locker's validator says of every statement of the file.
QString validatorVerdict(const QString& statements);
QString pdfText(const QString& pdf);
QString statementVerb(const QJsonValue& statement);
// Today's date text as a file name holds it: "12/16/26" under some regional
// settings, and "/" is no part of a file name.
QString fileDate();
// The login of the suite's own account, as id(1) names it.
QString login();
// The grade as the table names it: the sentence's last word.
QString gradeName(int seconds);

constexpr int FigureColumns = 7; // date, start, end, name, seconds, per question, grade
constexpr int StageColumns = 4 * 2; // passes and points of each stage
constexpr int QuestionColumns = 15 + 14 + 15 + 14;
constexpr int KindColumns = int(KindTable.size()); // how many wrong answers fell on each kind
constexpr int RunColumns = FigureColumns + StageColumns + QuestionColumns + 2 // and the run's id, its account
    + KindColumns;
// A run of results_writer: two passes of every stage and the run's end.
constexpr qsizetype WriterStatements = 2 * QuestionColumns + 1;

// The permission bits of a file, as the system keeps them.
int modeOf(const QString& path);

// A disk whose close fails while `failing` is set, as a share over its
// quota does.
class QuotaDisk : public Disk {
public:
    std::atomic<bool> failing = false;

    Failure close(QFile& file) override
    {
        const Failure failure = Disk::close(file);
        return failing ? Failure(QStringLiteral("Kontingent überschritten")) : failure;
    }
};

// A disk that hangs in every file it creates until it is released, as a
// share whose server went away does.
class HangingDisk : public Disk {
public:
    Created createNew(const QString& path) override
    {
        std::unique_lock lock(mutex);
        ++hung;
        released.wait(lock, [this] { return free; });
        lock.unlock();
        return Disk::createNew(path);
    }

    void release()
    {
        std::lock_guard lock(mutex);
        free = true;
        released.notify_all();
    }

    int hungCalls()
    {
        std::lock_guard lock(mutex);
        return hung;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    int hung = 0;
};

// The run's road, as far as the result screen: every stage passed at once.
bool toTheResult(Road& s);
// A teacher's set as a run plays it: Stages A and C only, with pass marks
// and a grade divisor of its own, and a question a spreadsheet would take
// for a formula.
PlayedExercise teachersSet(const QString& title, const QString& id = QStringLiteral("0123456789abcdef"));
// A run of the exercise as its record has it: every question answered
// once, those in `wrong` wrongly, each stage it plays passed at once unless
// it is `unfinished`, then the result screen after `seconds` and the end.
RunRecord runOf(const PlayedExercise& exercise, const QString& name,
    const std::set<std::pair<Stage, int>>& wrong = {}, int seconds = 100, bool unfinished = false);
bool keepRecord(const QString& folder, const RunRecord& run);

// The table's last columns: one per kind of mistake, in the table's order.
QStringList kindColumns();
// A set's record with one part of it changed, as by hand.
QByteArray setRecordWith(const QJsonObject& change);

// An account of the machine's, made for the test when it is missing.
struct Account {
    QString name;
    uint uid = 0;
    uint gid = 0;

    QStringList runAs() const
    {
        return {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
            QStringLiteral("--clear-groups")};
    }
    bool can(const QString& shell) const
    {
        return runTool(QStringLiteral("setpriv"),
                   runAs() + QStringList {QStringLiteral("sh"), QStringLiteral("-c"), shell})
                   .exitCode
            == 0;
    }
};

std::optional<Account> account(const QString& name);
// A group of the machine's, made for the test when it is missing.
std::optional<uint> group(const QString& name);
// The owner and group of a file, as the system keeps them.
std::pair<uint, uint> ownersOf(const QString& path);
