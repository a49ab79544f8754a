// SPDX-License-Identifier: GPL-3.0-or-later
// The network module: HttpClient through Qt's QNetworkAccessManager. Its
// one export is the entry point Modules.h names.
#include "platform/Http.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Sends one POST at a time and hands its answer to a callback. post() keeps the reply in underWay,
// and the finished signal delivers only while that still points to the same reply, so a request
// dropped by abort() or by a newer post() stays silent. Redirects are not followed; the caller
// gets the redirect's own status.
class QtHttpClient final : public HttpClient {
public:
    QtHttpClient() { network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy); }

    // Runs while the members still exist, so no callback comes from a client being destroyed.
    ~QtHttpClient() override { abort(); }

    void post(const QUrl& url, const Headers& headers, const QByteArray& body, std::chrono::milliseconds wait,
        std::function<void(const HttpAnswer&)> answered) override
    {
        abort();
        QNetworkRequest request(url);
        for (const auto& [name, value] : headers)
            request.setRawHeader(name, value);
        // Running out of time does not go through abort() here: underWay still matches, and the
        // callback hears of it, with status 0 if no header had arrived.
        request.setTransferTimeout(int(wait.count()));
        QNetworkReply* reply = network.post(request, body);
        underWay = reply;
        QObject::connect(
            reply, &QNetworkReply::finished, reply, [this, reply, answered = std::move(answered)] {
                reply->deleteLater();
                if (reply != underWay)
                    return;
                // Cleared before the callback, which may then call post() again without aborting
                // this reply.
                underWay = nullptr;
                answered({.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                    .body = reply->readAll(),
                    .error = reply->errorString()});
            });
    }

    void abort() override
    {
        // Null first: the reply's finished signal, which abort() emits,
        // then answers no one.
        if (QNetworkReply* reply = std::exchange(underWay, nullptr)) {
            reply->abort();
            reply->deleteLater();
        }
    }

    bool busy() const override { return underWay != nullptr; }

private:
    QNetworkAccessManager network;
    QNetworkReply* underWay = nullptr;
};

}

extern "C" Q_DECL_EXPORT HttpClient* melvaro2_module_entry()
{
    return new QtHttpClient;
}
