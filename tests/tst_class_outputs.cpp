// SPDX-License-Identifier: GPL-3.0-or-later
// What `--auswertung` writes, as a teacher meets it over a folder that
// pupils write into: the tables of a set whose title is long in bytes fit
// the disk's names, and a name a pupil took (a folder, a link, a pipe)
// stops only its own file, said with its reason, while every other file is
// still written; --ziel writes them all where no pupil makes names.
#include "Suite.h"
#include "platform/Disk.h"
#include "results/ClassOverview.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

ToolOutput teachersSide(const QStringList& arguments)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments);
}

// A teacher's set of two Stage A questions.
PlayedExercise teachersSet(const QString& title)
{
    PlayedExercise set {.title = title, .id = u"0123456789abcdef"_s, .rules = {}, .questions = {}};
    set.rules.stages = {{{2, 1}, {0, 0}, {0, 0}, {0, 0}}};
    set.rules.gradeDivisor = 2;
    set.questions[std::size_t(Stage::A)]
        = QStringList {u"Der [Rhythmus] stimmt."_s, u"Die [Theorie] hält."_s};
    return set;
}

// A run that answered every question of its exercise right and reached the
// result screen, kept in the folder as a pupil's program keeps it.
bool keepFinishedRun(const QString& folder, const PlayedExercise& exercise, const QString& name)
{
    RunRecord run {.id = QUuid::createUuid(), .exercise = exercise};
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    for (Stage stage : SetStages) {
        const StageRule& rule = exercise.rules.of(stage);
        for (int question = 1; question <= rule.questions; ++question)
            run.answers.push_back({stage, 1, question, u"richtig"_s, true, at});
        if (rule.questions > 0)
            run.verdicts.push_back({stage, 1, rule.questions, true});
    }
    run.figures = RunFigures {100, at.addSecs(100), exercise.rules.gradeDivisor};
    run.name = name;
    run.ended = true;
    QFile file(QDir(folder).filePath(RunFiles::recordName(run.id)));
    return file.open(QIODevice::WriteOnly) && file.write(RunJson::write(run)) > 0;
}

// What lies in the folder but the runs, each name with what it is.
QStringList outputsIn(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& entry :
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName().startsWith(u"lauf-"_s))
            continue;
        const QString kind = entry.isSymLink() ? u"link"_s
            : entry.isDir()                    ? u"folder"_s
            : entry.isFile()                   ? u"file"_s
                                               : u"other"_s;
        found << entry.fileName() + u" ("_s + kind + u')';
    }
    found.sort();
    return found;
}

QString set(const QString& title, bool finished)
{
    return (finished ? u"ergebnisse "_s : u"ergebnisse-unvollständig "_s) + title + u" 01234567.csv"_s;
}

// Every output of a folder of runs of the built-in exercise and of a set,
// each a file, as outputsIn lists them.
QStringList allOutputs(const QString& title)
{
    QStringList all {u"Klassenübersicht.pdf"_s, u"ergebnisse.csv"_s, u"ergebnisse-unvollständig.csv"_s,
        set(title, true), set(title, false)};
    for (QString& name : all)
        name += u" (file)"_s;
    all.sort();
    return all;
}

}

