// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordStore.h"

#include "Writer.h"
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
// The end of the program waits this long at most for the outbox's disk.
constexpr std::chrono::milliseconds EndWait = 3s;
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

// What an answer asks for: the batch leaves the outbox, is cut into its
// statements, is set aside with the answer, or waits for a later try.
enum class Action { Remove, Split, SetAside, TryLater };
// What the administrator is told on standard error.
enum class Said { Nothing, KeyRefused, OutOfReach, Status };
// Whether the request carried more than one statement.
enum class Sent { Any, Batch, One };

struct Reaction {
    int lowest; // status, 0 for no answer at all
    int highest;
    Sent sent;
    Action action;
    Said said;
};

// The store's answer and what follows, one row per case, first match
// wins. No answer (0) is a network down, a name not found, a TLS failure or
// no answer in time. A 409 says the store holds a statement's id with other
// content: it will never take it, so it is set aside as a refusal is.
constexpr Reaction Reactions[] = {
    {200, 299, Sent::Any, Action::Remove, Said::Nothing},
    {400, 400, Sent::Batch, Action::Split, Said::Nothing},
    {400, 400, Sent::One, Action::SetAside, Said::Nothing},
    {409, 409, Sent::Batch, Action::Split, Said::Nothing},
    {409, 409, Sent::One, Action::SetAside, Said::Nothing},
    {401, 401, Sent::Any, Action::TryLater, Said::KeyRefused},
    {403, 403, Sent::Any, Action::TryLater, Said::KeyRefused},
    {0, 0, Sent::Any, Action::TryLater, Said::OutOfReach},
    {500, 599, Sent::Any, Action::TryLater, Said::Status},
};
// Any other answer (a redirect, 404, ...): the batch waits, and it is said.
constexpr Reaction Otherwise = {0, 999, Sent::Any, Action::TryLater, Said::Status};

const Reaction& reactionTo(int status, bool batch)
{
    for (const Reaction& row : Reactions) {
        if (status >= row.lowest && status <= row.highest
            && (row.sent == Sent::Any || (row.sent == Sent::Batch) == batch))
            return row;
    }
    return Otherwise;
}

// What follows runs on the writer's thread only: it may wait on the disk.

// A new file of the outbox, whole or not at all, readable by the user
// alone from the moment it has its name; the reason when it is not.
std::optional<QString> writeBatch(const QDir& folder, const QString& name, const QJsonArray& statements)
{
    QSaveFile file(folder.filePath(name));
    const QByteArray bytes = QJsonDocument(statements).toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly)
        || file.write(bytes) != bytes.size() || !file.commit())
        return u"Aussagen können nicht in „%1“ gespeichert werden: %2"_s.arg(
            folder.path(), Language::fileReason(file));
    return std::nullopt;
}

// Moves the file into `refused` with the store's answer beside it; the
// reason when it cannot be moved there (it stays in the outbox).
std::optional<QString> setAside(
    const QDir& waiting, const QDir& refused, const QString& file, const QByteArray& answer)
{
    if (!privateFolder(refused))
        return u"der Ordner kann nicht angelegt werden"_s;
    QFile::remove(refused.filePath(file));
    QFile moved(waiting.filePath(file));
    if (!moved.rename(refused.filePath(file)))
        return Language::fileReason(moved);
    // A file an earlier version left readable for all.
    QFile::setPermissions(refused.filePath(file), OwnerOnly);
    QSaveFile told(refused.filePath(file + u".antwort.txt"_s));
    if (told.open(QIODevice::WriteOnly) && told.setPermissions(OwnerOnly)) {
        told.write(answer);
        told.commit();
    }
    return std::nullopt;
}

}

std::unique_ptr<RecordStore> RecordStore::open(const StoreSettings& settings, Services services)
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
    return std::make_unique<RecordStore>(settings, outbox(), rejected(), std::move(services));
}

QDir RecordStore::outbox()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/outbox"_s);
}

QDir RecordStore::rejected()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/rejected"_s);
}

// What the writer found in the outbox: the next batch and its request's
// body, and what it could not set aside on the way.
struct RecordStore::Read {
    QList<Kept> batch;
    QByteArray body;
    QStringList stuck;
    QString setAsideFailure;
};

// What the writer did with the answered batch: the files that stay in the
// outbox but go no more while the program runs, and why.
struct RecordStore::Settled {
    QStringList stuck;
    QString removalFailure;
    QString setAsideFailure;
    QString writeFailure; // a piece of a batch could not be written
};

RecordStore::RecordStore(
    const StoreSettings& settings, const QDir& outbox, const QDir& rejected, Services services)
    : services(std::move(services))
    , statements(statementsOf(QUrl(settings.endpoint)))
    , authorization("Basic " + (settings.username + u':' + settings.password).toUtf8().toBase64())
    , waiting(outbox)
    , refused(rejected)
    , writer(std::make_unique<Writer>())
    , backOff(FirstBackOff)
{
    // What an earlier run left goes first, once the event loop runs: a
    // store gone before that looks at nothing in the outbox.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (state == Doing::Starting)
                read();
        },
        Qt::QueuedConnection);
}

