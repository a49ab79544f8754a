// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include "platform/Language.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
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
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// For the administrator, on standard error; never the key.
void say(const QString& text)
{
    qWarning().noquote() << text;
}

// 127.0.0.0/8 as a dotted quad, the form QUrl gives every IPv4 host in.
bool loopbackIPv4(QStringView host)
{
    const QList<QStringView> parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (QStringView part : parts) {
        bool number = false;
        if (part.toUInt(&number) > 255 || !number)
            return false;
    }
    return parts.front() == u"127";
}

// Said without Qt's network library, which only a run that sends loads.
// QUrl gives an IPv6 host compressed and in lower case, without brackets.
bool thisMachine(const QString& host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0 || host == u"::1"_s)
        return true;
    const QStringView mapped = u"::ffff:";
    return loopbackIPv4(host.startsWith(mapped) ? QStringView(host).mid(mapped.size()) : QStringView(host));
}

// The endpoint's statements resource, whether the endpoint ends in "/" or not.
QUrl statementsOf(QUrl endpoint)
{
    if (!endpoint.path().endsWith(u'/'))
        endpoint.setPath(endpoint.path() + u'/');
    return endpoint.resolved(QUrl(u"statements"_s));
}

// Pupils' answers wait here: on a PC that several users share, no one else
// may read them, whatever the umask. An outbox an earlier version made for
// all to read is closed too. On Windows the user's AppData folder is
// private already.
bool privateFolder(const QDir& folder)
{
    if (!folder.mkpath(u"."_s))
        return false;
#ifdef Q_OS_UNIX
    return QFile::setPermissions(folder.path(), OwnerOnly | QFileDevice::ExeOwner);
#else
    return true;
#endif
}

// The endpoint without whatever credentials it might hold, for messages.
QString shown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

}

std::unique_ptr<RecordStore> RecordStore::open(const StoreSettings& settings, Platform platform)
{
    const QUrl endpoint(settings.endpoint, QUrl::StrictMode);
    const bool secure = endpoint.scheme() == u"https"_s;
    const bool plainAllowed
        = endpoint.scheme() == u"http"_s && (thisMachine(endpoint.host()) || settings.allowInsecure);
    if (!endpoint.isValid() || endpoint.scheme().isEmpty() || endpoint.host().isEmpty()) {
        // Said as it was given, which no URL parser may have understood;
        // a key before an @ stays unsaid all the same.
        QString given = settings.endpoint;
        given.replace(QRegularExpression(u"^([^/@]*//)?[^/]*@"_s), u"\\1…@"_s);
        say(u"Der Lernstand-Speicher „%1“ wird nicht benutzt: das ist keine Adresse wie https://lrs.schule.example/xAPI/."_s
                .arg(given));
        return nullptr;
    }
    if (!(secure || plainAllowed)) {
        say(u"Der Lernstand-Speicher „%1“ wird nicht benutzt: nur HTTPS, oder HTTP zu diesem Rechner oder mit lrs/allowInsecure=true."_s
                .arg(shown(endpoint)));
        return nullptr;
    }
    if (!endpoint.userInfo().isEmpty()) {
        say(u"Der Lernstand-Speicher wird nicht benutzt: Schlüssel und Geheimnis gehören in die Einstellungen (lrs/username, lrs/password), nicht in die Adresse."_s);
        return nullptr;
    }
    return std::make_unique<RecordStore>(settings, outbox(), rejected(), std::move(platform));
}

QDir RecordStore::outbox()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/outbox"_s);
}

QDir RecordStore::rejected()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/rejected"_s);
}

RecordStore::RecordStore(
    const StoreSettings& settings, const QDir& outbox, const QDir& rejected, Platform platform)
    : platform(std::move(platform))
    , statements(statementsOf(QUrl(settings.endpoint)))
    , authorization("Basic " + (settings.username + u':' + settings.password).toUtf8().toBase64())
    , waiting(outbox)
    , refused(rejected)
    , backOff(FirstBackOff)
{
    // What an earlier run left goes first, from folders closed to others
    // even where an earlier version left them open.
    QMetaObject::invokeMethod(
        this,
        [this] {
            for (const QDir& folder : {waiting, refused}) {
                if (folder.exists())
                    privateFolder(folder);
            }
            sendNext();
        },
        Qt::QueuedConnection);
}

RecordStore::~RecordStore()
{
    // No request is started on the way out: what was made waits in the
    // outbox for the next start.
    keepMade();
    // A request under way is dropped; its batch stays in the outbox.
    network.reset();
}

