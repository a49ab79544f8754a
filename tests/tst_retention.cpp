// SPDX-License-Identifier: GPL-3.0-or-later
// Deleting runs as a school's retention period or a pupil's request asks,
// through the program without a display: --aufraeumen judges runs of
// chosen dates by the dates their records hold, never by a file's time;
// --loeschen finds one pupil's runs by account or name; --probe deletes
// nothing; a link planted in the folder is neither followed nor removed,
// and a record that names a file outside its folder is no run. The
// statements still waiting in the outbox go with their runs.
#include "Suite.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

// A finished run that began `daysAgo` days before today, with its
// statements and a certificate its record names.
struct Kept {
    QUuid id;
    QStringList files; // relative to the class folder
};

Kept keepRun(const QString& classFolder, const QString& sub, int daysAgo, const QString& name,
    const QString& account, const QString& certificate = {})
{
    RunRecord run;
    run.id = QUuid::createUuid();
    run.begun = QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(9, 0));
    run.figures = RunFigures {300, run.begun->addSecs(300)};
    run.name = name;
    run.account = account;
    run.ended = true;
    if (!certificate.isEmpty())
        run.certificates << certificate;
    const QString folder = sub.isEmpty() ? classFolder : classFolder + u'/' + sub;
    const QString prefix = sub.isEmpty() ? QString() : sub + u'/';
    Kept kept {run.id, {}};
    if (!certificate.isEmpty()) {
        put(folder + u'/' + certificate, "%PDF-1.4\n");
        kept.files << prefix + certificate;
    }
    put(folder + u'/' + RunFiles::statementsName(run.id), "{}\n");
    put(folder + u'/' + RunFiles::recordName(run.id), RunJson::write(run));
    kept.files << prefix + RunFiles::statementsName(run.id) << prefix + RunFiles::recordName(run.id);
    return kept;
}

// Every file and link under the folder, relative to it.
QStringList everything(const QString& folder)
{
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(
             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir() && !entry.isSymLink()) {
            for (const QString& inside : everything(entry.filePath()))
                names << entry.fileName() + u'/' + inside;
        } else {
            names << entry.fileName();
        }
    }
    names.sort();
    return names;
}

ToolOutput run(const QStringList& arguments)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments);
}