RecordStore::~RecordStore()
{
    // No request is started on the way out; one under way is dropped and
    // its batch stays in the outbox. What was made is written there.
    state = Doing::Ending;
    later.reset();
    network.reset();
    keepMade();
    if (writer->finish(EndWait) > 0)
        say(u"Der Ordner „%1“ antwortet nicht; Aussagen, die noch nicht dort sind, gehen verloren."_s.arg(
            waiting.path()));
    writer.reset();
}

// The handler that made the statement goes on at once; the statement is
// written and sent just after it.
void RecordStore::send(const QJsonObject& statement)
{
    made.append(statement);
    if (made.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { keepMade(); }, Qt::QueuedConnection);
}

// Hands what was made to the writer for the outbox; once it is there, it
// goes unless the store is busy (it goes next), backing off or offline.
void RecordStore::keepMade()
{
    const QJsonArray kept = std::exchange(made, {});
    if (kept.isEmpty())
        return;
    writer->post(
        [waiting = waiting, name = newName(), kept]() -> std::optional<QString> {
            if (!privateFolder(waiting))
                return u"Der Ordner „%1“ kann nicht angelegt werden; %2 Aussagen gehen verloren."_s
                    .arg(waiting.path())
                    .arg(kept.size());
            return writeBatch(waiting, name, kept);
        },
        [this](const std::optional<QString>& failure) {
            if (failure)
                say(*failure);
            else if (state == Doing::Resting)
                read();
        });
}

// Named so that the order of the names is the order they were made in.
QString RecordStore::newName()
{
    const qint64 when = services.now ? services.now().toMSecsSinceEpoch() : 0;
    return u"%1-%2-%3"_s.arg(when, 14, 10, QChar(u'0'))
               .arg(++madeCount, 6, 10, QChar(u'0'))
               .arg(QUuid::createUuid().toString(QUuid::WithoutBraces))
        + BatchSuffix;
}

