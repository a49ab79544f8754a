// SPDX-License-Identifier: GPL-3.0-or-later
#include "Results.h"

#include "RecordStore.h"
#include "ResultsFolder.h"
#include "Statements.h"
#include "session/Session.h"

// Turns session events into lasting results by way of two optional outlets, a folder writer and a
// store client, either of which may be absent. The constructor opens what the options name and
// puts lambdas into the session's hooks; from then on the session drives everything. Answers and
// the run's end go through statement(), which hands one object to whichever outlet exists. The
// lambdas hold this object's address, so it must still exist whenever the session fires them.
Results::Results(const ResultsOptions& options, Session& session)
    : session(session)
{
    if (!options.resultsFolder.isEmpty()) {
        kept = std::make_unique<ResultsFolder>(options.resultsFolder);
        kept->failed = [this](const QString& text) {
            if (failed)
                failed(text);
        };
    }
    if (!options.store.endpoint.isEmpty())
        sent = RecordStore::open(options.store);
    session.answered
        = [this](const GivenAnswer& answer) { statement(Statements::answered(this->session, answer)); };
    session.resultReached = [this] {
        // The row is written here and again when the run ends, so a run that stops after the
        // result screen still has one.
        if (kept)
            kept->writeRow(this->session);
    };
    session.runEnded = [this] {
        if (kept)
            kept->writeRow(this->session);
        statement(Statements::completed(this->session));
    };
}

Results::~Results() = default;

bool Results::wanted(const ResultsOptions& options)
{
    return !options.resultsFolder.isEmpty() || !options.store.endpoint.isEmpty();
}

void Results::statement(const QJsonObject& made)
{
    if (kept)
        kept->append(made);
    if (sent)
        sent->send(made);
}

std::optional<QString> Results::keepCertificate(
    const QString& name, const QString& date, const std::function<void(Printer&)>& draw)
{
    return kept ? kept->keepCertificate(name, date, draw) : std::nullopt;
}

void Results::finish(std::chrono::milliseconds grace)
{
    if (sent)
        sent->finish(grace);
}