// The handler that made the statement goes on at once; the statement is
// written and sent just after it.
void RecordStore::send(const QJsonObject& statement)
{
    made.append(statement);
    if (made.size() == 1) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (keepMade() && !later)
                    sendNext();
            },
            Qt::QueuedConnection);
    }
}

// Writes what was made into the outbox; true when there was some and it
// is kept.
bool RecordStore::keepMade()
{
    const QJsonArray statements = std::exchange(made, {});
    if (statements.isEmpty())
        return false;
    if (!privateFolder(waiting)) {
        say(u"Der Ordner „%1“ kann nicht angelegt werden; %2 Aussagen gehen verloren."_s.arg(waiting.path())
                .arg(statements.size()));
        return false;
    }
    return write(newName(), statements);
}

// Named so that the order of the names is the order they were made in.
QString RecordStore::newName()
{
    const qint64 when = platform.now ? platform.now().toMSecsSinceEpoch() : 0;
    return u"%1-%2-%3"_s.arg(when, 14, 10, QChar(u'0'))
               .arg(++madeCount, 6, 10, QChar(u'0'))
               .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
        + BatchSuffix;
}

// A new file of the outbox, whole or not at all, readable by the user
// alone from the moment it has its name.
bool RecordStore::write(const QString& name, const QJsonArray& statements)
{
    QSaveFile file(waiting.filePath(name));
    const QByteArray bytes = QJsonDocument(statements).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly)
        || file.write(bytes) != bytes.size() || !file.commit()) {
        say(u"Aussagen können nicht in „%1“ gespeichert werden: %2"_s.arg(
            waiting.path(), Language::fileReason(file)));
        return false;
    }
    return true;
}

QStringList RecordStore::sendable() const
{
    QStringList files = waiting.entryList({u"*"_s + BatchSuffix}, QDir::Files, QDir::Name);
    files.removeIf([this](const QString& name) { return done.contains(name); });
    return files;
}

bool RecordStore::idle() const
{
    return made.isEmpty() && !sending() && (networkMissing || later || sendable().isEmpty());
}

