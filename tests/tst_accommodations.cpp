// SPDX-License-Identifier: GPL-3.0-or-later
// What a school asks for its pupils' sake. Accommodations a school's
// policy gives some pupils: two real accounts of the machine, one in the
// policy's group and one not, each play a road to its certificate. The
// first gets what the policy gives (a time allowance in the grade, or no
// grade at all, on the result screen and on the page alike), the second
// not, whatever its own settings file tries; the class's table and
// overview name them. Each road is also played in a process of the
// account itself, with a home of its own, as a pupil's start does. Data kept to what is
// needed: statements that name the learner by a keyed pseudonym, and
// records without answer times.
#include "Helpers.h"
#include "Road.h"
#include "app/Options.h"
#include "exercises/BuiltIn.h"
#include "platform/Disk.h"
#include "results/ClassFigures.h"
#include "results/ClassTable.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/RunKeeper.h"
#include "screens/Certificate.h"
#include "screens/Result.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <numeric>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
using Call = PrintRecorder::Call;

namespace {

const QString Group = u"melvaro-lrs"_s;
const QString Lea = u"melvaro-lea"_s; // in the group
const QString Tom = u"melvaro-tom"_s; // not

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

// The seconds the result screen reads: 10 per question as measured, 6
// after a time allowance of 1,5.
constexpr int Seconds = 440;

struct Played {
    QString seconds; // Label2
    QString perQuestion; // Label7
    QString sentence; // Label5
    std::vector<Call> page; // what "drucken" drew
};

// One road as the account, its options read as the start-up reads them.
Played playRoad(const Options& options, const QString& folder, const QString& name)
{
    Road s;
    s.program.session.accommodate(options.accommodations);
    s.program.keepResults({.folder = folder});
    Played played;
    if (!s.throughIntroduction() || !s.stageA(0) || !s.stageB(0) || !s.stageC(0) || !s.stageD(0))
        return played;
    Result& result = *findScreen<Result>(s.program);
    if (!s.expectOnTop(&result) || s.program.session.ElapsedSeconds > Seconds) {
        QTest::qFail("the road took longer than the seconds the test reads", __FILE__, __LINE__);
        return played;
    }
    s.clock.tick(Seconds - s.program.session.ElapsedSeconds);
    s.pupil.click(result.Button1);
    played = {result.Label2->caption(), result.Label7->caption(), result.Label5->caption(), {}};
    s.pupil.click(result.Button2);
    s.pupil.tab();
    s.pupil.type(name);
    s.pupil.click(findScreen<Certificate>(s.program)->Button1);
    played.page = s.recorder.calls;
    s.program.keeper->finish(std::chrono::seconds(10));
    return played;
}

// The text drawn at a height of the page.
QString drawnAt(const std::vector<Call>& page, int y)
{
    for (const Call& call : page) {
        if (call.kind == Call::DrawText && call.y == y)
            return call.text;
    }
    return u"(nothing)"_s;
}

// A line of the table as its cells: between semicolons outside quotes.
QStringList cellsOf(const QString& line)
{
    QStringList cells {QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"' && quoted && i + 1 < line.size() && line[i + 1] == u'"')
            cells.back() += line[++i];
        else if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u';' && !quoted)
            cells << QString();
        else
            cells.back() += line[i];
    }
    return cells;
}

// The table's rows by their name column, as cells by the header's names.
QHash<QString, QHash<QString, QString>> tableOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(u'\uFEFF').split(u"\r\n"_s);
    const QStringList header = cellsOf(lines.value(0));
    QHash<QString, QHash<QString, QString>> rows;
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = cellsOf(line);
        if (cells.size() != header.size())
            continue;
        QHash<QString, QString> row;
        for (qsizetype i = 0; i < header.size(); ++i)
            row.insert(header[i], cells[i]);
        rows.insert(row.value(u"Name"_s), row);
    }
    return rows;
}

QString pdfText(const QString& path)
{
    return runTool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s}).output.simplified();
}

}

class AccommodationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A road started as an account by aRoadPlayedAsTheAccountItself.
        if (!qEnvironmentVariableIsEmpty("MELVARO_ACCOUNT_ROAD"))
            return;
        if (::geteuid() != 0)
            QSKIP("makes accounts and a group of the machine's: needs root");
        if (runTool(u"getent"_s, {u"group"_s, Group}).exitCode != 0)
            QCOMPARE(runTool(u"groupadd"_s, {Group}).exitCode, 0);
        for (const QString& name : {Lea, Tom}) {
            if (runTool(u"id"_s, {u"-u"_s, name}).exitCode != 0)
                QCOMPARE(runTool(u"useradd"_s, {u"-M"_s, u"-s"_s, u"/usr/sbin/nologin"_s, name}).exitCode, 0);
        }
        QCOMPARE(runTool(u"usermod"_s, {u"-a"_s, u"-G"_s, Group, Lea}).exitCode, 0);
        runTool(u"gpasswd"_s, {u"-d"_s, Tom, Group}); // fails where Tom is not in it
        QVERIFY(System::accountNamed(Lea).groups.contains(Group));
        QVERIFY(!System::accountNamed(Tom).groups.contains(Group));
    }

    void cleanup() { expectNothingLeftBehind(); }

    void eachAccountGetsWhatThePolicyGivesIt_data()
    {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QString>("leasSentence");
        QTest::addColumn<QString>("leasCell"); // in the table's last column
        QTest::addColumn<QString>("leasGrade"); // in the table's grade column
        QTest::addColumn<QString>("leasOverview"); // in the overview's grade column
        QTest::addColumn<int>("graded"); // runs in the overview's grade chart
        // 440 seconds are 10 per question: "drei-vier"; divided by 1,5, 6:
        // "zwei-drei".
        QTest::newRow("a time allowance for the group") << QByteArray(
            "[nachteilsausgleich-lrs]\ngruppen=" + Group.toUtf8() + "\nzeitzuschlag=1,5\nvorlesen=an\n")
                                                        << u"Das entspricht der Note zwei-drei"_s
                                                        << u"Zeitzuschlag 1,5; Vorlesen"_s << u"zwei-drei"_s
                                                        << u"zwei-drei"_s << 2;
        QTest::newRow("no grade for the account")
            << QByteArray("[nachteilsausgleich]\nkonten=" + Lea.toUtf8() + "\nnote=aus\n")
            << u"Die Zeit wird nicht benotet."_s << u"Notenschutz"_s << QString() << u"ohne Note"_s << 1;
    }

    void eachAccountGetsWhatThePolicyGivesIt()
    {
        QFETCH(QByteArray, policy);
        QFETCH(QString, leasSentence);
        QFETCH(QString, leasCell);
        QFETCH(QString, leasGrade);
        QFETCH(QString, leasOverview);
        QFETCH(int, graded);
        QTemporaryDir scratch;
        QTemporaryDir folder;
        System::SettingsLocations locations;
        locations.policyFile = scratch.filePath(u"etc/Melvaro2/richtlinien.conf"_s);
        locations.usersFile = scratch.filePath(u"home/Melvaro2/Melvaro2.conf"_s);
        locations.files = {locations.usersFile};
        QVERIFY(put(locations.policyFile, policy));
        // Tom's own file tries to give him what Lea has, and more.
        QVERIFY(put(locations.usersFile,
            "[nachteilsausgleich]\nkonten=" + Tom.toUtf8() + "\nzeitzuschlag=3\nnote=aus\n"));
        const auto optionsOf = [&](const QString& login) {
            return readOptions({u"Melvaro2"_s}, locations, [&] { return System::accountNamed(login); });
        };
        // Said at each start that reads the file.
        for (int start = 0; start < 2; ++start)
            QTest::ignoreMessage(QtWarningMsg,
                u"Melvaro2: [nachteilsausgleich] in „%1“ wird nicht beachtet: einen Nachteilsausgleich gibt "
                u"nur eine Richtlinie."_s.arg(locations.usersFile)
                    .toUtf8()
                    .constData());
        const Options leas = optionsOf(Lea);
        const Options toms = optionsOf(Tom);
        QCOMPARE(accommodationsText(leas.accommodations), leasCell);
        QVERIFY(!toms.accommodations.any());

        const Played lea = playRoad(leas, folder.path(), u"Lea"_s);
        const Played tom = playRoad(toms, folder.path(), u"Tom"_s);
        // The seconds as measured for both; the grade with the allowance.
        for (const Played* played : {&lea, &tom}) {
            QCOMPARE(played->seconds, QString::number(Seconds));
            QCOMPARE(played->perQuestion, u"10"_s);
            QCOMPARE(drawnAt(played->page, 2000), u"10"_s);
        }
        QCOMPARE(lea.sentence, leasSentence);
        QCOMPARE(drawnAt(lea.page, 2500), leasSentence);
        QCOMPARE(tom.sentence, u"Das entspricht der Note drei-vier"_s);
        QCOMPARE(drawnAt(tom.page, 2500), u"Das entspricht der Note drei-vier"_s);

        QString said;
        QTextStream errors(&said);
        Disk disk;
        const ClassTable::Made made = ClassTable::writeTablesAndOverview(
            folder.path(), folder.path(), disk, errors, BuiltIn::questionText);
        QCOMPARE(made.status, 0);
        const auto table = tableOf(folder.filePath(ClassTable::FileName));
        QCOMPARE(table.size(), 2);
        QCOMPARE(table[u"Lea"_s].value(u"Nachteilsausgleich"_s), leasCell);
        QCOMPARE(table[u"Lea"_s].value(u"Note"_s), leasGrade);
        QCOMPARE(table[u"Lea"_s].value(u"Sekunden pro Frage"_s), u"10"_s);
        QCOMPARE(table[u"Tom"_s].value(u"Nachteilsausgleich"_s, u"(no column)"_s), QString());
        QCOMPARE(table[u"Tom"_s].value(u"Note"_s), u"drei-vier"_s);
        // The overview names them in its rows; a run without a grade is
        // out of the grade chart.
        const QString overview = pdfText(made.overview);
        QVERIFY2(overview.contains(u"Nachteilsausgleich"_s), qPrintable(overview));
        QVERIFY2(overview.contains(leasOverview), qPrintable(overview));
        QVERIFY2(overview.contains(leasCell), qPrintable(overview));
        std::vector<ClassOverview::RunSummary> runs;
        for (const QString& name : QDir(folder.path()).entryList({u"lauf-*.json"_s})) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const RunRecord run = *RunJson::read(file.readAll()).run;
            // The certificate kept beside it is named, for deleting the run.
            QCOMPARE(run.certificates.size(), 1);
            QVERIFY(QFileInfo(folder.filePath(run.certificates.first())).isFile());
            runs.push_back(ClassOverview::RunSummary::of(run));
        }
        const ClassOverview::ClassFigures figures = ClassOverview::figuresOf(RunRules {}, runs);
        QCOMPARE(std::accumulate(figures.grades.begin(), figures.grades.end(), 0), graded);
        QCOMPARE(figures.ungraded, 2 - graded);
        QCOMPARE(overview.contains(u"Ohne Note (Notenschutz), nicht im Diagramm: 1 Lauf"_s), graded == 1);
    }

    // Each road in a process started as the account (setpriv, a home of
    // its own): the start-up's reading of the policy asks the system for
    // the account it runs under and that account's groups, the record it
    // writes names its login and what applied, and the table shows both.
    // Tom's own settings file, in his home, tries to give him the same and
    // is said and changes nothing.
    void aRoadPlayedAsTheAccountItself_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell"); // the table's last column, the record's accommodations
        QTest::addColumn<QString>("grade");
        QTest::newRow("lea") << Lea << u"Lea"_s << u"Zeitzuschlag 1,5"_s << u"zwei-drei"_s;
        QTest::newRow("tom") << Tom << u"Tom"_s << QString() << u"drei-vier"_s;
    }

    void aRoadPlayedAsTheAccountItself()
    {
        QFETCH(QString, login);
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QFETCH(QString, grade);
        const QString road = qEnvironmentVariable("MELVARO_ACCOUNT_ROAD");
        if (!road.isEmpty()) {
            // As the account: the system's own settings' places, the
            // test's policy file, the account and groups the system says.
            System::SettingsLocations locations = System::settingsLocations();
            locations.policyFile = qEnvironmentVariable("MELVARO_ACCOUNT_POLICY");
            const Options options = readOptions({u"Melvaro2"_s}, locations);
            QCOMPARE(System::loginName(), login);
            QCOMPARE(accommodationsText(options.accommodations), cell);
            const Played played = playRoad(options, road, name);
            QCOMPARE(played.perQuestion, u"10"_s);
            QCOMPARE(played.sentence, u"Das entspricht der Note "_s + grade);
            QCOMPARE(drawnAt(played.page, 2500), u"Das entspricht der Note "_s + grade);
            return;
        }
        const struct passwd* account = ::getpwnam(login.toLocal8Bit().constData());
        QVERIFY(account);
        QTemporaryDir scratch;
        QTemporaryDir folder;
        QTemporaryDir home;
        const QString policy = scratch.filePath(u"richtlinien.conf"_s);
        QVERIFY(put(policy, "[nachteilsausgleich-lrs]\ngruppen=" + Group.toUtf8() + "\nzeitzuschlag=1,5\n"));
        QCOMPARE(::chmod(QFile::encodeName(scratch.path()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(policy).constData(), 0644), 0);
        const QString ownFile = home.filePath(u".config/Melvaro2/Melvaro2.conf"_s);
        QVERIFY(put(ownFile, "[nachteilsausgleich]\nkonten=" + login.toUtf8() + "\nzeitzuschlag=1,5\n"));
        // The session's runtime folder too, which Qt would otherwise make
        // under /tmp for good.
        const QString runtime = home.filePath(u"laufzeit"_s);
        QVERIFY(QDir().mkpath(runtime));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        for (const QString& owned : {folder.path(), home.path(), runtime, home.filePath(u".config"_s),
                 home.filePath(u".config/Melvaro2"_s), ownFile})
            QCOMPARE(::chown(QFile::encodeName(owned).constData(), account->pw_uid, account->pw_gid), 0);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& variable :
            {u"XDG_CONFIG_HOME"_s, u"XDG_DATA_HOME"_s, u"XDG_CACHE_HOME"_s, u"USER"_s})
            environment.remove(variable);
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        environment.insert(u"MELVARO_ACCOUNT_ROAD"_s, folder.path());
        environment.insert(u"MELVARO_ACCOUNT_POLICY"_s, policy);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const QString function = u"aRoadPlayedAsTheAccountItself"_s;
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        process.start(u"setpriv"_s,
            {u"--reuid=%1"_s.arg(account->pw_uid), u"--regid=%1"_s.arg(account->pw_gid), u"--init-groups"_s,
                QCoreApplication::applicationFilePath(), function + u':' + tag});
        QVERIFY(process.waitForFinished(120000));
        const QString output = QString::fromUtf8(process.readAll());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, qPrintable(output));
        QVERIFY2(
            output.contains(u"PASS   : AccommodationsTest::%1(%2)"_s.arg(function, tag)), qPrintable(output));
        QVERIFY2(output.contains(u"[nachteilsausgleich] in „%1“ wird nicht beachtet"_s.arg(ownFile)),
            qPrintable(output));

        const QStringList records = QDir(folder.path()).entryList({u"lauf-*.json"_s});
        QCOMPARE(records.size(), 1);
        const QString path = folder.filePath(records.first());
        struct stat status { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_uid, account->pw_uid);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const RunJson::Read read = RunJson::read(file.readAll());
        QVERIFY2(read.run, qPrintable(read.failure));
        QCOMPARE(read.run->account, login);
        QCOMPARE(accommodationsText(read.run->accommodations), cell);
        QString said;
        QTextStream errors(&said);
        Disk disk;
        QCOMPARE(ClassTable::writeTablesAndOverview(
                     folder.path(), scratch.path(), disk, errors, BuiltIn::questionText)
                     .status,
            0);
        const auto table = tableOf(QDir(scratch.path()).filePath(ClassTable::FileName));
        QCOMPARE(table[name].value(u"Konto"_s), login);
        QCOMPARE(table[name].value(u"Nachteilsausgleich"_s), cell);
        QCOMPARE(table[name].value(u"Note"_s), grade);
    }

    // The statements name the learner by the keyed hash of the login
    // (checked against openssl's), never by the login or the typed name;
    // the same key gives the same name, another another. Without answer
    // times, neither the record nor a statement holds one; the record
    // keeps the name and the login for the teacher's table.
    void statementsNameAPseudonymAndNoTimes()
    {
        const QString login = System::loginName();
        const auto played = [&](const QString& secret, bool answerTimes) {
            QTemporaryDir folder;
            Road s;
            s.program.keepResults({.folder = folder.path(),
                .store = {.pseudonym = true, .pseudonymSecret = secret},
                .answerTimes = answerTimes});
            if (!s.throughIntroduction() || !s.stageA(1) || !s.stageB(0) || !s.stageC(0) || !s.stageD(0))
                return std::pair(QStringList(), QByteArray());
            s.pupil.click(findScreen<Result>(s.program)->Button2);
            s.pupil.tab();
            s.pupil.type(u"Jürgen Weiß"_s);
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            s.program.keeper->finish(std::chrono::seconds(10));
            QFile statements(folder.filePath(RunFiles::statementsName(s.program.session.id)));
            QFile record(folder.filePath(RunFiles::recordName(s.program.session.id)));
            if (!statements.open(QIODevice::ReadOnly) || !record.open(QIODevice::ReadOnly))
                return std::pair(QStringList(), QByteArray());
            return std::pair(
                QString::fromUtf8(statements.readAll()).split(u'\n', Qt::SkipEmptyParts), record.readAll());
        };
        const auto [first, firstRecord] = played(u"geheim-1"_s, true);
        const auto [again, againRecord] = played(u"geheim-1"_s, false);
        const auto [other, otherRecord] = played(u"geheim-2"_s, true);
        QCOMPARE(first.size(), 15 + 14 + 15 + 14 + 1); // every answer, and "completed"
        const auto actors = [](const QStringList& lines) {
            QSet<QString> names;
            for (const QString& line : lines) {
                const QJsonObject actor
                    = QJsonDocument::fromJson(line.toUtf8()).object()[u"actor"_s].toObject();
                names.insert(actor[u"account"_s][u"name"_s].toString()
                    + (actor.contains(u"name"_s) ? u" named"_s : QString()));
            }
            return names;
        };
        const ToolOutput hmac = runTool(u"sh"_s,
            {u"-c"_s, u"printf %s \"$1\" | openssl dgst -sha256 -hmac geheim-1 -r"_s, u"sh"_s, login});
        const QString expected = hmac.output.section(u' ', 0, 0);
        QCOMPARE(expected.size(), 64);
        QCOMPARE(actors(first), QSet {expected});
        QCOMPARE(actors(again), QSet {expected});
        QCOMPARE(actors(other).size(), 1);
        QVERIFY(!actors(other).contains(expected));
        for (const QStringList* lines : {&first, &again, &other}) {
            const QString all = lines->join(u'\n');
            QVERIFY2(!all.contains(u"Jürgen"_s) && !all.contains(u'"' + login + u'"'), qPrintable(all));
        }
        QVERIFY(first.first().contains(u"\"timestamp\""_s));
        for (const QString& line : again) {
            if (line.contains(u"/answered"_s))
                QVERIFY2(!line.contains(u"\"timestamp\""_s), qPrintable(line));
        }
        // The record: the name and login for the teacher, times only where kept.
        QVERIFY(againRecord.contains("J\xc3\xbcrgen"));
        QVERIFY(againRecord.contains("\"konto\": \"" + login.toUtf8() + '"'));
        QCOMPARE(againRecord.count("\"zeit\""), qsizetype(1)); // the result's
        QCOMPARE(firstRecord.count("\"zeit\""), qsizetype(15 + 14 + 15 + 14 + 1));
        QVERIFY(RunJson::read(againRecord).run.has_value());
        QCOMPARE(otherRecord.contains("geheim"), false);
    }

    // Without a policy, the same road and table as ever: no column.
    void withoutAPolicyNothingChanges()
    {
        QTemporaryDir scratch;
        QTemporaryDir folder;
        System::SettingsLocations locations;
        locations.policyFile = scratch.filePath(u"etc/Melvaro2/richtlinien.conf"_s);
        bool asked = false;
        const Options options = readOptions({u"Melvaro2"_s}, locations, [&] {
            asked = true;
            return System::accountNamed(Lea);
        });
        QVERIFY(!asked);
        const Played lea = playRoad(options, folder.path(), u"Lea"_s);
        QCOMPARE(lea.sentence, u"Das entspricht der Note drei-vier"_s);
        QString said;
        QTextStream errors(&said);
        Disk disk;
        ClassTable::writeTablesAndOverview(folder.path(), folder.path(), disk, errors, BuiltIn::questionText);
        QFile table(folder.filePath(ClassTable::FileName));
        QVERIFY(table.open(QIODevice::ReadOnly));
        QVERIFY(!table.readAll().contains("Nachteilsausgleich"));
        QVERIFY(!pdfText(folder.filePath(ClassOverview::FileName)).contains(u"Nachteilsausgleich"_s));
    }
};

MELVARO_TEST_MAIN(AccommodationsTest)
#include "tst_accommodations.moc"
