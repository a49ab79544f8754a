// SPDX-License-Identifier: GPL-3.0-or-later
// Statements on their way to the school's learning record store (xAPI over
// HTTP). Each statement is first written into an outbox, a file per batch
// in the user's data folder, and the file goes only once the store has
// answered 2xx: a program ended or a network lost on the way loses nothing,
// and since each statement keeps its id, one sent twice is stored once.
//
// Nothing here waits: requests run on the event loop. Network errors and
// 5xx answers keep the batch for a later try (with back-off while the
// program runs, and at the next start); a batch the store refuses (400) is
// sent again one statement at a time, and a statement refused alone goes
// into `rejected` beside the outbox with the store's answer. A refused key
// (401, 403) is said on standard error. The pupil sees none of it.
#pragma once

#include "Options.h"

#include <QDir>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <memory>

class QJsonObject;
class QNetworkReply;

class RecordStore : public QObject {
public:
    // The store of the settings, or none (said on standard error) when the
    // endpoint is not one to send a password to: not HTTPS, nor plain HTTP
    // to this machine or allowed by allowInsecure.
    static std::unique_ptr<RecordStore> open(const StoreSettings& settings);
    // Where statements wait: the outbox and, beside it, the rejected ones.
    static QDir outbox();
    static QDir rejected();

    RecordStore(const StoreSettings& settings, const QDir& outbox, const QDir& rejected);
    ~RecordStore() override;

    // Keeps the statement in the outbox, once the handler under way is
    // done, and sends it as soon as it can.
    void send(const QJsonObject& statement);
    // Nothing in the outbox that could be sent now, and nothing under way.
    bool idle() const;
    // Runs the event loop until idle, at most this long.
    void finish(std::chrono::milliseconds grace);

private:
    void keepMade();
    void sendNext();
    void answered(QNetworkReply* reply);
    void tryLater();
    void reject(const QString& file, const QByteArray& answer);

    QUrl statements;
    QByteArray authorization;
    QDir waiting;
    QDir refused;
    QNetworkAccessManager network;
    QTimer later;
    QJsonArray made; // made by the handler under way, not yet in the outbox
    std::chrono::milliseconds backOff;
    QNetworkReply* underWay = nullptr;
    QStringList batch; // the files of the request under way
    // After a refused batch, its files go one at a time to find the one
    // the store refuses.
    int alone = 0;
    bool keyRefusalSaid = false;
};
