// SPDX-License-Identifier: GPL-3.0-or-later
// Statements sent to a real learning record store (Learning Locker's
// statement service, started by CTest as a fixture): a whole road arrives
// once; a store that was down gets everything at the next start, none
// twice; a statement the store refuses ends in `rejected`; a store that
// never answers keeps nothing from the pupil. The answers the real store
// cannot be made to give (401, a redirect) come from a small local server.
#include "Road.h"
#include "results/Options.h"
#include "results/RecordStore.h"
#include "results/Results.h"
#include "results/Statements.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"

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
    explicit LocalServer(QByteArray answer)
        : answer(std::move(answer))
    {
        server.listen(QHostAddress::LocalHost);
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
        s.pupil.click(s.program.result->Button3); // "nein" ends the run
        QVERIFY(s.program.desk.hasEnded());
        s.program.results->finish(std::chrono::seconds(20));
        QCOMPARE(filesIn(RecordStore::outbox()), QStringList());

        const QJsonArray stored = storedOf(endpoint, s.program.session.id);
        QCOMPARE(stored.size(), qsizetype(s.program.session.answers().size() + 1));
        QCOMPARE(idsOf(stored).size(), std::size_t(stored.size()));
    }

    // The store is down for a whole run: its statements wait, and the next
    // start sends them. Sent once more (a program ended before the store's
    // answer came), they are stored once.
    void aStoreThatWasDownGetsEverythingAtTheNextStartOnce()
    {
        LocalServer down("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
        Session session;
        {
            Results results({.store = {.endpoint = down.endpoint()}}, session);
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

    // The store refuses one statement of a batch: the others arrive, the
    // refused one is kept aside with the store's answer, never sent again.
    void aStatementTheStoreRefusesEndsInRejected()
    {
        Session session;
        QDir outbox = RecordStore::outbox();
        QVERIFY(outbox.mkpath(u"."_s));
        const auto plant = [&outbox](const QString& name, const QJsonArray& statements) {
            QFile file(outbox.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QJsonDocument(statements).toJson());
        };
        QJsonObject broken = madeStatement(session, 2);
        broken.remove(u"actor"_s);
        plant(u"1-first.json"_s, {madeStatement(session, 1)});
        plant(u"2-broken.json"_s, {broken});
        plant(u"3-last.json"_s, {madeStatement(session, 3), madeStatement(session, 4)});
        QFile notJson(outbox.filePath(u"4-garbage.json"_s));
        QVERIFY(notJson.open(QIODevice::WriteOnly));
        notJson.write("{ not json");
        notJson.close();

        const std::unique_ptr<RecordStore> store = RecordStore::open({.endpoint = endpoint});
        QTRY_VERIFY_WITH_TIMEOUT(store->idle(), 20000);
        QCOMPARE(filesIn(outbox), QStringList());
        QCOMPARE(filesIn(RecordStore::rejected()),
            (QStringList {u"2-broken.json"_s, u"2-broken.json.antwort.txt"_s, u"4-garbage.json"_s,
                u"4-garbage.json.antwort.txt"_s}));
        QFile answer(RecordStore::rejected().filePath(u"2-broken.json.antwort.txt"_s));
        QVERIFY(answer.open(QIODevice::ReadOnly));
        QVERIFY(!answer.readAll().isEmpty()); // the store's own words
        QCOMPARE(storedOf(endpoint, session.id).size(), 3);
    }

    // A store that takes the connection and never answers: the pupil's
    // road goes on as ever, the statements wait, and the end of the program
    // waits only its moment.
    void aStoreThatNeverAnswersKeepsNothingFromThePupil()
    {
        LocalServer silent({});
        Road s;
        s.program.keepResults({.store = {.endpoint = silent.endpoint()}});
        s.program.desk.ShowScreen(*s.program.stageA);
        QVERIFY(s.stageA(0));
        QVERIFY(s.expectOnTop(s.program.stageB));
        QTRY_VERIFY(silent.requests.contains("POST /xAPI/statements"));
        s.program.results->finish(std::chrono::milliseconds(200));
        QCOMPARE(waitingStatements(), 15);
    }

    // 401: the key is wrong. The program says so on standard error, and
    // the statements wait for a key that works.
    void aRefusedKeyIsSaidAndTheStatementsWait()
    {
        LocalServer refusing("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
        Session session;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"lehnt den Schlüssel ab \\(401\\)"_s));
        Results results(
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
        Results results(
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
        const StoreSettings fromFile = readOptions({u"Melvaro2"_s}).store;
        QCOMPARE(fromFile.endpoint, u"https://lrs.schule.example/xAPI/"_s);
        QCOMPARE(fromFile.username, u"schule"_s);
        QCOMPARE(fromFile.password, u"geheim"_s);
        QVERIFY(fromFile.allowInsecure);
        const StoreSettings started
            = readOptions({u"Melvaro2"_s, u"--lrs"_s, u"http://127.0.0.1:9/xAPI/"_s}).store;
        QCOMPARE(started.endpoint, u"http://127.0.0.1:9/xAPI/"_s);
        QCOMPARE(started.username, QString());
        QCOMPARE(started.password, QString());
        const StoreSettings same
            = readOptions({u"Melvaro2"_s, u"--lrs"_s, u"https://lrs.schule.example/xAPI/"_s}).store;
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
};

QTEST_MAIN(RecordStoreTest)
#include "tst_record_store.moc"
