// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The most statements in one request.
constexpr qsizetype BatchSize = 50;
// A store that takes longer than this to answer is tried again later.
constexpr std::chrono::milliseconds AnswerWait = 30s;
constexpr std::chrono::milliseconds FirstBackOff = 2s;
constexpr std::chrono::milliseconds LongestBackOff = 5min;
const QString BatchSuffix = u".json"_s;

// For the administrator, on standard error; never the key.
void say(const QString& text)
{
    qWarning().noquote() << text;
}

bool thisMachine(const QString& host)
{
    return host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

// The endpoint's statements resource, whether the endpoint ends in "/" or not.
QUrl statementsOf(QUrl endpoint)
{
    if (!endpoint.path().endsWith(u'/'))
        endpoint.setPath(endpoint.path() + u'/');
    return endpoint.resolved(QUrl(u"statements"_s));
}

// The endpoint without whatever credentials it might hold, for messages.
QString shown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

}

std::unique_ptr<RecordStore> RecordStore::open(const StoreSettings& settings)
{
    const QUrl endpoint(settings.endpoint, QUrl::StrictMode);
    const bool secure = endpoint.scheme() == u"https"_s;
    const bool plainAllowed
        = endpoint.scheme() == u"http"_s && (thisMachine(endpoint.host()) || settings.allowInsecure);
    if (!endpoint.isValid() || endpoint.host().isEmpty() || !(secure || plainAllowed)) {
        say(u"Der Lernstand-Speicher „%1“ wird nicht benutzt: nur HTTPS, oder HTTP zu diesem Rechner oder mit lrs/allowInsecure=true."_s
                .arg(shown(endpoint)));
        return nullptr;
    }
    if (!endpoint.userInfo().isEmpty()) {
        say(u"Der Lernstand-Speicher wird nicht benutzt: Schlüssel und Geheimnis gehören in die Einstellungen (lrs/username, lrs/password), nicht in die Adresse."_s);
        return nullptr;
    }
    return std::make_unique<RecordStore>(settings, outbox(), rejected());
}

QDir RecordStore::outbox()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/outbox"_s);
}

QDir RecordStore::rejected()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/rejected"_s);
}

RecordStore::RecordStore(const StoreSettings& settings, const QDir& outbox, const QDir& rejected)
    : statements(statementsOf(QUrl(settings.endpoint)))
    , authorization("Basic " + (settings.username + u':' + settings.password).toUtf8().toBase64())
    , waiting(outbox)
    , refused(rejected)
    , backOff(FirstBackOff)
{
    // The key goes to the endpoint and nowhere else: no redirect is
    // followed.
    network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    later.setSingleShot(true);
    connect(&later, &QTimer::timeout, this, [this] { sendNext(); });
    connect(
        &network, &QNetworkAccessManager::finished, this, [this](QNetworkReply* reply) { answered(reply); });
    // What an earlier run left goes first.
    QTimer::singleShot(0, this, [this] { sendNext(); });
}

RecordStore::~RecordStore()
{
    keepMade();
    // A request under way is dropped; its batch stays in the outbox.
    if (underWay) {
        disconnect(&network, nullptr, this, nullptr);
        underWay->abort();
        underWay->deleteLater();
    }
}

// The handler that made the statement goes on at once; the statement is
// written and sent just after it.
void RecordStore::send(const QJsonObject& statement)
{
    made.append(statement);
    if (made.size() == 1)
        QTimer::singleShot(0, this, [this] { keepMade(); });
}

