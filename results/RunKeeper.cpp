// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunKeeper.h"

#include "RecordStore.h"
#include "RunFiles.h"
#include "RunJson.h"
#include "Statements.h"
#include "Writer.h"
#include "platform/Printing.h"
#include "platform/System.h"
#include "session/Session.h"

#include <QBuffer>
#include <QFileInfo>
#include <mutex>

using namespace Qt::Literals::StringLiterals;

// Everything leaves the GUI thread through two outlets: jobs posted to `writer` for the folder,
// and statements sent to `recordStore`. The constructor hangs lambdas on the session that feed
// both, and the destructor takes them off before anything they use goes away. Statements and
// certificates are one job each, while the run's record passes through this struct, so that only
// its newest bytes are written. `bytes` and `waiting` are shared by both threads and touched only
// under `mutex`. Each job's outcome returns through reportOf, which decides whether `failed` hears
// of it.
struct RunKeeper::LatestRecord {
    std::mutex mutex;
    QByteArray bytes;
    bool waiting = false; // a write is posted and has not taken it yet
};

RunKeeper::RunKeeper(
    const Destinations& options, Session& session, const Services& services, RecordStore* sharedStore)
    : session(session)
    , answerTimes(options.answerTimes)
{
    // `files`, `latest` and `writer` are set together or not at all, so a test of `writer`
    // elsewhere answers for all three.
    if (!options.folder.isEmpty()) {
        files = std::make_shared<RunFiles>(options.folder, options.makeFolder, session.id, services.disk);
        latest = std::make_shared<LatestRecord>();
        writer = std::make_unique<Writer>();
    }
    // A shared store wins over the options' endpoint; `ownStore` then stays empty, which is how
    // finish knows to leave the store alone.
    if (sharedStore) {
        recordStore = sharedStore;
    } else if (!options.store.endpoint.isEmpty()) {
        ownStore = RecordStore::open(options.store, services);
        recordStore = ownStore.get();
    }
    // Named in the run's record, which the hooks below begin to write: a
    // run whose name is never typed still says whose it is.
    session.playedBy(System::loginName());
    // Without the school's secret, the run's id alone names the learner.
    if (options.store.pseudonym)
        pseudonym = options.store.pseudonymSecret.isEmpty()
            ? runIdText(session.id)
            : Statements::pseudonym(session.record().account, options.store.pseudonymSecret);
    // The time is cleared in a copy, so the session's own answer keeps it. `this->session` is the
    // member; the bare name would be the constructor's parameter, which the lambda does not
    // capture.
    session.answered = [this](const GivenAnswer& answer) {
        GivenAnswer kept = answer;
        if (!answerTimes)
            kept.at = {};
        statement(Statements::answered(this->session, kept, pseudonym));
    };
    session.practised = [this](const PractisedWord& word) {
        PractisedWord kept = word;
        if (!answerTimes)
            kept.at = {};
        statement(Statements::practised(this->session, kept, pseudonym));
    };
    session.changed = [this] { keepRecord(); };
    session.runEnded = [this] { statement(Statements::completed(this->session, pseudonym)); };
}

RunKeeper::~RunKeeper()
{
    // The hooks hold `this`, so they must be emptied before the members go.
    session.answered = {};
    session.practised = {};
    session.changed = {};
    session.runEnded = {};
    if (writer) {
        // The statements' file is closed on the writer's thread, which also
        // lets go of the run's files there: a hung share holds no handler.
        writer->post(
            [files = std::move(files)]() mutable {
                // The outcome is saved first because the reset gives up this job's hold on the
                // files.
                const std::optional<QString> closed = files->close();
                files.reset();
                return closed;
            },
            reportOf(Kind::Statements));
        writer.reset();
    }
}

bool RunKeeper::wanted(const Destinations& options)
{
    return !options.folder.isEmpty() || !options.store.endpoint.isEmpty();
}

void RunKeeper::keepRecord()
{
    if (!writer)
        return;
    // Turned into bytes on the calling thread, so the writer's job never reads the session.
    const QByteArray bytes = RunJson::write(session.record(), answerTimes);
    std::lock_guard lock(latest->mutex);
    latest->bytes = bytes;
    // With three changes before the writer gets there, the first posts a job and the other two
    // only replace `bytes`; the single write holds the third.
    if (std::exchange(latest->waiting, true))
        return;
    writer->post(
        [files = files, latest = latest] {
            QByteArray bytes;
            {
                std::lock_guard lock(latest->mutex);
                bytes = latest->bytes;
                // Cleared under the same lock as the copy: a change that comes later finds false
                // and posts a new job, so it cannot be lost.
                latest->waiting = false;
            }
            // Written after the lock is released, so a slow disk does not hold up the next change.
            return files->keepRecord(bytes);
        },
        reportOf(Kind::Record));
}

void RunKeeper::statement(const QJsonObject& xapi)
{
    if (writer)
        writer->post([files = files, line = Statements::line(xapi)] { return files->appendStatement(line); },
            reportOf(Kind::Statements));
    if (recordStore)
        recordStore->send(xapi);
}

void RunKeeper::keepCertificate(const QString& name, const QString& date,
    const std::function<void(Printer&)>& draw, std::function<void(const QString&)> kept)
{
    if (!writer)
        return;
    // Drawn here, where the fonts are; written beside.
    QByteArray pdf;
    {
        // `page` is declared after `out` and so destroyed before it; `pdf` is complete when the
        // block ends.
        QBuffer out(&pdf);
        out.open(QIODevice::WriteOnly);
        const std::unique_ptr<Printer> page = pdfPrinter(out);
        page->beginJob();
        draw(*page);
        page->endJob();
    }
    // The job leaves the path where `kept` finds it, on the GUI thread once
    // the job is done.
    auto path = std::make_shared<QString>();
    writer->post(
        [files = files, name, date, pdf, path] {
            const RunFiles::Kept written = files->keepCertificate(name, date, pdf);
            *path = written.path;
            return written.failure;
        },
        [this, report = reportOf(Kind::Certificate), path, kept = std::move(kept)](
            const std::optional<QString>& failure) {
            // Reported first in either case, so that a success also clears the certificate's
            // earlier failure; `kept` is called only on success.
            report(failure);
            if (!failure) {
                session.certificateKept(QFileInfo(*path).fileName());
                kept(*path);
            }
        });
}

Writer::Reported RunKeeper::reportOf(Kind kind)
{
    // If the record fails, it is told; if statements then fail too, nothing more is said. Once
    // both have succeeded, `failing` is empty and the next failure is told again.
    return [this, kind](const std::optional<QString>& failure) {
        if (!failure) {
            failing.erase(kind);
            return;
        }
        const bool episodeBegins = failing.empty();
        failing.insert(kind);
        if (episodeBegins && failed)
            failed(*failure);
    };
}

bool RunKeeper::idle() const
{
    // An outlet that was never set up counts as idle.
    return (!writer || writer->idle()) && (!recordStore || recordStore->idle());
}

void RunKeeper::finish(std::chrono::milliseconds grace)
{
    // The writer and the keeper's own store are each given the whole of `grace`, one after the
    // other. Jobs left over are told directly, even within an episode already told.
    if (writer) {
        writer->post([files = files] { return files->close(); }, reportOf(Kind::Statements));
        if (const int left = writer->finish(grace); left > 0 && failed)
            failed(
                u"Die Ergebnisse sind nicht vollständig gespeichert: der Ordner „%1“ antwortet nicht."_s.arg(
                    QDir::toNativeSeparators(files->folder().absolutePath())));
    }
    // A shared store is finished by its owner.
    if (ownStore)
        ownStore->finish(grace);
}
