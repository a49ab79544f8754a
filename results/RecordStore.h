// SPDX-License-Identifier: GPL-3.0-or-later
// Statements on their way to the school's learning record store (xAPI over
// HTTP). Each statement is first written into an outbox, a file per batch
// in the user's data folder, and the file goes only once the store has
// answered 2xx: a program ended or a network lost on the way loses nothing,
// and since each statement keeps its id, one sent twice is stored once.
//
// Nothing here waits: requests run on the event loop. A store out of reach
// (said once), a 5xx or a refused key (401, 403, said once) keeps the batch
// for a later try, with back-off on the platform's timers while the program
// runs, and at the next start. A batch the store refuses (400, 409) is cut
// into files of one statement each, which go one at a time, so that only a
// statement refused alone goes into `rejected` beside the outbox, with the
// store's answer. The outbox and `rejected` are the user's alone. The pupil
// sees none of it.
#pragma once

#include "Destinations.h"
#include "platform/Http.h"
#include "screenkit/Platform.h"

#include <QDir>
#include <QJsonArray>
#include <QSet>
#include <QUrl>
#include <chrono>
#include <memory>

class QJsonObject;

class RecordStore : public QObject {
public:
    // The store of the settings, or none (said on standard error) when the
    // endpoint is not one to send a password to: not HTTPS, nor plain HTTP
    // to this machine or allowed by allowInsecure.
    static std::unique_ptr<RecordStore> open(
        const StoreSettings& settings, Platform platform = Platform::system());
    // Where statements wait: the outbox and, beside it, the rejected ones.
    static QDir outbox();
    static QDir rejected();

    RecordStore(const StoreSettings& settings, const QDir& outbox, const QDir& rejected, Platform platform);
    // Keeps what was made in the outbox; sends nothing more.
    ~RecordStore() override;

    // Keeps the statement in the outbox, once the handler under way is
    // done, and sends it as soon as it can.
    void send(const QJsonObject& statement);
    // Nothing in the outbox that could be sent now, and nothing under way.
    bool idle() const;
    // Runs the event loop until idle, at most this long.
    void finish(std::chrono::milliseconds grace);

private:
    // A file of the outbox and the statements it holds.
    struct Kept {
        QString name;
        QJsonArray statements;
    };

    bool keepMade();
    void sendNext();
    bool loadNetwork();
    bool sending() const { return network && network->busy(); }
    void answered(const HttpAnswer& answer);
    void tryLater();
    void backOffOver();
    bool split();
    bool reject(const QString& file, const QByteArray& answer);
    QStringList sendable() const;
    QString newName();
    bool write(const QString& name, const QJsonArray& statements);

    Platform platform;
    QUrl statements;
    QByteArray authorization;
    QDir waiting;
    QDir refused;
    // Null until the first batch goes.
    std::unique_ptr<HttpClient> network;
    // The network module could not be loaded (said once): the statements
    // wait in the outbox for a start that has it.
    bool networkMissing = false;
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