bool RecordStore::idle() const
{
    const bool waitingOnly = state == Doing::Resting || state == Doing::BackingOff || state == Doing::Offline;
    return waitingOnly && made.isEmpty() && writer->idle();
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

// The writer gathers the next batch: the oldest files first, as many as
// fit one request, or a single one while a refused batch goes statement by
// statement. A file that is no list of statements is set aside on the way.
void RecordStore::read()
{
    state = Doing::Reading;
    auto found = std::make_shared<Read>();
    const bool first = std::exchange(firstRead, false);
    writer->post(
        [found, waiting = waiting, refused = refused, done = done, one = alone > 0, first] {
            // The folders are closed to others even where an earlier
            // version left them open.
            if (first) {
                for (const QDir& folder : {waiting, refused}) {
                    if (folder.exists())
                        privateFolder(folder);
                }
            }
            QJsonArray all;
            // A folder of this thread's own: a listing fills the folder's cache.
            QStringList files
                = QDir(waiting.path()).entryList({u"*"_s + BatchSuffix}, QDir::Files, QDir::Name);
            files.removeIf([&done](const QString& name) { return done.contains(name); });
            for (const QString& name : std::as_const(files)) {
                QFile file(waiting.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
                if (!document.isArray()) {
                    if (const std::optional<QString> why
                        = setAside(waiting, refused, name, "Keine JSON-Liste von Aussagen.")) {
                        found->stuck << name;
                        found->setAsideFailure = *why;
                    }
                    continue;
                }
                const QJsonArray kept = document.array();
                if (!found->batch.isEmpty() && (one || all.size() + kept.size() > BatchSize))
                    break;
                for (const QJsonValue& statement : kept)
                    all.append(statement);
                found->batch.append({name, kept});
            }
            found->body = QJsonDocument(all).toJson(QJsonDocument::Compact);
            return std::optional<QString>();
        },
        [this, found](const std::optional<QString>&) { readDone(*found); });
}

void RecordStore::readDone(const Read& found)
{
    if (state == Doing::Ending)
        return;
    for (const QString& name : found.stuck)
        done.insert(name);
    if (!found.setAsideFailure.isEmpty() && !std::exchange(setAsideSaid, true))
        say(u"Abgelehnte Aussagen können nicht nach „%1“ gelegt werden (%2); sie bleiben in „%3“."_s.arg(
            refused.path(), found.setAsideFailure, waiting.path()));
    batch = found.batch;
    if (batch.isEmpty()) {
        state = Doing::Resting;
        return;
    }
    if (!loadNetwork()) {
        state = Doing::Offline;
        return;
    }
    state = Doing::Sending;
    network->post(statements,
        {{"Content-Type", "application/json"}, {"X-Experience-API-Version", "1.0.3"},
            {"Authorization", authorization}},
        found.body, AnswerWait, [this](const HttpAnswer& answer) { answered(answer); });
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
        return false;
    }
    network = std::move(std::get<std::unique_ptr<HttpClient>>(client));
    return true;
}

// Does what the table says for the answer, in its order: say, then act.
void RecordStore::answered(const HttpAnswer& reply)
{
    qsizetype sent = 0;
    for (const Kept& file : std::as_const(batch))
        sent += file.statements.size();
    const Reaction& reaction = reactionTo(reply.status, sent > 1 || batch.size() > 1);
    if (reply.status != 0)
        outOfReachSaid = false; // reached: the next time it is out of reach is said again
    switch (reaction.said) {
    case Said::Nothing:
        break;
    case Said::KeyRefused:
        if (!std::exchange(keyRefusalSaid, true))
            say(u"Der Lernstand-Speicher „%1“ lehnt den Schlüssel ab (%2): lrs/username und lrs/password prüfen."_s
                    .arg(shown(statements))
                    .arg(reply.status));
        break;
    case Said::OutOfReach:
        if (!std::exchange(outOfReachSaid, true))
            say(u"Der Lernstand-Speicher „%1“ ist nicht zu erreichen (%2); die Aussagen warten."_s.arg(
                shown(statements), reply.error));
        break;
    case Said::Status:
        say(u"Der Lernstand-Speicher „%1“ antwortet %2; die Aussagen warten."_s.arg(shown(statements))
                .arg(reply.status));
        break;
    }
    const QList<Kept> files = batch;
    switch (reaction.action) {
    case Action::Remove:
        backOff = FirstBackOff;
        alone = std::max<qsizetype>(0, alone - 1);
        settle([waiting = waiting, files](Settled& result) {
            for (const Kept& file : files) {
                QFile delivered(waiting.filePath(file.name));
                if (!delivered.remove()) {
                    result.stuck << file.name;
                    result.removalFailure = Language::fileReason(delivered);
                }
            }
        });
        return;
    case Action::Split:
        // Which statement the store refuses, it may not say: they go again
        // one at a time.
        alone = std::max(sent, batch.size());
        settle([waiting = waiting, files](Settled& result) {
            for (const Kept& file : files) {
                if (file.statements.size() < 2)
                    continue;
                // Each piece keeps the statement's place in the order.
                const QString base = file.name.chopped(BatchSuffix.size());
                QStringList pieces;
                for (qsizetype i = 0; i < file.statements.size(); ++i) {
                    const QString piece = base + u"-%1"_s.arg(i + 1, 4, 10, QChar(u'0')) + BatchSuffix;
                    if (const std::optional<QString> failure
                        = writeBatch(waiting, piece, QJsonArray {file.statements[i]})) {
                        for (const QString& written : std::as_const(pieces))
                            QFile::remove(waiting.filePath(written));
                        result.writeFailure = *failure;
                        return;
                    }
                    pieces << piece;
                }
                // Its statements are in the pieces now.
                if (!QFile::remove(waiting.filePath(file.name)))
                    result.stuck << file.name;
            }
        });
        return;
    case Action::SetAside:
        alone = std::max<qsizetype>(0, alone - 1);
        settle([waiting = waiting, refused = refused, name = batch.front().name, answer = reply.body](
                   Settled& result) {
            if (const std::optional<QString> why = setAside(waiting, refused, name, answer)) {
                result.stuck << name;
                result.setAsideFailure = *why;
            }
        });
        return;
    case Action::TryLater:
        tryLater();
        return;
    }
}

void RecordStore::settle(std::function<void(Settled&)> step)
{
    state = Doing::Settling;
    auto result = std::make_shared<Settled>();
    writer->post(
        [result, step = std::move(step)] {
            step(*result);
            return std::optional<QString>();
        },
        [this, result](const std::optional<QString>&) { settled(*result); });
}

void RecordStore::settled(const Settled& result)
{
    if (state == Doing::Ending)
        return;
    for (const QString& name : result.stuck)
        done.insert(name);
    bool again = true;
    if (!result.writeFailure.isEmpty()) {
        say(result.writeFailure);
        again = false;
    }
    if (!result.removalFailure.isEmpty()) {
        // Sending the rest at once would most likely end the same way: the
        // disk gets its time.
        if (!std::exchange(removalSaid, true))
            say(u"Gesendete Aussagen können nicht aus „%1“ entfernt werden (%2); sie werden erst beim nächsten Start noch einmal gesendet."_s
                    .arg(waiting.path(), result.removalFailure));
        again = false;
    }
    if (!result.setAsideFailure.isEmpty()) {
        if (!std::exchange(setAsideSaid, true))
            say(u"Abgelehnte Aussagen können nicht nach „%1“ gelegt werden (%2); sie bleiben in „%3“."_s.arg(
                refused.path(), result.setAsideFailure, waiting.path()));
        again = false;
    }
    if (again)
        read();
    else
        tryLater();
}

// Without a timer the statements wait for the next one made, or the next
// start.
void RecordStore::tryLater()
{
    if (services.startTimer)
        later = services.startTimer(backOff, [this] { backOffOver(); });
    state = later ? Doing::BackingOff : Doing::Resting;
    backOff = std::min(backOff * 2, LongestBackOff);
}

// Called from the back-off timer's tick: stopping the timer frees the tick's
// handler, so nothing of it is used after.
void RecordStore::backOffOver()
{
    later.reset();
    read();
}
