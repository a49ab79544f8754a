// SPDX-License-Identifier: GPL-3.0-or-later
// Many programs and accounts at one folder: thirty programs writing at
// once, writers killed while they write, two accounts sharing a drop
// folder, teachers of one group each making the tables, links planted
// under a run's names; two pupils' boxes of words in their homes.
#include "ResultsFolder.h"
#include "Road.h"
#include "results/RunFiles.h"
#include "results/RunKeeper.h"
#include "results/WordKeeper.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QDir>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

class SharedFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // Two pupils, each with a box of words made inside the home: the box's
    // folder and journals are the pupil's alone, though the homes are
    // open to read as Debian makes them; neither can list, read, write or
    // rename the other's, and a start of one's program on the other's
    // folder reads nothing of it, fails to write there and says so.
    void aPupilsBoxIsThePupilsAlone()
    {
        const std::optional<Account> anna = account(u"melvaro-anna"_s);
        const std::optional<Account> ben = account(u"melvaro-ben"_s);
        QVERIFY(anna && ben);
        QTemporaryDir parent;
        QVERIFY(QFile::setPermissions(parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        std::map<QString, QString> boxes;
        for (const Account* pupil : {&*anna, &*ben}) {
            const QString home = parent.filePath(pupil->name);
            QVERIFY(QDir().mkdir(home));
            QCOMPARE(::chown(QFile::encodeName(home).constData(), pupil->uid, pupil->gid), 0);
            QCOMPARE(::chmod(QFile::encodeName(home).constData(), 0755), 0);
            boxes[pupil->name] = home + u"/Melvaro2/woerter"_s;
            QCOMPARE(runTool(u"setpriv"_s,
                         pupil->runAs()
                             + QStringList {QStringLiteral(MELVARO_WORDS_WRITER), u"--im-home"_s,
                                 boxes[pupil->name], pupil->name, u"3"_s})
                         .exitCode,
                0);
        }
        for (const auto& [owner, other] : {std::pair(&*anna, &*ben), std::pair(&*ben, &*anna)}) {
            const QString box = boxes[owner->name];
            QCOMPARE(modeOf(box), 0700);
            QCOMPARE(ownersOf(box), std::pair(owner->uid, owner->gid));
            const QStringList journals = QDir(box).entryList(QDir::Files | QDir::Hidden);
            QCOMPARE(journals.size(), 1);
            const QString journal = QDir(box).filePath(journals.front());
            QCOMPARE(modeOf(journal), 0600);
            QVERIFY(owner->can(u"cat '%1' >/dev/null && ls '%2' >/dev/null"_s.arg(journal, box)));
            QVERIFY(!other->can(u"ls '%1'"_s.arg(box)));
            QVERIFY(!other->can(u"cat '%1'"_s.arg(journal)));
            QVERIFY(!other->can(u"echo x >>'%1'"_s.arg(journal)));
            QVERIFY(!other->can(u"touch '%1/woerter-x.txt'"_s.arg(box)));
            QVERIFY(!other->can(u"mv '%1' '%2/weg'"_s.arg(journal, box)));
            const ToolOutput intruding = runTool(u"setpriv"_s,
                other->runAs()
                    + QStringList {QStringLiteral(MELVARO_WORDS_WRITER), box, other->name, u"1"_s});
            QCOMPARE(intruding.exitCode, 1);
            QVERIFY2(intruding.output.contains(u"können nicht im Ordner"_s), qPrintable(intruding.output));
            QStringList words;
            for (const BoxWord& word : WordBox::replay(WordKeeper::readFolder(box).events).words)
                words << word.key.right;
            QCOMPARE(
                words, (QStringList {owner->name + u"-1"_s, owner->name + u"-2"_s, owner->name + u"-3"_s}));
        }
    }

    // Thirty pupils end their runs at the same moment into one folder.
    void thirtyProgramsWritingAtOnceLoseNoRun()
    {
        QTemporaryDir folder;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int pupil = 1; pupil <= 30; ++pupil) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(
                QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Schüler \"%1\"; =%1"_s.arg(pupil)});
        }
        for (const auto& writer : writers) {
            QVERIFY(writer->waitForFinished(120000));
            QCOMPARE(writer->exitCode(), 0);
        }
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 31);
        std::set<QString> names;
        for (qsizetype row = 1; row < back.table.size(); ++row) {
            QCOMPARE(back.table[row].size(), RunColumns);
            names.insert(back.cell(int(row), u"Name"_s));
        }
        QCOMPARE(names.size(), std::size_t(30));
        QCOMPARE(back.broken.size(), 0);
        QCOMPARE(back.statements.size(), 30 * WriterStatements);
    }

    // Writers killed at random moments (the seed is printed) leave every
    // run's record whole and every statement line whole but a killed one's
    // last; a record cut in half by hand is named and skipped.
    void aProgramKilledWhileWritingLeavesEveryRunWhole()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MELVARO_KILL_SEED")
            ? quint32(qEnvironmentVariableIntValue("MELVARO_KILL_SEED"))
            : QRandomGenerator::global()->generate();
        qInfo("kill seed %u (MELVARO_KILL_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        QTemporaryDir folder;
        for (int round = 0; round < 6; ++round) {
            std::vector<std::unique_ptr<QProcess>> writers;
            for (int pupil = 0; pupil < 3; ++pupil) {
                writers.push_back(std::make_unique<QProcess>());
                writers.back()->start(QStringLiteral(MELVARO_RESULTS_WRITER),
                    {folder.path(), u"Kind %1-%2"_s.arg(round).arg(pupil), u"loop"_s});
            }
            for (const auto& writer : writers)
                QVERIFY(writer->waitForStarted());
            // Each of them has begun writing, however busy the machine;
            // then a random moment more.
            const auto records = [&] { return QDir(folder.path()).entryList({u"lauf-*.json"_s}).size(); };
            const qsizetype before = records();
            QVERIFY(QTest::qWaitFor([&] { return records() >= before + 3; }, 60000));
            QThread::msleep(random.bounded(500));
            for (const auto& writer : writers) {
                writer->kill();
                writer->waitForFinished();
            }
        }
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Zuletzt"_s}).exitCode == 0);
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ReadBack back = readBack(folder.path());
        QVERIFY(back.table.size() + back.unfinished.size() - 2 >= 6 * 3 + 1); // a run of each writer at least
        for (const QStringList& row : back.table + back.unfinished)
            QCOMPARE(row.size(), RunColumns);
        QCOMPARE(back.table.last()[3], u"Zuletzt"_s);
        // A kill can stop a write() to a regular file between two pages, so
        // a killed writer's last statement may be cut short; every line
        // before it is whole, and so is every record.
        for (const QJsonValue& broken : back.broken)
            QVERIFY2(
                broken.toString().endsWith(u": no line break at the end"_s), qPrintable(broken.toString()));

        // A record cut short, as a full share might have left one.
        QFile cut(folder.filePath(RunFiles::recordName(QUuid::createUuid())));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", \"antw");
        cut.close();
        const ToolOutput skipped = teachersSide({u"--auswertung"_s, folder.path()});
        QCOMPARE(skipped.exitCode, 1);
        QVERIFY2(skipped.output.contains(QFileInfo(cut).fileName() + u": kein JSON"_s),
            qPrintable(skipped.output));
        QCOMPARE(readBack(folder.path()).table.size(), back.table.size());
    }

    // Two pupils' accounts write into one drop folder at once: pupils may
    // create files there but neither list nor read it. Both runs arrive
    // whole; neither pupil can open the other's files; the teacher, owner
    // or (setgid) group of the folder, makes the table.
    void twoAccountsShareADropFolder_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("teachersAccessList");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("teacherReads");
        QTest::newRow("sticky, writable by all") << 01733 << false << 0600 << false;
        QTest::newRow("the teachers' group handed on") << 03753 << false << 0640 << true;
        QTest::newRow("a default access list for the teachers") << 01733 << true << 0640 << true;
    }

    void twoAccountsShareADropFolder()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, teachersAccessList);
        QFETCH(int, fileMode);
        QFETCH(bool, teacherReads);
        if (geteuid() != 0)
            QSKIP("running as other accounts needs root");
        const std::optional<Account> anna = account(u"melvaro-anna"_s);
        const std::optional<Account> ben = account(u"melvaro-ben"_s);
        const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
        QVERIFY(anna && ben && teacher);
        QTemporaryDir parent;
        QVERIFY(QFile::setPermissions(parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QString folder = parent.filePath(u"abgabe"_s);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), teacher->uid, teacher->gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        if (teachersAccessList) // the folder's group stays root's
            QCOMPARE(
                runTool(u"setfacl"_s, {u"-d"_s, u"-m"_s, u"u:%1:r"_s.arg(teacher->uid), folder}).exitCode, 0);

        QProcess first;
        QProcess second;
        first.start(u"setpriv"_s,
            anna->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), folder, u"Anna"_s});
        second.start(u"setpriv"_s,
            ben->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), folder, u"Ben"_s});
        QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 4); // the record and the statements of each run
        for (const QString& name : files) {
            const QFileInfo file(QDir(folder).filePath(name));
            QCOMPARE(modeOf(file.filePath()), fileMode);
            const Account& owner = file.ownerId() == anna->uid ? *anna : *ben;
            const Account& other = file.ownerId() == anna->uid ? *ben : *anna;
            QVERIFY2(owner.can(u"test -r '%1'"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"cat '%1' >/dev/null"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"echo x >>'%1'"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"mv '%1' '%2/weg'"_s.arg(file.filePath(), folder)), qPrintable(name));
        }
        QVERIFY(!anna->can(u"ls '%1'"_s.arg(folder)));

        const ToolOutput made = teachersSide({u"--auswertung"_s, folder},
            teacher->runAs() + QStringList {u"env"_s, u"HOME=%1"_s.arg(parent.path())});
        // Without the group, the pupils' files are their own alone: a teacher
        // collects them as an administrator, or through the group.
        QCOMPARE(made.exitCode, teacherReads ? 0 : 1);
        const ReadBack back = readBack(folder);
        QCOMPARE(back.table.size(), 3);
        // Each run names the account it was written under, though the
        // environment says another's (setpriv keeps USER as it was).
        QStringList accounts {back.cell(1, u"Name"_s) + u' ' + back.cell(1, u"Konto"_s),
            back.cell(2, u"Name"_s) + u' ' + back.cell(2, u"Konto"_s)};
        accounts.sort();
        QCOMPARE(accounts, (QStringList {u"Anna "_s + anna->name, u"Ben "_s + ben->name}));
        QCOMPARE(back.statements.size(), 2 * WriterStatements);
        QVERIFY(!anna->can(u"cat '%1/ergebnisse.csv'"_s.arg(folder)));
    }

    // The drop folder as the README sets it up for a class that two
    // teachers share, with a folder of the teachers' own for the tables:
    // each teacher of the group, the drop folder's owner or not, makes the
    // tables and the overview there with --ziel and replaces what the other
    // wrote; they are the group's to read and no pupil's. The owner's plain
    // --auswertung writes into the drop folder; the colleague's, who may
    // read it but not write, is told to use --ziel.
    void teachersOfOneGroupEachMakeTheTables()
    {
        if (geteuid() != 0)
            QSKIP("running as other accounts needs root");
        const std::optional<Account> anna = account(u"melvaro-anna"_s);
        const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
        const std::optional<Account> colleague = account(u"melvaro-kollegin"_s);
        const std::optional<uint> teachers = group(u"melvaro-lehrkraefte"_s);
        QVERIFY(anna && teacher && colleague && teachers);
        QTemporaryDir parent;
        QVERIFY(QFile::setPermissions(parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QDir dir(parent.path());
        const QString drop = dir.filePath(u"abgabe"_s);
        const QString tables = dir.filePath(u"auswertung"_s);
        for (const auto& [folder, mode] : {std::pair(drop, 03753), std::pair(tables, 02770)}) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), teacher->uid, *teachers), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        QCOMPARE(runTool(u"setpriv"_s,
                     anna->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), drop, u"Anna"_s})
                     .exitCode,
            0);
        // Teachers in the group by their supplementary groups, as a login
        // gives them.
        const auto inTheGroup = [&](const Account& account) {
            return QStringList {u"--reuid=%1"_s.arg(account.uid), u"--regid=%1"_s.arg(account.gid),
                u"--groups=%1"_s.arg(*teachers), u"env"_s, u"HOME=%1"_s.arg(parent.path())};
        };
        const auto reads = [&](const Account& account, const QString& path) {
            return runTool(u"setpriv"_s,
                       inTheGroup(account)
                           + QStringList {u"sh"_s, u"-c"_s, u"cat '%1' >/dev/null"_s.arg(path)})
                       .exitCode
                == 0;
        };
        const QStringList outputs {
            u"ergebnisse.csv"_s, u"ergebnisse-unvollständig.csv"_s, u"Klassenübersicht.pdf"_s};
        for (const Account* who : {&*teacher, &*colleague, &*teacher}) {
            const Account& other = who == &*teacher ? *colleague : *teacher;
            const ToolOutput made
                = teachersSide({u"--auswertung"_s, drop, u"--ziel"_s, tables}, inTheGroup(*who));
            QVERIFY2(made.exitCode == 0, qPrintable(who->name + u": "_s + made.output));
            for (const QString& name : outputs) {
                const QString path = QDir(tables).filePath(name);
                QCOMPARE(ownersOf(path), std::pair(who->uid, *teachers));
                QCOMPARE(modeOf(path), 0640);
                QVERIFY(reads(other, path));
                QVERIFY(!anna->can(u"cat '%1' >/dev/null"_s.arg(path)));
            }
            QCOMPARE(QDir(drop).entryList(QDir::Files).size(), 2); // the run's own files alone
        }
        const ReadBack back = readBack(tables, false);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.cell(1, u"Name"_s), u"Anna"_s);

        const ToolOutput plain = teachersSide({u"--auswertung"_s, drop}, inTheGroup(*colleague));
        QCOMPARE(plain.exitCode, 2);
        QVERIFY2(plain.output.contains(u"--ziel"_s), qPrintable(plain.output));
        QCOMPARE(QDir(drop).entryList(QDir::Files | QDir::Hidden).size(), 2);
        const ToolOutput owners = teachersSide({u"--auswertung"_s, drop}, inTheGroup(*teacher));
        QVERIFY2(owners.exitCode == 0, qPrintable(owners.output));
        for (const QString& name : outputs) {
            const QString path = QDir(drop).filePath(name);
            QCOMPARE(ownersOf(path), std::pair(teacher->uid, *teachers));
            QCOMPARE(modeOf(path), 0640);
            QVERIFY(reads(*colleague, path));
            QVERIFY(!anna->can(u"cat '%1' >/dev/null"_s.arg(path)));
        }
    }

    // A classmate plants links under the names a run will write (in a
    // folder they can list): none is followed, the file linked to stays as
    // it was.
    void aLinkPlantedUnderARunsNameIsNeverFollowed()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(u"hausaufgaben.txt"_s);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("meine Hausaufgaben\n");
        file.close();
        Road s;
        const QUuid run = s.program.session.id;
        const QString pdf = u"Urkunde Ben %1.pdf"_s.arg(fileDate());
        for (const QString& name : {RunFiles::recordName(run), RunFiles::statementsName(run), pdf})
            QVERIFY(QFile::link(victim, folder.filePath(name)));
        s.program.keepResults({.folder = folder.path()});
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        const QStringList boxes = s.pupil.answerBoxes([&] {
            QVERIFY(s.stageA(0));
            QTRY_VERIFY(s.program.keeper->idle());
        });
        QCOMPARE(boxes.size(), 1); // the statements' name is taken
        QVERIFY2(boxes[0].contains(RunFiles::statementsName(run)), qPrintable(boxes[0]));
        s.program.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.program.desk));
        QVERIFY(s.stageB(0) && s.stageC(0) && s.stageD(0));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        QCOMPARE(s.pupil.answerBoxes([&] {
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            s.program.keeper->finish(std::chrono::seconds(10));
        }),
            QStringList()); // the statements fail still: the same episode
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("meine Hausaufgaben\n"));
        // The record took its name from the link; the certificate took the
        // next free name.
        QVERIFY(!QFileInfo(folder.filePath(RunFiles::recordName(run))).isSymLink());
        QVERIFY(recordIn(folder.path(), run).value_or(RunRecord {}).ended);
        QVERIFY(QFileInfo(folder.filePath(pdf)).isSymLink());
        QVERIFY(QFile::exists(folder.filePath(u"Urkunde Ben %1 (2).pdf"_s.arg(fileDate()))));
    }
};

MELVARO_TEST_MAIN(SharedFolderTest)
#include "tst_results_shared.moc"
