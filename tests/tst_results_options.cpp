// SPDX-License-Identifier: GPL-3.0-or-later
// Where results go and what the teacher asks over ssh: the command-line
// modes without a display, a folder named in Latin-1, the options from the
// command line, then the user's settings, then the machine's, a folder in
// the home made when missing.
#include "ResultsFolder.h"
#include "Road.h"
#include "app/Options.h"
#include "results/RunKeeper.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

// The options are checked from two sides: the built program is started as a process and judged by
// its exit status and printed text, and readOptions is called inside the test process on settings
// files and variables laid out for it. Functions ending in _data fill a table, and Qt Test calls
// the function of the same name once for each row, fetching columns by name. The environment
// belongs to the whole test process, so tests that change it put scope guards in place before
// their first check.
class ResultOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each row as well as after each plain test, and also when a check
    // has failed, since a failed check only returns from the test function.
    void cleanup() { expectNothingLeftBehind(); }

    // What a teacher or an administrator asks over ssh needs no display.
    void theCommandLineModesNeedNoDisplay_data()
    {
        // The values of a row must follow in the order and with the types of these columns. What
        // is in "said" need only occur somewhere in the output, so the rows quote just the telling
        // part.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("help") << QStringList {u"--help"_s} << 0 << u"--auswertung <Ordner>"_s;
        QTest::newRow("version") << QStringList {u"--version"_s} << 0 << u"Melvaro2 2.0"_s;
        QTest::newRow("a mistake") << QStringList {u"--ergebnis"_s} << 2 << u"Unbekannte Option 'ergebnis'"_s;
        QTest::newRow("no folder") << QStringList {u"--auswertung"_s, u"/nicht/da"_s} << 2
                                   << u"kein Ordner"_s;
        // Qt's own -platform would want a display these modes do not need.
        QTest::newRow("--pruefen with -platform") << QStringList {u"--pruefen"_s,
            QStringLiteral(MELVARO_TESTS_DIR "/../uebungen/gross-klein.txt"), u"-platform"_s, u"xcb"_s}
                                                  << 0 << u"gross-klein.txt: in Ordnung"_s;
        // Here -platform stands before the mode, in the row above after it. The status 2 comes
        // from the folder that does not exist, not from -platform: the message shows that the mode
        // was reached.
        QTest::newRow("--auswertung with -platform") << QStringList {u"-platform"_s, u"xcb"_s,
            u"--auswertung"_s, u"/nicht/da"_s} << 2 << u"kein Ordner"_s;
        // One stray word is told in the singular, and two, further down, in the plural with both
        // words listed.
        QTest::newRow("a stray word") << QStringList {u"5a"_s} << 2 << u"Unbekanntes Argument „5a“"_s;
        QTest::newRow("an option of another mode") << QStringList {u"--auswertung"_s, u"/nicht/da"_s,
            u"--probe"_s} << 2 << u"--probe gilt nicht mit --auswertung"_s;
        QTest::newRow("stray words beside a mode") << QStringList {u"--auswertung"_s, u"/srv/abgabe/Klasse"_s,
            u"5a"_s, u"5b"_s} << 2 << u"Unbekannte Argumente „5a“, „5b“"_s;
    }

    void theCommandLineModesNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        const ToolOutput answered = teachersSide(arguments);
        QCOMPARE(answered.exitCode, status);
        QVERIFY2(answered.output.contains(said), qPrintable(answered.output));
    }

    // A folder named in bytes that are not UTF-8 (Latin-1, from an older
    // system) is read and written, and shown as Latin-1 reads it.
    void aFolderNamedInLatin1IsRead()
    {
        // Declared ahead of the guard that renames the folder back, so it is destroyed after it
        // and removes the tree under the plain name.
        QTemporaryDir parent;
        // The run is written under a plain ASCII name and the folder renamed afterwards, because a
        // QString argument is encoded on its way to the writer and, in a UTF-8 locale, could not
        // yield a lone Latin-1 byte.
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder, u"Anna"_s}).exitCode == 0);
        const QByteArray latin1 = QFile::encodeName(parent.path()) + "/Klasse 5\xE4";
        // The C function takes the bytes as they are. If it fails, the test returns before the
        // guard exists, and nothing needs renaming back.
        QCOMPARE(::rename(QFile::encodeName(folder).constData(), latin1.constData()), 0);
        // Back under a name the temporary folder can remove.
        const auto rename
            = qScopeGuard([&] { ::rename(latin1.constData(), QFile::encodeName(folder).constData()); });
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY the program cannot lean on an X server that the tests happen to run
        // under.
        environment.remove(u"DISPLAY"_s);
        // The parent's path travels in a variable, so the script can quote it and no character in
        // it needs escaping.
        environment.insert(u"FOLDER"_s, parent.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        // Both spellings are tried, the folder as a word of its own and after an equals sign. The
        // shell takes the first argument after its script as $0, here the program, and exec puts
        // the program in the shell's place, so the exit code read below is the program's own.
        // Octal 344 is 0xE4, the byte used in the rename. The second round finds the first round's
        // tables in place and must still count one run.
        for (const QString& option : {u"--auswertung "_s, u"--auswertung="_s}) {
            // Only a shell's printf hands the program bytes that are not UTF-8.
            program.start(u"sh"_s,
                {u"-c"_s, u"exec \"$0\" %1\"$FOLDER/$(printf 'Klasse 5\\344')\""_s.arg(option),
                    QStringLiteral(MELVARO_PROGRAM)});
            QVERIFY(program.waitForFinished(120000));
            const QString output = QString::fromUtf8(program.readAll());
            QVERIFY2(program.exitCode() == 0, qPrintable(output));
            // The output is decoded as UTF-8, so the single byte E4 of the folder's name has to be
            // printed as a proper ä.
            QVERIFY2(output.contains(parent.path() + u"/Klasse 5ä/ergebnisse.csv: 1 Lauf mit Ergebnis"_s),
                qPrintable(output));
            QCOMPARE(::access((latin1 + "/ergebnisse.csv").constData(), R_OK), 0);
            // The path mixes encodings: the folder keeps its Latin-1 byte while the file name
            // inside is UTF-8, where C3 BC is ü. The literal is split because the b that follows
            // would otherwise be read as a further hex digit of the escape.
            QCOMPARE(::access((latin1
                                  + "/Klassen\xC3\xBC"
                                    "bersicht.pdf")
                                  .constData(),
                         R_OK),
                0);
        }
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine_data()
    {
        // An empty "user" or "machine" means that no settings file is written for that scope.
        // "made" is the expected makeFolder, true for folders inside the home.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("made");
        const QString home = QDir::homePath();
        // When USER is unset, the name of the home folder stands in for it in the expected path.
        const QString user = qEnvironmentVariable("USER", QDir(home).dirName());
        QTest::newRow("nothing set") << QStringList() << QString() << QString() << QString() << false;
        QTest::newRow("machine") << QStringList() << QString() << u"/srv/klasse"_s << u"/srv/klasse"_s
                                 << false;
        QTest::newRow("user over machine")
            << QStringList() << u"/home/k/erg"_s << u"/srv/klasse"_s << u"/home/k/erg"_s << false;
        QTest::newRow("command line over both")
            << QStringList {u"--results"_s, u"/media/stick"_s} << u"/home/k/erg"_s << u"/srv/klasse"_s
            << u"/media/stick"_s << false;
        // The flag depends on where the tests are run: true below the home, false from a place
        // such as /tmp.
        QTest::newRow("relative to where it starts")
            << QStringList {u"--results=ergebnisse"_s} << QString() << QString()
            << QDir::current().filePath(u"ergebnisse"_s)
            << QDir::current().absolutePath().startsWith(home + u'/');
        QTest::newRow("the user's home") << QStringList() << QString() << u"~/Melvaro-Ergebnisse"_s
                                         << home + u"/Melvaro-Ergebnisse"_s << true;
        QTest::newRow("$HOME") << QStringList() << u"$HOME/erg"_s << QString() << home + u"/erg"_s << true;
        QTest::newRow("the user's folder on a share")
            << QStringList() << QString() << u"/srv/abgabe/$USER"_s << u"/srv/abgabe/"_s + user << false;
        // Inside the home is by whole folders: /home/annabel is not /home/anna's.
        QTest::newRow("a neighbour's home that begins alike")
            << QStringList() << QString() << home + u"bel/erg"_s << home + u"bel/erg"_s << false;
        // The value goes into the file without quotes, where an INI reader such as QSettings takes
        // a comma for a list separator. The path must still come out whole, blank included.
        QTest::newRow("a comma in the folder")
            << QStringList() << QString() << u"/srv/schule/abgabe/Klasse 5a, 5b"_s
            << u"/srv/schule/abgabe/Klasse 5a, 5b"_s << false;
        // With the home /home/anna this is /home/fremd. It begins with the home only until the
        // dots are resolved, so the flag has to be judged on the cleaned path.
        QTest::newRow("a home reached from outside it") << QStringList() << QString() << u"~/../fremd"_s
                                                        << QDir::cleanPath(home + u"/../fremd"_s) << false;
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, machine);
        QFETCH(QString, folder);
        QFETCH(bool, made);
        QTemporaryDir settings;
        // Both variables must be set before readOptions is called, so that it finds the files
        // written here and not the settings of whoever runs the tests.
        qputenv("XDG_CONFIG_HOME", settings.filePath(u"user"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", settings.filePath(u"machine"_s).toLocal8Bit());
        const auto restore = qScopeGuard([] {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_CONFIG_DIRS");
        });
        const auto write = [&](const QString& scope, const QString& value) {
            if (value.isEmpty())
                return;
            QDir(settings.path()).mkpath(scope + u"/Melvaro2"_s);
            QFile file(settings.filePath(scope + u"/Melvaro2/Melvaro2.conf"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[results]\nfolder=" + value.toUtf8() + "\n");
        };
        write(u"user"_s, user);
        write(u"machine"_s, machine);
        // The program's own name goes first, as in argv.
        const Destinations destinations = readOptions(QStringList {u"Melvaro2"_s} + arguments).destinations;
        QCOMPARE(destinations.folder, folder);
        QCOMPARE(destinations.makeFolder, made);
        if (user.isEmpty() && machine.isEmpty()) // reading wrote nothing either
            QCOMPARE(QDir(settings.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A folder in the user's own home is made when missing, for the user
    // alone; a shared one that is missing is told (above).
    void aFolderInTheHomeIsMadeWhenMissing()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        // The tilde in the option is resolved against HOME, so it has to point at the temporary
        // folder before the options are read.
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("HOME", savedHome); });
        const Destinations destinations
            = readOptions({u"Melvaro2"_s, u"--results"_s, u"~/Schule/Ergebnisse"_s}).destinations;
        QVERIFY(destinations.makeFolder);
        // The session outlives the keeper's block below, because its id is needed afterwards to
        // find the record.
        Session session;
        {
            // One answer, without a name or an end, is enough for a record. The block ends the
            // keeper before the folder is looked at. Both Schule and Ergebnisse are missing when
            // it starts.
            RunKeeper results(destinations, session);
            session.recordAnswer(Stage::A, 1, u"das"_s, true);
        }
        QVERIFY(recordIn(home.filePath(u"Schule/Ergebnisse"_s), session.id));
        QCOMPARE(modeOf(home.filePath(u"Schule/Ergebnisse"_s)), 0700);
    }
};

MELVARO_TEST_MAIN(ResultOptionsTest)
#include "tst_results_options.moc"
