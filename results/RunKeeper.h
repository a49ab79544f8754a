// SPDX-License-Identifier: GPL-3.0-or-later
// What a run leaves for a teacher, where it is turned on: files of its own
// in a results folder, the school's learning record store, or both. It
// takes the session's hooks and turns each answer, each change of the
// run's record and the run's end into files and statements; the screens
// know nothing of it. Files are written beside the GUI thread (Writer), so
// no handler waits on a disk or a share; a failure is told once per episode
// of failures, after the handler under way.
#pragma once

#include "Destinations.h"
#include "Writer.h"
#include "platform/Services.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class Printer;
class QJsonObject;
class RecordStore;
class RunFiles;
class Session;

class RunKeeper {
public:
    // The services give the disk the files go to, and the store its timers
    // and clock. A keeper of a practice of the pupil's words sends through
    // the run's keeper's store (`sharedStore`, which outlives it): one
    // outbox has one reader.
    RunKeeper(const Destinations& options, Session& session,
        const Services& services = Services::withoutDesk(), RecordStore* sharedStore = nullptr);
    // Unhooks the session, then waits a little for the files under way.
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    // Whether the options turn anything on.
    static bool wanted(const Destinations& options);

    // The certificate as a PDF in the results folder, drawn now and written
    // beside the GUI thread; `kept` hears its path once it is there. Nothing
    // without a results folder.
    void keepCertificate(const QString& name, const QString& date, const std::function<void(Printer&)>& draw,
        std::function<void(const QString& path)> kept);
    bool keepsCertificates() const { return files != nullptr; }

    // Told, on the GUI thread between handlers (or at the end of the
    // program), of a failure that leaves part of the run unwritten, with
    // the text of the box: once for an episode of failures,
    // which ends when every kind of file that failed has been written again.
    // The record store's troubles go to standard error: the pupil can do
    // nothing about them.
    std::function<void(const QString&)> failed;

    // At the end of the program: waits at most `grace` for the files and
    // the statements under way; says what is left unwritten. Statements
    // the store has not taken wait in the outbox for the next start.
    void finish(std::chrono::milliseconds grace);

    // Nothing under way: every file written or its failure told, and the
    // store has taken what it could.
    bool idle() const;

    RecordStore* store() const { return recordStore; }

private:
    // The files a run writes, each failing and recovering on its own (a
    // full disk may still take the small record but not the statements).
    enum class Kind { Record, Statements, Certificate };
    Writer::Reported reportOf(Kind kind);
    void keepRecord();
    void statement(const QJsonObject& xapi);

    Session& session;
    // What the school asks to keep of a run: each answer's time, and the
    // learner's name in the statements (a pseudonym where set).
    bool answerTimes = true;
    QString pseudonym;
    std::shared_ptr<RunFiles> files;
    std::unique_ptr<RecordStore> ownStore;
    RecordStore* recordStore = nullptr; // its own, or one it shares
    // The latest record, taken by the writer when it comes to it: a burst
    // of changes is one write.
    struct LatestRecord;
    std::shared_ptr<LatestRecord> latest;
    std::set<Kind> failing;
    // Last, so that it goes first: its last reports still find the rest.
    std::unique_ptr<Writer> writer;
};
