// SPDX-License-Identifier: GPL-3.0-or-later
// Statements sent to a real learning record store (Learning Locker's
// statement service, started by CTest as a fixture): a whole road arrives
// once; a store that was down gets everything at the next start, none
// twice; a statement the store refuses, or whose id it holds with other
// content, ends in `rejected`, alone, and is never tried again; a store
// that never answers keeps nothing from the pupil. The answers the real
// store cannot be made to give (401, 204, a redirect, no connection at all)
// come from a small local server. Back-off runs on manual timers.
#include "Road.h"
#include "app/Options.h"
#include "results/RecordStore.h"
#include "results/RunKeeper.h"
#include "results/Statements.h"
#include "results/WordKeeper.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/Title.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString storeEndpoint()
{
    QFile file(qEnvironmentVariable("MELVARO_TEST_LRS") + u"/endpoint"_s);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Everything the store holds of a run, as a teacher's tool asks for it.
QJsonArray storedOf(const QString& endpoint, const QUuid& registration)
{
    QNetworkAccessManager network;
    QUrl url(endpoint + u"statements"_s);
    url.setQuery(
        QUrlQuery {{u"registration"_s, registration.toString(QUuid::WithoutBraces)}, {u"limit"_s, u"500"_s}});
    QNetworkRequest request(url);
    request.setRawHeader("X-Experience-API-Version", "1.0.3");
    request.setRawHeader("Authorization", "Basic " + QByteArray("lehrer:geheim").toBase64());
    QNetworkReply* reply = network.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    reply->deleteLater();
    return QJsonDocument::fromJson(reply->readAll()).object()[u"statements"_s].toArray();
}

// Statements posted straight to the store, as another program would; the
// store's status.
int postedTo(const QString& endpoint, const QJsonArray& statements)
{
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(endpoint + u"statements"_s));
    request.setRawHeader("X-Experience-API-Version", "1.0.3");
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Basic " + QByteArray("schule:geheim").toBase64());
    QNetworkReply* reply = network.post(request, QJsonDocument(statements).toJson());
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    reply->deleteLater();
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

std::set<QString> idsOf(const QJsonArray& statements)
{
    std::set<QString> ids;
    for (const QJsonValue& statement : statements)
        ids.insert(statement[u"id"_s].toString());
    return ids;
}

QStringList filesIn(const QDir& folder)
{
    return folder.entryList(QDir::Files, QDir::Name);
}

// The statements waiting in the outbox, whichever batches they are in.
qsizetype waitingStatements()
{
    qsizetype count = 0;
    for (const QString& name : filesIn(RecordStore::outbox())) {
        QFile file(RecordStore::outbox().filePath(name));
        if (file.open(QIODevice::ReadOnly))
            count += QJsonDocument::fromJson(file.readAll()).array().size();
    }
    return count;
}

// A server on a loopback port that answers every request with one fixed
// answer, or never; it keeps what it was asked.
class LocalServer : public QObject {
public:
    explicit LocalServer(QByteArray answer, quint16 port = 0)
        : answer(std::move(answer))
    {
        server.listen(QHostAddress::LocalHost, port);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    requests += socket->readAll();
                    if (!this->answer.isEmpty() && requests.contains("\r\n\r\n")) {
                        socket->write(this->answer);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
    }

    QString endpoint() const { return u"http://127.0.0.1:%1/xAPI/"_s.arg(server.serverPort()); }
    bool listening() const { return server.isListening(); }
    qsizetype posts() const { return requests.count("POST /xAPI/statements"); }

    QByteArray requests;

private:
    QTcpServer server;
    QByteArray answer; // empty: never answers
};

// A statement of a made-up run, as the program makes them.
QJsonObject madeStatement(const Session& session, int question)
{
    return Statements::answered(
        session, GivenAnswer {Stage::A, 1, question, u"dass"_s, true, QDateTime::currentDateTime()});
}

// A batch as an earlier run left it in the outbox.
void plant(const QString& name, const QJsonArray& statements)
{
    const QDir outbox = RecordStore::outbox();
    QVERIFY(outbox.mkpath(u"."_s));
    QFile file(outbox.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(statements).toJson());
}

// Every statement in the folder's batches but the named ones.
QJsonArray statementsIn(const QDir& folder, const QStringList& except = {})
{
    QJsonArray all;
    for (const QString& name : folder.entryList({u"*.json"_s}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!except.contains(name) && file.open(QIODevice::ReadOnly)) {
            for (const QJsonValue& statement : QJsonDocument::fromJson(file.readAll()).array())
                all.append(statement);
        }
    }
    return all;
}

// The permission bits as ls shows them in octal ("700"); "none" when there
// is no such file.
QString modeOf(const QString& path)
{
    struct stat status { };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return u"none"_s;
    return QString::number(status.st_mode & 0777, 8);
}

// The files in the folder, but the named ones, that others than the user
// could read.
QStringList openToOthers(const QDir& folder, const QStringList& except = {})
{
    QStringList open;
    for (const QString& name : filesIn(folder)) {
        if (!except.contains(name) && modeOf(folder.filePath(name)) != u"600"_s)
            open << name + u' ' + modeOf(folder.filePath(name));
    }
    return open;
}

// While it lives, no file can be removed from the folder: a folder without
// write permission stops a user; root only the immutable attribute stops.
class Unremovable {
public:
    explicit Unremovable(const QDir& folder)
        : path(folder.path())
    {
        if (::geteuid() == 0)
            locked = runTool(u"chattr"_s, {u"+i"_s, path}).exitCode == 0;
        else
            locked = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~Unremovable()
    {
        if (::geteuid() == 0)
            runTool(u"chattr"_s, {u"-i"_s, path});
        else
            QFile::setPermissions(
                path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Unremovable(const Unremovable&) = delete;
    Unremovable& operator=(const Unremovable&) = delete;

    bool locked = false;

private:
    QString path;
};

}

class RecordStoreTest : public QObject {
    Q_OBJECT
    QString endpoint;
    QTemporaryDir data;

private Q_SLOTS:
    void initTestCase()
    {
        endpoint = storeEndpoint();
        QVERIFY2(!endpoint.isEmpty(), "the record store fixture is not running (MELVARO_TEST_LRS)");
        // The outbox goes into the user's data folder: a folder of the test's.
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    }

    void cleanup()
    {
        expectNothingLeftBehind();
        RecordStore::outbox().removeRecursively();
        RecordStore::rejected().removeRecursively();
    }

    void aWholeRoadArrivesOnce()
    {
        Road s;
        s.program.keepResults(
            {.store = {.endpoint = endpoint, .username = u"schule"_s, .password = u"geheim"_s}});
        QVERIFY(s.throughIntroduction());
        QVERIFY(s.stageA(2));
        QVERIFY(s.stageA(0));
        QVERIFY(s.stageB(0));
        QVERIFY(s.stageC(0));
        QVERIFY(s.stageD(0));
        s.pupil.click(findScreen<Result>(s.program)->Button3); // "nein" ends the run
        QVERIFY(s.program.desk.hasEnded());
        s.program.keeper->finish(std::chrono::seconds(20));
        QCOMPARE(filesIn(RecordStore::outbox()), QStringList());

        const QJsonArray stored = storedOf(endpoint, s.program.session.id);
        QCOMPARE(stored.size(), qsizetype(s.program.session.record().answers.size() + 1));
        QCOMPARE(idsOf(stored).size(), std::size_t(stored.size()));
    }

    // A practice of the pupil's words sends its words and its end through
    // the run's store, under a registration of its own.
    void aPracticeArrivesThroughTheRunsStore()
    {
        QTemporaryDir box;
        auto words = std::make_shared<WordKeeper>(WordBoxPlace {.folder = box.path()},
            WordKeeper::Read {.events = {{.at = QDateTime::currentDateTimeUtc().addDays(-1),
                                  .kind = BoxEvent::Kind::Added,
                                  .key = {u"Wolken"_s},
                                  .form = u"Wolkken"_s}}});
        Road s({}, Building::allFirst, {.words = words},
            [] { return Speech::silent(u"Auf diesem Rechner gibt es keine deutsche Stimme."_s); });
        s.program.keepResults(
            {.store = {.endpoint = endpoint, .username = u"schule"_s, .password = u"geheim"_s}});
        s.pupil.click(findScreen<Title>(s.program)->Button2);
        s.pupil.type(u"Wolken"_s);
        s.pupil.key(Qt::Key_Return);
        s.pupil.key(Qt::Key_Return);
        QVERIFY(s.program.practice() && s.program.practice()->record().ended);
        s.program.finishPractices(std::chrono::seconds(20));
        s.program.keeper->finish(std::chrono::seconds(20));
        QCOMPARE(filesIn(RecordStore::outbox()), QStringList());
        const QJsonArray stored = storedOf(endpoint, s.program.practice()->id);
        QCOMPARE(stored.size(), 2);
        QStringList verbs;
        for (const QJsonValue& statement : stored)
            verbs << statement[u"verb"_s][u"id"_s].toString().section(u'/', -1);
        verbs.sort();
        QCOMPARE(verbs, (QStringList {u"answered"_s, u"completed"_s}));
    }

    // The store is down for a whole run: its statements wait, and the next
    // start sends them. Sent once more (a program ended before the store's
    // answer came), they are stored once.
    void aStoreThatWasDownGetsEverythingAtTheNextStartOnce()
    {
        LocalServer down("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
        Session session;
        {
            RunKeeper results({.store = {.endpoint = down.endpoint()}}, session);
            for (int question = 1; question <= 15; ++question)
                session.recordAnswer(Stage::A, question, u"dass"_s, true);
            results.finish(std::chrono::seconds(5));
        }
        QVERIFY(down.requests.contains("POST /xAPI/statements"));
        const QStringList waiting = filesIn(RecordStore::outbox());
        QCOMPARE(waitingStatements(), 15);
        QTemporaryDir copies;
        for (const QString& file : waiting)
            QVERIFY(QFile::copy(RecordStore::outbox().filePath(file), copies.filePath(file)));

        for (int start = 1; start <= 2; ++start) {
            const std::unique_ptr<RecordStore> store = RecordStore::open({.endpoint = endpoint});
            QVERIFY(store);
            QTRY_VERIFY_WITH_TIMEOUT(store->idle(), 20000);
            QCOMPARE(filesIn(RecordStore::outbox()), QStringList());
            for (const QString& file : waiting) // the same batches once more
                QVERIFY(QFile::copy(copies.filePath(file), RecordStore::outbox().filePath(file)));
        }
        RecordStore::outbox().removeRecursively();
        QCOMPARE(storedOf(endpoint, session.id).size(), 15);
    }

    // The store refuses one statement of a batch, in a file with others:
    // the others arrive, the refused one alone is kept aside with the
    // store's answer, never sent again. A statement whose id the store
    // holds with other content (409) will never be taken: it is set aside
    // as well, not tried again and again.
    void aStatementTheStoreRefusesEndsInRejectedAlone_data()
    {
        QTest::addColumn<bool>("conflict");
        QTest::newRow("invalid (400)") << false;
        QTest::newRow("its id held with other content (409)") << true;
    }

    void aStatementTheStoreRefusesEndsInRejectedAlone()
    {
        QFETCH(bool, conflict);
        Session session;
        QJsonObject broken = madeStatement(session, 3);
        if (conflict) {
            QJsonObject held = madeStatement(session, 7);
            held[u"id"_s] = broken[u"id"_s];
            QCOMPARE(postedTo(endpoint, {held}), 200);
        } else {
            broken.remove(u"actor"_s);
        }
        plant(u"1-first.json"_s, {madeStatement(session, 1)});
        plant(u"2-mixed.json"_s, {madeStatement(session, 2), broken, madeStatement(session, 4)});
        plant(u"3-last.json"_s, {madeStatement(session, 5), madeStatement(session, 6)});
        QFile notJson(RecordStore::outbox().filePath(u"4-garbage.json"_s));
        QVERIFY(notJson.open(QIODevice::WriteOnly));
        notJson.write("{ not json");
        notJson.close();

        ManualTimers clock;
        const std::unique_ptr<RecordStore> store
            = RecordStore::open({.endpoint = endpoint}, clock.services());
        QTRY_VERIFY_WITH_TIMEOUT(store->idle(), 20000);
        QCOMPARE(filesIn(RecordStore::outbox()), QStringList());
        QCOMPARE(clock.running(), 0);
        const QDir rejected = RecordStore::rejected();
        QCOMPARE(statementsIn(rejected, {u"4-garbage.json"_s}), QJsonArray {broken});
        for (const QString& name : rejected.entryList({u"*.json"_s}, QDir::Files)) {
            QFile answer(rejected.filePath(name + u".antwort.txt"_s));
            QVERIFY2(answer.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY(!answer.readAll().isEmpty()); // the store's own words, or ours for the garbage
        }
        QCOMPARE(storedOf(endpoint, session.id).size(), conflict ? 6 : 5);
    }

    // No connection at all (here: nothing listens on the port) is said
    // once, with the network's error, and tried again after 2, 4, 8
    // seconds; once the store answers, with 204, the outbox empties.
    void aStoreOutOfReachIsSaidOnceAndTriedLater()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        const QString endpoint = u"http://127.0.0.1:%1/xAPI/"_s.arg(port);
        QTest::ignoreMessage(QtWarningMsg,
            QRegularExpression(u"^Der Lernstand-Speicher „http://127.0.0.1:%1/xAPI/statements“ ist nicht zu "
                               u"erreichen \\(Connection refused\\)"_s.arg(port)));
        QTest::failOnWarning(QRegularExpression(u"nicht zu erreichen|geheim"_s));
        ManualTimers clock;
        const std::unique_ptr<RecordStore> store = RecordStore::open(
            {.endpoint = endpoint, .username = u"schule"_s, .password = u"geheim"_s}, clock.services());
        Session session;
        store->send(madeStatement(session, 1));
        for (const int seconds : {2, 4, 8}) {
            if (seconds > 2) {
                clock.tick();
                QVERIFY(!store->idle()); // tried again at once
            }
            QTRY_COMPARE(clock.running(), 1);
            QCOMPARE(clock.lastInterval(), std::chrono::seconds(seconds));
            QVERIFY(store->idle());
            QCOMPARE(waitingStatements(), 1);
        }

        LocalServer back("HTTP/1.1 204 No Content\r\n\r\n", port);
        QVERIFY(back.listening());
        clock.tick();
        QTRY_COMPARE(filesIn(RecordStore::outbox()), QStringList());
        QTRY_VERIFY(store->idle());
        QCOMPARE(clock.running(), 0);
        QCOMPARE(back.posts(), 1);
    }

    // Every 2xx is the store's yes, with or without a body: the batch is
    // gone from the outbox and not sent again.
    void everyTwoHundredIsSuccess_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("200 with the ids")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n[]");
        QTest::newRow("204 No Content") << QByteArray("HTTP/1.1 204 No Content\r\n\r\n");
    }

    void everyTwoHundredIsSuccess()
    {
        QFETCH(QByteArray, answer);
        LocalServer store(answer);
        ManualTimers clock;
        const std::unique_ptr<RecordStore> sending
            = RecordStore::open({.endpoint = store.endpoint()}, clock.services());
        Session session;
        sending->send(madeStatement(session, 1));
        QTRY_COMPARE(filesIn(RecordStore::outbox()), QStringList());
        QTRY_VERIFY(sending->idle());
        QCOMPARE(clock.running(), 0);
        QCOMPARE(store.posts(), 1);
    }

    // A batch the store took whose file cannot be removed, or a statement
    // it refused that cannot be set aside, stays in the outbox but is not
    // sent again while the program runs: the store backs off, and after
    // it sends nothing.
    void aBatchThatCannotLeaveTheOutboxIsNotSentAgain_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("said");
        QTest::newRow("taken, cannot be removed")
            << QByteArray("HTTP/1.1 204 No Content\r\n\r\n") << u"können nicht aus .* entfernt werden"_s;
        QTest::newRow("refused, cannot be set aside")
            << QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 4\r\n\r\nnein")
            << u"können nicht nach .* gelegt werden"_s;
    }

    void aBatchThatCannotLeaveTheOutboxIsNotSentAgain()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, said);
        Session session;
        plant(u"1-kept.json"_s, {madeStatement(session, 1)});
        // A file where the folder `rejected` would be.
        QFile inTheWay(RecordStore::rejected().path());
        QVERIFY(inTheWay.open(QIODevice::WriteOnly));
        inTheWay.close();
        const auto removeIt = qScopeGuard([&inTheWay] { inTheWay.remove(); });
        const Unremovable lock(RecordStore::outbox());
        if (!lock.locked)
            QSKIP("no folder can be locked here (chattr +i needs CAP_LINUX_IMMUTABLE)");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(said));
        LocalServer store(answer);
        ManualTimers clock;
        const std::unique_ptr<RecordStore> sending
            = RecordStore::open({.endpoint = store.endpoint()}, clock.services());
        QTRY_COMPARE(clock.running(), 1);
        QVERIFY(sending->idle());
        QCOMPARE(store.posts(), 1);
        clock.tick(3);
        QTRY_VERIFY(sending->idle()); // the outbox read again, and no request made
        QCOMPARE(clock.running(), 0);
        QCOMPARE(store.posts(), 1);
        QCOMPARE(filesIn(RecordStore::outbox()), QStringList {u"1-kept.json"_s});
    }

    // The end of the program writes what was made into the outbox and
    // starts no request: nothing in the outbox is even looked at (an
    // unreadable batch is not set aside).
    void theEndKeepsWhatWasMadeAndSendsNothing()
    {
        QVERIFY(RecordStore::outbox().mkpath(u"."_s));
        QFile notJson(RecordStore::outbox().filePath(u"0-garbage.json"_s));
        QVERIFY(notJson.open(QIODevice::WriteOnly));
        notJson.write("{ not json");
        notJson.close();
        Session session;
        {
            ManualTimers clock;
            const std::unique_ptr<RecordStore> sending
                = RecordStore::open({.endpoint = u"http://127.0.0.1:9/xAPI/"_s}, clock.services());
            sending->send(madeStatement(session, 1));
            sending->send(madeStatement(session, 2));
        } // before the event loop has run once
        QCOMPARE(waitingStatements(), 2);
        QVERIFY(filesIn(RecordStore::outbox()).contains(u"0-garbage.json"_s));
        QVERIFY(!RecordStore::rejected().exists());
    }

    // Pupils' answers are the user's alone on a shared PC: the outbox and
    // `rejected` are 0700 and their files 0600 whatever the umask, also
    // where an earlier version left them open to all.
    void theOutboxIsTheUsersAlone_data()
    {
        QTest::addColumn<bool>("leftOpen");
        QTest::newRow("new folders") << false;
        QTest::newRow("left open by an earlier version") << true;
    }

    void theOutboxIsTheUsersAlone()
    {
        QFETCH(bool, leftOpen);
        const QDir outbox = RecordStore::outbox();
        const QDir rejected = RecordStore::rejected();
        Session session;
        if (leftOpen) {
            const QFileDevice::Permissions open = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                | QFileDevice::ReadOther | QFileDevice::ExeOther;
            QVERIFY(outbox.mkpath(u"."_s) && rejected.mkpath(u"."_s));
            QVERIFY(
                QFile::setPermissions(outbox.path(), open) && QFile::setPermissions(rejected.path(), open));
            plant(u"0-earlier.json"_s, {madeStatement(session, 1)});
            QVERIFY(QFile::setPermissions(outbox.filePath(u"0-earlier.json"_s),
                QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                    | QFileDevice::ReadOther));
        }
        {
            LocalServer silent({});
            ManualTimers clock;
            const std::unique_ptr<RecordStore> store
                = RecordStore::open({.endpoint = silent.endpoint()}, clock.services());
            if (leftOpen) { // closed at the start, before anything new is made
                QTRY_COMPARE(modeOf(outbox.path()), u"700"_s);
                QCOMPARE(modeOf(rejected.path()), u"700"_s);
            }
            store->send(madeStatement(session, 2));
            QTRY_COMPARE(waitingStatements(), leftOpen ? 2 : 1);
            QCOMPARE(modeOf(outbox.path()), u"700"_s);
            // The earlier file is kept as it was: the folder closes it.
            QCOMPARE(openToOthers(outbox, {u"0-earlier.json"_s}), QStringList());
        }
        LocalServer refusing("HTTP/1.1 400 Bad Request\r\nContent-Length: 4\r\n\r\nnein");
        ManualTimers clock;
        const std::unique_ptr<RecordStore> store
            = RecordStore::open({.endpoint = refusing.endpoint()}, clock.services());
        QTRY_COMPARE(filesIn(outbox), QStringList());
        QCOMPARE(modeOf(rejected.path()), u"700"_s);
        QCOMPARE(filesIn(rejected).size(), leftOpen ? 4 : 2);
        QCOMPARE(openToOthers(rejected), QStringList());
    }

    // A store that takes the connection and never answers: the pupil's
    // road goes on as ever, the statements wait, and the end of the program
    // waits only its moment.
    void aStoreThatNeverAnswersKeepsNothingFromThePupil()
    {
        LocalServer silent({});
        Road s;
        s.program.keepResults({.store = {.endpoint = silent.endpoint()}});
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(findScreen<StageB>(s.program)));
        QTRY_VERIFY(silent.requests.contains("POST /xAPI/statements"));
        s.program.keeper->finish(std::chrono::milliseconds(200));
        QCOMPARE(waitingStatements(), 15);
    }

    // 401: the key is wrong. The program says so on standard error, and
    // the statements wait for a key that works.
    void aRefusedKeyIsSaidAndTheStatementsWait()
    {
        LocalServer refusing("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
        Session session;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"lehnt den Schlüssel ab \\(401\\)"_s));
        RunKeeper results(
            {.store = {.endpoint = refusing.endpoint(), .username = u"k"_s, .password = u"s"_s}}, session);
        session.recordAnswer(Stage::A, 1, u"dass"_s, true);
        QTRY_VERIFY(results.store()->idle());
        QVERIFY(refusing.requests.contains("Authorization: Basic " + QByteArray("k:s").toBase64()));
        QCOMPARE(waitingStatements(), 1);
    }

    // The key goes to the endpoint only: a redirect elsewhere is not
    // followed.
    void theKeyGoesNowhereButTheEndpoint()
    {
        LocalServer elsewhere("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]");
        LocalServer redirecting("HTTP/1.1 307 Temporary Redirect\r\nLocation: "
            + elsewhere.endpoint().toUtf8() + "statements\r\nContent-Length: 0\r\n\r\n");
        Session session;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"antwortet 307"_s));
        RunKeeper results(
            {.store = {.endpoint = redirecting.endpoint(), .username = u"k"_s, .password = u"s"_s}}, session);
        session.recordAnswer(Stage::A, 1, u"dass"_s, true);
        QTRY_VERIFY(results.store()->idle());
        QVERIFY(!redirecting.requests.isEmpty());
        QCOMPARE(elsewhere.requests, QByteArray());
        QCOMPARE(waitingStatements(), 1);
    }

    // The command line may name the store for one start; a key and secret
    // come from the settings only, and only for the settings' own store:
    // any user of the machine may start the program with another address.
    void theCommandLineNamesTheStoreTheSettingsGiveItsKey()
    {
        QTemporaryDir settings;
        QVERIFY(QDir(settings.path()).mkpath(u"Melvaro2"_s));
        QFile file(settings.filePath(u"Melvaro2/Melvaro2.conf"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[lrs]\nendpoint=https://lrs.schule.example/xAPI/\nusername=schule\npassword=geheim\n"
                   "allowInsecure=true\n");
        file.close();
        qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
        const StoreSettings fromFile = readOptions({u"Melvaro2"_s}).destinations.store;
        QCOMPARE(fromFile.endpoint, u"https://lrs.schule.example/xAPI/"_s);
        QCOMPARE(fromFile.username, u"schule"_s);
        QCOMPARE(fromFile.password, u"geheim"_s);
        QVERIFY(fromFile.allowInsecure);
        const StoreSettings started
            = readOptions({u"Melvaro2"_s, u"--lrs"_s, u"http://127.0.0.1:9/xAPI/"_s}).destinations.store;
        QCOMPARE(started.endpoint, u"http://127.0.0.1:9/xAPI/"_s);
        QCOMPARE(started.username, QString());
        QCOMPARE(started.password, QString());
        const StoreSettings same
            = readOptions({u"Melvaro2"_s, u"--lrs"_s, u"https://lrs.schule.example/xAPI/"_s})
                  .destinations.store;
        QCOMPARE(same.password, u"geheim"_s);
    }

    // A password goes over HTTPS, or plain HTTP to this machine, or where
    // an administrator allowed it.
    void onlyEndpointsFitForAPassword_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("allowInsecure");
        QTest::addColumn<bool>("used");
        QTest::newRow("https") << u"https://lrs.schule.example/xAPI/"_s << false << true;
        QTest::newRow("http, this machine") << u"http://127.0.0.1:8080/xAPI/"_s << false << true;
        QTest::newRow("http, localhost") << u"http://localhost/xAPI"_s << false << true;
        QTest::newRow("http, IPv6 loopback") << u"http://[::1]:8080/xAPI/"_s << false << true;
        QTest::newRow("http, IPv6 loopback in full") << u"http://[0:0:0:0:0:0:0:1]/xAPI/"_s << false << true;
        QTest::newRow("http, IPv4 loopback in IPv6") << u"http://[::ffff:127.0.0.1]/xAPI/"_s << false << true;
        QTest::newRow("http, loopback net") << u"http://127.8.9.10/xAPI/"_s << false << true;
        QTest::newRow("http, short loopback") << u"http://127.1/xAPI/"_s << false << true;
        QTest::newRow("http, named like loopback") << u"http://127.0.0.1.example/xAPI/"_s << false << false;
        QTest::newRow("http, IPv6 elsewhere") << u"http://[::2]/xAPI/"_s << false << false;
        QTest::newRow("http, next to loopback") << u"http://128.0.0.1/xAPI/"_s << false << false;
        QTest::newRow("http, elsewhere") << u"http://lrs.schule.example/xAPI/"_s << false << false;
        QTest::newRow("http, elsewhere, allowed") << u"http://lrs.schule.example/xAPI/"_s << true << true;
        QTest::newRow("key in the address") << u"https://k:s@lrs.schule.example/xAPI/"_s << false << false;
        QTest::newRow("another scheme") << u"ftp://lrs.schule.example/"_s << true << false;
        QTest::newRow("no address") << u"lrs.schule.example"_s << true << false;
    }

    void onlyEndpointsFitForAPassword()
    {
        QFETCH(QString, endpoint);
        QFETCH(bool, allowInsecure);
        QFETCH(bool, used);
        if (!used)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"wird nicht benutzt"_s));
        const std::unique_ptr<RecordStore> store
            = RecordStore::open({.endpoint = endpoint, .password = u"s"_s, .allowInsecure = allowInsecure});
        QCOMPARE(bool(store), used);
    }

    // An endpoint no URL parser understands is said as it was written, with
    // the reason that fits it; a key before an @ stays unsaid.
    void anEndpointThatIsNoAddressIsSaidAsWritten_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("said");
        const QString noAddress
            = u"Der Lernstand-Speicher „%1“ wird nicht benutzt: das ist keine Adresse wie https://lrs.schule.example/xAPI/."_s;
        QTest::newRow("no scheme") << u"lrs.schule.example/xAPI"_s
                                   << noAddress.arg(u"lrs.schule.example/xAPI"_s);
        QTest::newRow("not parsed") << u"https://[lrs.schule"_s << noAddress.arg(u"https://[lrs.schule"_s);
        QTest::newRow("no host") << u"https:///xAPI/"_s << noAddress.arg(u"https:///xAPI/"_s);
        QTest::newRow("a key in what is no address")
            << u"https://k:geh eim@[lrs/xAPI"_s << noAddress.arg(u"https://…@[lrs/xAPI"_s);
        QTest::newRow("plain HTTP elsewhere")
            << u"http://lrs.schule.example/xAPI/"_s
            << u"Der Lernstand-Speicher „http://lrs.schule.example/xAPI/“ wird nicht benutzt: nur HTTPS, oder HTTP zu diesem Rechner oder mit lrs/allowInsecure=true."_s;
    }

    void anEndpointThatIsNoAddressIsSaidAsWritten()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, said);
        QTest::ignoreMessage(QtWarningMsg, said.toUtf8().constData());
        QVERIFY(!RecordStore::open({.endpoint = endpoint, .password = u"geheim"_s}));
    }
};

MELVARO_TEST_MAIN(RecordStoreTest)
#include "tst_record_store.moc"
