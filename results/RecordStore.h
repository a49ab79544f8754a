// SPDX-License-Identifier: GPL-3.0-or-later
// Statements on their way to the school's learning record store (xAPI over
// HTTP). Each statement is first written into an outbox, a file per batch
// in the user's data folder, and the file goes only once the store has
// answered 2xx: a program ended or a network lost on the way loses nothing,
// and since each statement keeps its id, one sent twice is stored once.
//
// Nothing here waits: requests run on the event loop, and the outbox's
// files are read, written, moved and removed on a writer thread, like every
// other file the program writes. What each answer of the store leads to is
// one table (RecordStore.cpp): a store out of reach (said once), a 5xx or a
// refused key (401, 403, said once) keeps the batch for a later try, with
// back-off on the services' timers while the program runs, and at the
// next start. A batch the store refuses (400, or 409: a statement id it
// holds with other content, which it will never take) is cut into files of
// one statement each, which go one at a time, so that only a statement
// refused alone goes into `rejected` beside the outbox, with the store's
// answer, and is never tried again. The outbox and `rejected` are the
// user's alone. The pupil sees none of it.
#pragma once

#include "Destinations.h"
#include "platform/Http.h"
#include "platform/Services.h"

#include <QDir>
#include <QJsonArray>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>

class QJsonObject;

class Writer;

class RecordStore : public QObject {
public:
    // The store of the settings, or none (said on standard error) when the
    // endpoint is not one to send a password to: not HTTPS, nor plain HTTP
    // to this machine or allowed by allowInsecure.
    static std::unique_ptr<RecordStore> open(
        const StoreSettings& settings, Services services = Services::withoutDesk());
    // Where statements wait: the outbox and, beside it, the rejected ones.
    static QDir outbox();
    static QDir rejected();

    RecordStore(const StoreSettings& settings, const QDir& outbox, const QDir& rejected, Services services);
    // Keeps what was made in the outbox, waiting a few seconds for the
    // disk at most; sends nothing more.
    ~RecordStore() override;

    // Keeps the statement in the outbox, once the handler under way is
    // done, and sends it as soon as it can.
    void send(const QJsonObject& statement);
    // Nothing in the outbox that could be sent now, and nothing under way.
    bool idle() const;
    // Runs the event loop until idle, at most this long.
    void finish(std::chrono::milliseconds grace);

private:
    // What the store is doing; each step on the disk runs on the writer,
    // each request on the event loop, and the next step follows the answer.
    enum class Doing {
        Starting, // the outbox is read once the event loop runs
        Reading, // the writer reads the next batch from the outbox
        Sending, // a request is under way
        Settling, // the writer does what the store's answer asks for
        BackingOff, // a timer runs until the next try
        Resting, // nothing in the outbox that could go now
        Offline, // no network module: the outbox waits for a start that has it
        Ending, // the store is going: nothing more is sent
    };

    // A file of the outbox and the statements it holds.
    struct Kept {
        QString name;
        QJsonArray statements;
    };
    struct Read;
    struct Settled;

    void keepMade();
    void read();
    void readDone(const Read& read);
    bool loadNetwork();
    void answered(const HttpAnswer& answer);
    void settle(std::function<void(Settled&)> step);
    void settled(const Settled& result);
    void tryLater();
    void backOffOver();
    QString newName();

    Doing state = Doing::Starting;
    bool firstRead = true; // closes the folders an earlier version left open
    Services services;
    QUrl statements;
    QByteArray authorization;
    QDir waiting;
    QDir refused;
    // Every file of the outbox is read, written, moved and removed here.
    std::unique_ptr<Writer> writer;
    // Null until the first batch goes.
    std::unique_ptr<HttpClient> network;
    std::unique_ptr<RunningTimer> later; // while backing off
    QJsonArray made; // made by the handler under way, not yet in the outbox
    std::chrono::milliseconds backOff;
    QList<Kept> batch; // the files of the request under way
    // After a refused batch, its statements go one file at a time.
    qsizetype alone = 0;
    // Delivered or refused files that could not be removed or set aside:
    // not sent again while the program runs.
    QSet<QString> done;
    int madeCount = 0;
    bool keyRefusalSaid = false;
    bool outOfReachSaid = false;
    bool removalSaid = false;
    bool setAsideSaid = false;
};