void RecordStore::finish(std::chrono::milliseconds grace)
{
    if (keepMade() && !later)
        sendNext();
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
    if (sending() || networkMissing)
        return;
    QJsonArray all;
    batch.clear();
    for (const QString& name : sendable()) {
        QFile file(waiting.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        if (!document.isArray()) {
            reject(name, "Keine JSON-Liste von Aussagen.");
            continue;
        }
        const QJsonArray kept = document.array();
        if (!batch.isEmpty() && (alone > 0 || all.size() + kept.size() > BatchSize))
            break;
        for (const QJsonValue& statement : kept)
            all.append(statement);
        batch.append({name, kept});
    }
    if (batch.isEmpty() || !loadNetwork())
        return;
    network->post(statements,
        {{"Content-Type", "application/json"}, {"X-Experience-API-Version", "1.0.3"},
            {"Authorization", authorization}},
        QJsonDocument(all).toJson(QJsonDocument::Compact), AnswerWait,
        [this](const HttpAnswer& answer) { answered(answer); });
}

// Qt's network library is loaded with the first batch, not with the store:
// a run whose outbox is empty loads it at its first answer, after the start.
// The key goes to the endpoint and nowhere else: the client follows no
// redirect.
bool RecordStore::loadNetwork()
{
    if (network)
        return true;
    std::variant<std::unique_ptr<HttpClient>, QString> client = HttpClient::load();
    if (const QString* missing = std::get_if<QString>(&client)) {
        say(u"Der Lernstand-Speicher bekommt keine Aussagen: %1. Sie warten in „%2“."_s.arg(
            *missing, waiting.path()));
        networkMissing = true;
        return false;
    }
    network = std::move(std::get<std::unique_ptr<HttpClient>>(client));
    return true;
}

void RecordStore::answered(const HttpAnswer& reply)
{
    // No HTTP status at all: no connection, no name, no TLS, or no answer
    // in time.
    const int status = reply.status;
    const QByteArray& answer = reply.body;
    qsizetype sent = 0;
    for (const Kept& file : std::as_const(batch))
        sent += file.statements.size();
    if (status != 0)
        outOfReachSaid = false; // reached: the next time it is out of reach is said again
    if (status >= 200 && status < 300) {
        backOff = FirstBackOff;
        alone = std::max<qsizetype>(0, alone - 1);
        QString stuck;
        for (const Kept& file : std::as_const(batch)) {
            QFile delivered(waiting.filePath(file.name));
            if (!delivered.remove()) {
                done.insert(file.name);
                stuck = Language::fileReason(delivered);
            }
        }
        if (stuck.isEmpty()) {
            sendNext();
            return;
        }
        // Sending the rest at once would most likely end the same way: the
        // disk gets its time.
        if (!removalSaid)
            say(u"Gesendete Aussagen können nicht aus „%1“ entfernt werden (%2); sie werden erst beim nächsten Start noch einmal gesendet."_s
                    .arg(waiting.path(), stuck));
        removalSaid = true;
        tryLater();
        return;
    }
    if (status == 400 || status == 409) {
        // The store refuses what it was sent; which statement, it may not
        // say: the statements go again one at a time.
        if (sent > 1 || batch.size() > 1) {
            alone = std::max(sent, batch.size());
            if (split())
                sendNext();
            else
                tryLater();
        } else {
            alone = std::max<qsizetype>(0, alone - 1);
            if (reject(batch.front().name, answer))
                sendNext();
            else
                tryLater();
        }
        return;
    }
    if (status == 401 || status == 403) {
        if (!keyRefusalSaid)
            say(u"Der Lernstand-Speicher „%1“ lehnt den Schlüssel ab (%2): lrs/username und lrs/password prüfen."_s
                    .arg(shown(statements))
                    .arg(status));
        keyRefusalSaid = true;
    } else if (status == 0) {
        if (!outOfReachSaid)
            say(u"Der Lernstand-Speicher „%1“ ist nicht zu erreichen (%2); die Aussagen warten."_s.arg(
                shown(statements), reply.error));
        outOfReachSaid = true;
    } else {
        say(u"Der Lernstand-Speicher „%1“ antwortet %2; die Aussagen warten."_s.arg(shown(statements))
                .arg(status));
    }
    tryLater();
}

void RecordStore::tryLater()
{
    // Without a timer the statements wait for the next one made, or the
    // next start.
    if (platform.startTimer)
        later = platform.startTimer(backOff, [this] { backOffOver(); });
    backOff = std::min(backOff * 2, LongestBackOff);
}

// Called from the back-off timer's tick: stopping the timer frees the tick's
// handler, so nothing of it is used after.
void RecordStore::backOffOver()
{
    later.reset();
    sendNext();
}

// Cuts each file of the refused batch that holds more than one statement
// into files of one statement each, which keep its place in the order.
// False when one could not be written.
bool RecordStore::split()
{
    for (const Kept& file : std::as_const(batch)) {
        if (file.statements.size() < 2)
            continue;
        const QString base = file.name.chopped(BatchSuffix.size());
        QStringList pieces;
        for (qsizetype i = 0; i < file.statements.size(); ++i) {
            const QString piece = base + u"-%1"_s.arg(i + 1, 4, 10, QChar(u'0')) + BatchSuffix;
            if (!write(piece, QJsonArray {file.statements[i]})) {
                for (const QString& written : std::as_const(pieces))
                    waiting.remove(written);
                return false;
            }
            pieces << piece;
        }
        // Its statements are in the pieces now.
        if (!waiting.remove(file.name))
            done.insert(file.name);
    }
    return true;
}

// Sets the file aside into `rejected` with the store's answer beside it.
// False when it cannot be moved there: it stays in the outbox, and is not
// sent again while the program runs.
bool RecordStore::reject(const QString& file, const QByteArray& answer)
{
    QFile moved(waiting.filePath(file));
    QString why;
    if (!privateFolder(refused)) {
        why = u"der Ordner kann nicht angelegt werden"_s;
    } else {
        refused.remove(file);
        if (!moved.rename(refused.filePath(file)))
            why = Language::fileReason(moved);
    }
    if (!why.isEmpty()) {
        done.insert(file);
        if (!setAsideSaid)
            say(u"Abgelehnte Aussagen können nicht nach „%1“ gelegt werden (%2); sie bleiben in „%3“."_s.arg(
                refused.path(), why, waiting.path()));
        setAsideSaid = true;
        return false;
    }
    // A file an earlier version left readable for all.
    QFile::setPermissions(refused.filePath(file), OwnerOnly);
    QSaveFile told(refused.filePath(file + u".antwort.txt"_s));
    if (told.open(QIODevice::WriteOnly) && told.setPermissions(OwnerOnly)) {
        told.write(answer);
        told.commit();
    }
    return true;
}