class TestClassOutputs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A set's title is cut to what the disk takes in a name, the hidden
    // name the tables are first written under included, counted in bytes
    // (60 characters of three bytes each are 180), between two characters
    // as a reader sees them; both tables carry the same part of it.
    void aLongTitleIsCutToFitTheDisk_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("inName");
        const QString cjk = u"漢"_s; // three bytes
        const QString emoji = u"😀"_s; // four bytes, two UTF-16 units
        const QString accented = u"e\u0301"_s; // an e and its combining accent
        QTest::newRow("three-byte characters, cut by bytes") << cjk.repeated(60) << cjk.repeated(59);
        QTest::newRow("four-byte characters") << emoji.repeated(40) << emoji.repeated(30);
        QTest::newRow("four-byte characters after a letter, never half of one")
            << u"x"_s + emoji.repeated(39) << u"x"_s + emoji.repeated(29);
        QTest::newRow("an accent stays with its letter")
            << u"x"_s + accented.repeated(39) << u"x"_s + accented.repeated(29);
        QTest::newRow("two-byte characters, cut at 60") << u"ä"_s.repeated(70) << u"ä"_s.repeated(60);
    }

    void aLongTitleIsCutToFitTheDisk()
    {
        QFETCH(QString, title);
        QFETCH(QString, inName);
        QTemporaryDir klasse;
        QVERIFY(keepFinishedRun(klasse.path(), PlayedExercise {}, u"Anna"_s));
        QVERIFY(keepFinishedRun(klasse.path(), teachersSet(title), u"Ben"_s));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QCOMPARE(outputsIn(klasse.path()), allOutputs(inName));
        QVERIFY(Disk::nameLength(set(inName, false)) <= Disk::longestWrittenName());
        QVERIFY2(made.output.contains(klasse.filePath(set(inName, true)) + u": 1 Lauf mit Ergebnis"_s),
            qPrintable(made.output));
    }

    // A name of an output that a pupil took in the folder is named with
    // what lies there and left as it is; every other output is written, the
    // status says that something was not, and the teacher is told of
    // --ziel, which then writes every output in a folder of her own.
    void aTakenNameStopsOnlyItsOwnFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("holder"); // what the pupil made there
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder for the table")
            << u"ergebnisse.csv"_s << u"folder"_s << u"unter dem Namen liegt ein Ordner"_s;
        QTest::newRow("a folder for the overview")
            << u"Klassenübersicht.pdf"_s << u"folder"_s << u"unter dem Namen liegt ein Ordner"_s;
        QTest::newRow("a folder for a set's table")
            << set(u"Wetter"_s, true) << u"folder"_s << u"unter dem Namen liegt ein Ordner"_s;
        QTest::newRow("a link") << u"ergebnisse.csv"_s << u"link"_s
                                << u"unter dem Namen liegt eine Verknüpfung"_s;
        QTest::newRow("a link that leads nowhere")
            << u"Klassenübersicht.pdf"_s << u"dangling link"_s << u"unter dem Namen liegt eine Verknüpfung"_s;
        QTest::newRow("a pipe") << u"ergebnisse-unvollständig.csv"_s << u"pipe"_s
                                << u"unter dem Namen liegt eine benannte Pipe"_s;
        // A file is replaced as the tables of the last evaluation are: a
        // pupil's own file under the name blocks nothing.
        QTest::newRow("a pupil's file") << u"ergebnisse.csv"_s << u"file"_s << QString();
    }

    void aTakenNameStopsOnlyItsOwnFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, holder);
        QFETCH(QString, reason);
        QTemporaryDir school;
        const QDir dir(school.path());
        QVERIFY(dir.mkdir(u"abgabe"_s));
        const QString drop = dir.filePath(u"abgabe"_s);
        QVERIFY(keepFinishedRun(drop, PlayedExercise {}, u"Anna"_s));
        QVERIFY(keepFinishedRun(drop, teachersSet(u"Wetter"_s), u"Ben"_s));
        const QString taken = QDir(drop).filePath(name);
        const QString elsewhere = dir.filePath(u"geheim.txt"_s);
        QFile secret(elsewhere);
        QVERIFY(secret.open(QIODevice::WriteOnly) && secret.write("geheim") == 6);
        secret.close();
        if (holder == u"folder"_s)
            QVERIFY(dir.mkpath(taken));
        else if (holder == u"link"_s)
            QVERIFY(QFile::link(elsewhere, taken));
        else if (holder == u"dangling link"_s)
            QVERIFY(QFile::link(dir.filePath(u"fehlt"_s), taken));
        else if (holder == u"pipe"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(taken).constData(), 0600), 0);
        else {
            QFile file(taken);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Tabelle von Tom\n") > 0);
        }
        const QStringList before = outputsIn(drop);

        const ToolOutput made = teachersSide({u"--auswertung"_s, drop});
        QStringList expected = allOutputs(u"Wetter"_s);
        if (reason.isEmpty()) {
            QVERIFY2(made.exitCode == 0, qPrintable(made.output));
            QCOMPARE(outputsIn(drop), expected);
            QFile table(taken);
            QVERIFY(table.open(QIODevice::ReadOnly));
            QVERIFY(!table.readAll().contains("Tom"));
            return;
        }
        QVERIFY2(made.exitCode == 1, qPrintable(made.output));
        QVERIFY2(made.output.contains(taken + u": "_s + reason + u" – nicht geschrieben\n"_s),
            qPrintable(made.output));
        QVERIFY2(made.output.contains(u"--ziel"_s), qPrintable(made.output));
        QVERIFY2(made.output.contains(u"1 Datei nicht geschrieben"_s), qPrintable(made.output));
        // The summary names no table that was not written.
        QVERIFY2(!made.output.contains(taken + u": 1 Lauf"_s), qPrintable(made.output));
        // The pupil's thing stays as it was, and nothing was written through
        // the link; every other output is there, and no hidden file is left.
        QVERIFY(expected.removeOne(name + u" (file)"_s));
        expected += before;
        expected.sort();
        QCOMPARE(outputsIn(drop), expected);
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QCOMPARE(secret.readAll(), QByteArray("geheim"));
        QCOMPARE(QFileInfo(elsewhere).size(), 6);

        const QString tables = dir.filePath(u"auswertung"_s);
        const ToolOutput apart = teachersSide({u"--auswertung"_s, drop, u"--ziel"_s, tables});
        QVERIFY2(apart.exitCode == 0, qPrintable(apart.output));
        QCOMPARE(outputsIn(tables), allOutputs(u"Wetter"_s));
    }

    // Where no output can be written, the status says that nothing was.
    void noFileWrittenIsAFailure()
    {
        QTemporaryDir klasse;
        QVERIFY(keepFinishedRun(klasse.path(), PlayedExercise {}, u"Anna"_s));
        for (const QString& name :
            {u"ergebnisse.csv"_s, u"ergebnisse-unvollständig.csv"_s, u"Klassenübersicht.pdf"_s})
            QVERIFY(QDir(klasse.path()).mkdir(name));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 2, qPrintable(made.output));
        QCOMPARE(made.output.count(u" – nicht geschrieben\n"_s), 3);
        QVERIFY2(made.output.contains(u"--ziel"_s), qPrintable(made.output));
    }

    // A class's folder named in bytes that are not UTF-8 (Latin-1, from an
    // older system): the overview names it as the teacher typed it, as
    // Latin-1 reads it, never by the way the program reached it.
    void theOverviewNamesAFolderInLatin1AsTyped()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(QDir().mkdir(folder) && keepFinishedRun(folder, PlayedExercise {}, u"Anna"_s));
        const QByteArray latin1 = QFile::encodeName(parent.path()) + "/Klasse 5\xE4";
        QCOMPARE(::rename(QFile::encodeName(folder).constData(), latin1.constData()), 0);
        // Back under a name the temporary folder can remove.
        auto renamed
            = qScopeGuard([&] { ::rename(latin1.constData(), QFile::encodeName(folder).constData()); });
        // Typed in the folder above it; only a shell's printf hands the
        // program bytes that are not UTF-8.
        const ToolOutput made = runWithoutDisplay(u"sh"_s,
            {u"-c"_s, u"cd \"$1\" && exec \"$0\" --auswertung \"$(printf 'Klasse 5\\344')\""_s,
                QStringLiteral(MELVARO_PROGRAM), parent.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        renamed.dismiss();
        QCOMPARE(::rename(latin1.constData(), QFile::encodeName(folder).constData()), 0);
        const ToolOutput text
            = runTool(u"pdftotext"_s, {QDir(folder).filePath(ClassOverview::FileName), u"-"_s});
        QVERIFY2(
            text.output.contains(u"Ordner: "_s + parent.path() + u"/Klasse 5ä\n"_s), qPrintable(text.output));
        QVERIFY2(!text.output.contains(u"/proc/"_s), qPrintable(text.output));
    }
};

MELVARO_GUILESS_TEST_MAIN(TestClassOutputs)
#include "tst_class_outputs.moc"
