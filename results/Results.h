// SPDX-License-Identifier: GPL-3.0-or-later
// What a run leaves for a teacher, where it is turned on: a results folder,
// the school's learning record store, or both. It takes the session's hooks
// and turns each answer, the result screen and the run's end into rows,
// statements and files; the screens know nothing of it.
#pragma once

#include "Options.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Printer;
class QJsonObject;
class RecordStore;
class ResultsFolder;
class Session;

class Results {
public:
    Results(const ResultsOptions& options, Session& session);
    ~Results();
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    // Whether the options turn anything on.
    static bool wanted(const ResultsOptions& options);

    // The certificate as a PDF in the results folder; nothing without one,
    // or when it could not be written.
    std::optional<QString> keepCertificate(
        const QString& name, const QString& date, const std::function<void(Printer&)>& draw);

    // Told of the first failure to write into the results folder, with the
    // text of the box. The record store's troubles go to standard error:
    // the pupil can do nothing about them.
    std::function<void(const QString&)> failed;

    // At the end of the program: gives statements under way to the store
    // at most this long; what is not through by then waits in the outbox
    // for the next start.
    void finish(std::chrono::milliseconds grace);

    RecordStore* store() const { return sent.get(); }

private:
    void statement(const QJsonObject& made);

    Session& session;
    std::unique_ptr<ResultsFolder> kept;
    std::unique_ptr<RecordStore> sent;
};