void RecordStore::keepMade()
{
    const QJsonArray statements = std::exchange(made, {});
    if (statements.isEmpty())
        return;
    if (!waiting.mkpath(u"."_s)) {
        say(u"Der Ordner „%1“ kann nicht angelegt werden; %2 Aussagen gehen verloren."_s.arg(waiting.path())
                .arg(statements.size()));
        return;
    }
    // Named so that the order of the names is the order they were made in.
    const QString name = u"%1-%2"_s.arg(QDateTime::currentMSecsSinceEpoch(), 14, 10, QChar(u'0'))
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
        + BatchSuffix;
    QSaveFile file(waiting.filePath(name));
    const QByteArray batch = QJsonDocument(statements).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || file.write(batch) != batch.size() || !file.commit()) {
        say(u"Aussagen können nicht in „%1“ gespeichert werden: %2"_s.arg(
            waiting.path(), file.errorString()));
        return;
    }
    if (!later.isActive())
        sendNext();
}

bool RecordStore::idle() const
{
    return made.isEmpty() && !underWay
        && (later.isActive() || waiting.entryList({u"*"_s + BatchSuffix}, QDir::Files).isEmpty());
}

void RecordStore::finish(std::chrono::milliseconds grace)
{
    keepMade();
    if (idle())
        return;
    QEventLoop loop;
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [this, &loop] {
        if (idle())
            loop.quit();
    });
    check.start(10ms);
    QTimer::singleShot(grace, &loop, &QEventLoop::quit);
    loop.exec();
}

void RecordStore::sendNext()
{
    if (underWay)
        return;
    const QStringList files = waiting.entryList({u"*"_s + BatchSuffix}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return;
    QJsonArray all;
    batch.clear();
    for (const QString& name : files) {
        QFile file(waiting.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isArray()) {
            reject(name, "Keine JSON-Liste von Aussagen.");
            continue;
        }
        if (!batch.isEmpty() && (alone > 0 || all.size() + document.array().size() > BatchSize))
            break;
        for (const QJsonValue& statement : document.array())
            all.append(statement);
        batch << name;
    }
    if (batch.isEmpty())
        return;
    QNetworkRequest request(statements);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    request.setRawHeader("X-Experience-API-Version", "1.0.3");
    request.setRawHeader("Authorization", authorization);
    request.setTransferTimeout(int(AnswerWait.count()));
    underWay = network.post(request, QJsonDocument(all).toJson(QJsonDocument::Compact));
}

void RecordStore::answered(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != underWay)
        return;
    underWay = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    if (status >= 200 && status < 300) {
        for (const QString& name : std::as_const(batch))
            waiting.remove(name);
        alone = std::max(0, alone - 1);
        backOff = FirstBackOff;
        sendNext();
        return;
    }
    if (status == 400 || status == 409) {
        // The store refuses what it was sent; which statement, it may not
        // say: a batch goes again one statement at a time.
        if (batch.size() > 1) {
            alone = int(batch.size());
        } else {
            reject(batch.front(), answer);
            alone = std::max(0, alone - 1);
        }
        sendNext();
        return;
    }
    if (status == 401 || status == 403) {
        if (!keyRefusalSaid)
            say(u"Der Lernstand-Speicher „%1“ lehnt den Schlüssel ab (%2): lrs/username und lrs/password prüfen."_s
                    .arg(shown(statements))
                    .arg(status));
        keyRefusalSaid = true;
    } else if (status != 0) {
        say(u"Der Lernstand-Speicher „%1“ antwortet %2; die Aussagen warten."_s.arg(shown(statements))
                .arg(status));
    }
    tryLater();
}

void RecordStore::tryLater()
{
    later.start(backOff);
    backOff = std::min(backOff * 2, LongestBackOff);
}

void RecordStore::reject(const QString& file, const QByteArray& answer)
{
    refused.mkpath(u"."_s);
    refused.remove(file);
    if (!QFile::rename(waiting.filePath(file), refused.filePath(file))) {
        // Where it cannot be moved it must still not be tried for ever.
        waiting.remove(file);
        return;
    }
    QSaveFile why(refused.filePath(file + u".antwort.txt"_s));
    if (why.open(QIODevice::WriteOnly)) {
        why.write(answer);
        why.commit();
    }
}