// The paths the program listed, relative to the folder, sorted.
QStringList listed(const ToolOutput& output, const QString& folder)
{
    QStringList paths;
    for (const QString& line : output.output.split(u'\n')) {
        // Not what is said of a path: "PATH: reason – übersprungen".
        if (line.startsWith(folder + u'/') && !line.contains(u" – "_s))
            paths << line.mid(folder.size() + 1);
    }
    paths.sort();
    return paths;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// A file of the outbox: the statements of runs, each at its time.
QByteArray batchOf(const std::vector<std::pair<QUuid, QDateTime>>& statements)
{
    QJsonArray list;
    for (const auto& [run, at] : statements)
        list.append(QJsonObject {{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {u"context"_s, QJsonObject {{u"registration"_s, run.toString(QUuid::WithoutBraces)}}},
            {u"timestamp"_s, at.toString(Qt::ISODateWithMs)}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

}

class RetentionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The program's own outbox is the one of this data folder: no test
    // tidies the account's real one.
    void initTestCase()
    {
        QVERIFY(data.isValid());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    }
    void cleanup() { QVERIFY(QDir(data.path() + u"/Melvaro2"_s).removeRecursively()); }

    // The statements waiting for the record store go with their runs, each
    // file only when all it holds goes, a refused one with the store's
    // answer; a run whose record is elsewhere by its statements' own
    // time, for the retention period only; a link in the outbox is
    // neither followed nor removed; --probe lists and deletes nothing.
    void theWaitingStatementsGoWithTheirRuns_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("gone"); // of the data folder's Melvaro2/
        QTest::newRow("the retention period")
            << QStringList {u"--aufraeumen"_s, u"--tage"_s, u"30"_s}
            << QStringList {u"outbox/1-ben.json"_s, u"outbox/4-old-elsewhere.json"_s,
                   u"rejected/7-ben.json"_s, u"rejected/7-ben.json.antwort.txt"_s};
        QTest::newRow("a pupil's request") << QStringList {u"--loeschen"_s, u"--konto"_s, u"anna"_s}
                                           << QStringList {u"outbox/2-anna.json"_s};
    }

    void theWaitingStatementsGoWithTheirRuns()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, gone);
        QTemporaryDir classFolder;
        QTemporaryDir outside;
        const QString root = classFolder.path();
        const QString mine = data.path() + u"/Melvaro2"_s;
        QDir(mine).removeRecursively();
        const Kept recent = keepRun(root, {}, 10, u"Anna"_s, u"anna"_s);
        const Kept old = keepRun(root, u"2025"_s, 400, u"Ben"_s, u"ben"_s);
        const QDateTime now = QDateTime::currentDateTime();
        const QUuid elsewhere = QUuid::createUuid();
        const QUuid recentElsewhere = QUuid::createUuid();
        QVERIFY(put(mine + u"/outbox/1-ben.json"_s, batchOf({{old.id, {}}, {old.id, now.addDays(-400)}})));
        QVERIFY(put(mine + u"/outbox/2-anna.json"_s, batchOf({{recent.id, now.addDays(-10)}})));
        QVERIFY(put(mine + u"/outbox/3-both.json"_s,
            batchOf({{old.id, now.addDays(-400)}, {recent.id, now.addDays(-10)}})));
        QVERIFY(put(mine + u"/outbox/4-old-elsewhere.json"_s,
            batchOf({{elsewhere, now.addDays(-399)}, {elsewhere, now.addDays(-400)}})));
        QVERIFY(put(mine + u"/outbox/5-recent-elsewhere.json"_s,
            batchOf({{recentElsewhere, now.addDays(-400)}}).replace("timestamp", "zeit")));
        QVERIFY(put(outside.path() + u"/6-away.json"_s, batchOf({{old.id, now.addDays(-400)}})));
        QVERIFY(QFile::link(outside.path() + u"/6-away.json"_s, mine + u"/outbox/6-link.json"_s));
        QVERIFY(put(mine + u"/rejected/7-ben.json"_s, batchOf({{old.id, now.addDays(-400)}})));
        QVERIFY(put(mine + u"/rejected/7-ben.json.antwort.txt"_s, "400"));
        const QStringList before = everything(mine);

        const QStringList withFolder = QStringList {arguments[0], root} + arguments.mid(1);
        const ToolOutput probe = run(withFolder + QStringList {u"--probe"_s});
        QCOMPARE(everything(mine), before);
        QVERIFY2(
            probe.output.contains(u"Wartende Aussagen für den Lernstand-Speicher: %1 gelöscht (--probe"_s.arg(
                gone.size() == 1 ? u"1 Datei würde"_s : u"%1 Dateien würden"_s.arg(gone.size()))),
            qPrintable(probe.output + u" "_s + QString::number(gone.size())));
        const ToolOutput tidied = run(withFolder);
        QCOMPARE(tidied.exitCode, 1); // the link and the file of two runs are said
        QStringList listed;
        for (const QString& line : tidied.output.split(u'\n')) {
            if (line.startsWith(mine + u'/') && !line.contains(u" – "_s))
                listed << line.mid(mine.size() + 1);
        }
        QCOMPARE(sorted(listed), sorted(gone));
        QStringList left = before;
        for (const QString& file : gone)
            left.removeAll(file);
        QCOMPARE(everything(mine), left);
        QVERIFY2(tidied.output.contains(mine
                     + u"/outbox/6-link.json: eine Verknüpfung, der nicht gefolgt wird – übersprungen"_s),
            qPrintable(tidied.output));
        QVERIFY2(tidied.output.contains(
                     mine + u"/outbox/3-both.json: Aussagen auch von Läufen, die bleiben – übersprungen"_s),
            qPrintable(tidied.output));
        QCOMPARE(everything(outside.path()), QStringList {u"6-away.json"_s});
    }

    // Runs of 10, 40 and 400 days ago, one in a sub-folder: the period of
    // 30 days keeps the first, --probe lists the others and deletes
    // nothing, then they go; a recent run's files made to look old stay.
    void tidyingJudgesEachRunByItsOwnDate()
    {
        QTemporaryDir classFolder;
        const QString root = classFolder.path();
        const Kept recent = keepRun(root, {}, 10, u"Anna"_s, u"anna"_s, u"Urkunde Anna 01.01.27.pdf"_s);
        const Kept old = keepRun(root, {}, 40, u"Ben"_s, u"ben"_s, u"Urkunde Ben 01.12.26.pdf"_s);
        const Kept older = keepRun(root, u"5a/2025"_s, 400, u"Carla"_s, u"carla"_s);
        put(root + u"/ergebnisse.csv"_s, "Datum\r\n"); // the teacher's own, no run's
        for (const QString& file : recent.files) {
            QFile touched(root + u'/' + file);
            QVERIFY(touched.open(QIODevice::ReadWrite));
            QVERIFY(touched.setFileTime(
                QDateTime::currentDateTime().addYears(-3), QFileDevice::FileModificationTime));
        }
        const QStringList before = everything(root);

        const ToolOutput probe = run({u"--aufraeumen"_s, root, u"--tage"_s, u"30"_s, u"--probe"_s});
        QCOMPARE(probe.exitCode, 0);
        QCOMPARE(listed(probe, root), sorted(old.files + older.files));
        QVERIFY2(
            probe.output.contains(
                u"5 Dateien von 2 Läufen würden gelöscht (--probe: nichts gelöscht); 1 Lauf behalten "_s),
            qPrintable(probe.output));
        QCOMPARE(everything(root), before);

        const ToolOutput tidied = run({u"--aufraeumen"_s, root, u"--tage=30"_s});
        QCOMPARE(tidied.exitCode, 0);
        QCOMPARE(listed(tidied, root), sorted(old.files + older.files));
        QVERIFY2(tidied.output.contains(u"5 Dateien von 2 Läufen gelöscht; 1 Lauf behalten"_s),
            qPrintable(tidied.output));
        QCOMPARE(everything(root), sorted(recent.files + QStringList {u"ergebnisse.csv"_s}));
    }

    // A pupil's request: every run of the account, in any sub-folder, or
    // of the name however it is written; the others stay.
    void onePupilsRunsAreDeleted_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("by account") << QStringList {u"--konto"_s, u"anna"_s};
        QTest::newRow("by name") << QStringList {u"--name"_s, u"  anna  BEISPIEL "_s};
    }

    void onePupilsRunsAreDeleted()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir classFolder;
        const QString root = classFolder.path();
        const Kept first = keepRun(root, {}, 1, u"Anna Beispiel"_s, u"anna"_s, u"Urkunde Anna 1.pdf"_s);
        const Kept second = keepRun(root, u"Mathe"_s, 100, u"Anna Beispiel"_s, u"anna"_s);
        const Kept other = keepRun(root, {}, 1, u"Ben"_s, u"ben"_s, u"Urkunde Ben 1.pdf"_s);
        const ToolOutput deleted = run(QStringList {u"--loeschen"_s, root} + arguments);
        QCOMPARE(deleted.exitCode, 0);
        QCOMPARE(listed(deleted, root), sorted(first.files + second.files));
        QCOMPARE(everything(root), sorted(other.files));
    }

    // A link to a run outside, a link to a folder of old runs and a
    // statements' name on a link beside an old run: none is followed,
    // none removed, each named; what they point to stays whole.
    void aPlantedLinkIsNeitherFollowedNorRemoved()
    {
        QTemporaryDir classFolder;
        QTemporaryDir outside;
        const QString root = classFolder.path();
        const Kept away = keepRun(outside.path(), {}, 400, u"Dora"_s, u"dora"_s);
        const Kept awayDeeper = keepRun(outside.path(), u"tief"_s, 400, u"Emil"_s, u"emil"_s);
        const QString recordAway = outside.path() + u'/' + away.files.last();
        // Under a run's own name, so that nothing tells it from one but its kind.
        QVERIFY(QFile::link(recordAway, root + u'/' + away.files.last()));
        QVERIFY(QFile::link(outside.path() + u"/tief"_s, root + u"/tief"_s));
        const Kept old = keepRun(root, {}, 400, u"Ben"_s, u"ben"_s);
        const QString statements = root + u'/' + old.files.first();
        QVERIFY(QFile::remove(statements));
        QVERIFY(QFile::link(outside.path() + u'/' + away.files.first(), statements));
        const QStringList outsideBefore = everything(outside.path());

        const ToolOutput tidied = run({u"--aufraeumen"_s, root, u"--tage"_s, u"30"_s});
        QCOMPARE(tidied.exitCode, 1);
        QCOMPARE(listed(tidied, root).filter(u"lauf-"_s).filter(u".json"_s).size(), 1);
        for (const QString& link : {away.files.last(), u"tief"_s, old.files.first()})
            QVERIFY2(tidied.output.contains(
                         root + u'/' + link + u": eine Verknüpfung, der nicht gefolgt wird – übersprungen"_s),
                qPrintable(tidied.output));
        QCOMPARE(everything(outside.path()), outsideBefore);
        QCOMPARE(everything(root), sorted({away.files.last(), old.files.first(), u"tief"_s}));
    }

    // A record that names more than a run may, or what is none, is no run:
    // it is said and nothing of it deleted.
    void aHostileRecordDeletesNothing_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("a certificate in another folder")
            << u"urkunden"_s << QByteArray(R"(["Urkunde ../../x.pdf"])");
        QTest::newRow("a certificate by an absolute path")
            << u"urkunden"_s << QByteArray(R"(["/etc/passwd"])");
        QTest::newRow("the record's own name as a certificate")
            << u"urkunden"_s << QByteArray(R"(["lauf-x.json"])");
        QTest::newRow("a certificate named with a line break")
            << u"urkunden"_s << QByteArray(R"(["Urkunde a\nb.pdf"])");
        QTest::newRow("certificates not in a list") << u"urkunden"_s << QByteArray(R"("Urkunde a.pdf")");
        QTest::newRow("an allowance below 1")
            << u"nachteilsausgleich"_s << QByteArray(R"({"zeitzuschlag": 0.5})");
        QTest::newRow("an allowance of three decimals")
            << u"nachteilsausgleich"_s << QByteArray(R"({"zeitzuschlag": 1.555})");
        QTest::newRow("an allowance as text")
            << u"nachteilsausgleich"_s << QByteArray(R"({"zeitzuschlag": "2"})");
        QTest::newRow("an unknown accommodation")
            << u"nachteilsausgleich"_s << QByteArray(R"({"pause": "an"})");
        QTest::newRow("no grade said otherwise")
            << u"nachteilsausgleich"_s << QByteArray(R"({"note": false})");
        QTest::newRow("a begin that is no time") << u"begonnen"_s << QByteArray(R"("gestern")");
    }

    void aHostileRecordDeletesNothing()
    {
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QTemporaryDir classFolder;
        const QString root = classFolder.path();
        const Kept old = keepRun(root, {}, 400, u"Ben"_s, u"ben"_s);
        const QString path = root + u'/' + old.files.last();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QJsonObject record = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        record[field] = QJsonDocument::fromJson("[" + value + "]").array().at(0);
        QVERIFY(put(path, QJsonDocument(record).toJson()));
        QVERIFY(put(root + u"/Urkunde Ben.pdf"_s, "%PDF"));
        const QStringList before = everything(root);
        const ToolOutput tidied = run({u"--aufraeumen"_s, root, u"--tage"_s, u"30"_s});
        QCOMPARE(tidied.exitCode, 1);
        QVERIFY2(tidied.output.contains(path + u": "_s) && tidied.output.contains(u"– übersprungen"_s),
            qPrintable(tidied.output));
        QVERIFY2(tidied.output.contains(u"Nichts zu löschen"_s), qPrintable(tidied.output));
        QCOMPARE(everything(root), before);
    }

    // What the command line must hold, said before anything is read.
    void aMistakeDeletesNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("said");
        QTest::newRow("no period") << QStringList {u"--aufraeumen"_s, u"%root"_s}
                                   << u"--aufraeumen braucht die Aufbewahrungsfrist"_s;
        QTest::newRow("no days") << QStringList {u"--aufraeumen"_s, u"%root"_s, u"--tage"_s, u"0"_s}
                                 << u"--tage ist keine ganze Zahl von Tagen von 1 bis 36500."_s;
        QTest::newRow("days as words") << QStringList {u"--aufraeumen"_s, u"%root"_s, u"--tage"_s,
            u"dreißig"_s} << u"--tage ist keine ganze Zahl"_s;
        QTest::newRow("days without --aufraeumen") << QStringList {u"--loeschen"_s, u"%root"_s, u"--konto"_s,
            u"anna"_s, u"--tage"_s, u"3"_s} << u"--tage gilt nicht mit --loeschen"_s;
        QTest::newRow("neither account nor name") << QStringList {u"--loeschen"_s, u"%root"_s}
                                                  << u"--loeschen braucht entweder --konto oder --name."_s;
        QTest::newRow("both account and name") << QStringList {u"--loeschen"_s, u"%root"_s, u"--konto"_s,
            u"a"_s, u"--name"_s, u"b"_s} << u"--loeschen braucht entweder --konto oder --name."_s;
        QTest::newRow("an empty name") << QStringList {u"--loeschen"_s, u"%root"_s, u"--name"_s, u"  "_s}
                                       << u"--konto oder --name ist leer."_s;
        QTest::newRow("--probe alone") << QStringList {u"--probe"_s} << u"--probe gilt nur mit"_s;
    }

    void aMistakeDeletesNothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, said);
        QTemporaryDir classFolder;
        keepRun(classFolder.path(), {}, 400, u"Anna"_s, u"anna"_s);
        const QStringList before = everything(classFolder.path());
        arguments.replaceInStrings(u"%root"_s, classFolder.path());
        const ToolOutput output = run(arguments);
        QCOMPARE(output.exitCode, 2);
        QVERIFY2(output.output.contains(said), qPrintable(output.output));
        QCOMPARE(everything(classFolder.path()), before);
    }

    void aFolderThatIsNoneIsSaid()
    {
        const ToolOutput output = run({u"--loeschen"_s, u"/nicht/da"_s, u"--konto"_s, u"anna"_s});
        QCOMPARE(output.exitCode, 2);
        QVERIFY2(output.output.contains(u"/nicht/da: kein Ordner"_s), qPrintable(output.output));
    }

private:
    QTemporaryDir data;
};

MELVARO_GUILESS_TEST_MAIN(RetentionTest)
#include "tst_retention.moc"
