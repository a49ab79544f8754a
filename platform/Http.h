// SPDX-License-Identifier: GPL-3.0-or-later
// One HTTP request at a time, for the record store, through Qt's network
// library in a module of its own (see Modules.h): only a run that sends
// statements loads it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

struct HttpAnswer {
    // No HTTP status at all: no connection, no name, no TLS, or no answer
    // in time; `error` says which.
    int status = 0;
    QByteArray body;
    QString error;
};

class HttpClient {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    virtual ~HttpClient() = default;
    // Posts `body` to `url` with these headers; `answered` runs on the event
    // loop once the answer is in or `wait` has passed without one, never
    // inside the call. A redirect is not followed: what is sent goes to
    // `url` and nowhere else. One request at a time.
    virtual void post(const QUrl& url, const Headers& headers, const QByteArray& body,
        std::chrono::milliseconds wait, std::function<void(const HttpAnswer&)> answered)
        = 0;
    // Drops the request under way, if any; its answer never comes. So does
    // destroying the client.
    virtual void abort() = 0;
    // A request is under way: posted, and its answer not yet handed on.
    virtual bool busy() const = 0;

    // A client from the network module, whose entry point makes one, or
    // why there is none.
    static std::variant<std::unique_ptr<HttpClient>, QString> load();
};
