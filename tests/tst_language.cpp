// SPDX-License-Identifier: GPL-3.0-or-later
// German where Qt and the system would speak English: the teacher's folder
// dialog, the help, the reasons of failed file calls, and the command-line
// modes' output with nothing of Qt's own in it.
#include "Helpers.h"
#include "platform/Desktop.h"
#include "platform/Disk.h"
#include "platform/Language.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

#if defined(MELVARO_PROGRAM)
struct Printed {
    int status = -1;
    QString out;
    QString errors;
};

// The program as a command over ssh starts it: no display and no session's
// runtime folder.
Printed runWithoutASession(const QStringList& arguments)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s,
             u"XDG_RUNTIME_DIR"_s, u"XDG_SESSION_TYPE"_s})
        environment.remove(name);
    // The machine's language is no help: a server's is often English.
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    environment.remove(u"LC_ALL"_s);
    environment.remove(u"LANGUAGE"_s);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(MELVARO_PROGRAM), arguments);
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit)
        return {};
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
        QString::fromUtf8(program.readAllStandardError())};
}
#endif

}

class LanguageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(Language::useGermanQt()); }
    void cleanup() { expectNothingLeftBehind(); }

    // The teacher's overview from the menu asks for the folder in Qt's own
    // dialog where the desktop has none of its own.
    void folderDialogInGerman()
    {
        QTemporaryDir start;
        QString lookIn;
        QStringList buttons;
        const BoxWatcher watcher(
            [&](QDialog& box) {
                if (const auto* label = box.findChild<QLabel*>(u"lookInLabel"_s))
                    lookIn = label->text();
                if (const auto* row = box.findChild<QDialogButtonBox*>()) {
                    for (const QAbstractButton* button : row->buttons())
                        buttons << button->text();
                }
            },
            Qt::Key_Escape);
        QCOMPARE(
            Desktop::chooseFolder(u"Ordner mit den Läufen der Klasse wählen"_s, start.path()), std::nullopt);
        QCOMPARE(lookIn, u"Suchen in:"_s);
        buttons.sort();
        QCOMPARE(buttons, (QStringList {u"&Auswählen"_s, u"Abbrechen"_s}));
    }

    // What the results' writing says when the disk refuses, for failures
    // the system words itself (in English on a server whose language is
    // English), made here for real.
    void fileReasonsInGerman()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QFile taken(dir.filePath(u"lauf.json"_s));
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QVERIFY(dir.mkpath(u"voll/x"_s));
        Disk disk;
        const auto created
            = [&](const QString& name) { return std::optional(disk.createNew(dir.filePath(name)).failure); };
        const struct {
            const char* failure;
            std::function<Disk::Failure()> make;
            QString linux;
            QString windows; // empty where Windows has no such failure
        } cases[] = {
            {"a name that is taken", [&] { return created(u"lauf.json"_s); },
                u"eine Datei dieses Namens gibt es schon"_s, u"eine Datei dieses Namens gibt es schon"_s},
            {"a folder that is gone", [&] { return created(u"weg/lauf.json"_s); },
                u"die Datei oder den Ordner gibt es nicht"_s, u"den Ordner gibt es nicht"_s},
            {"a file where a folder should be", [&] { return created(u"lauf.json/x.json"_s); },
                u"ein Teil des Pfads ist kein Ordner"_s, {}},
            {"a name too long", [&] { return created(QString(300, u'x')); }, u"der Name ist zu lang"_s, {}},
            {"a file put in place of a folder",
                [&] { return disk.replace(dir.filePath(u"lauf.json"_s), dir.filePath(u"voll"_s)); },
                u"das ist ein Ordner"_s, {}},
        };
        for (const auto& row : cases) {
#if defined(Q_OS_WIN)
            const QString& expected = row.windows;
#else
            const QString& expected = row.linux;
#endif
            if (expected.isEmpty())
                continue;
            QCOMPARE_EQ(row.make(), std::optional(expected));
        }
    }

    void unknownSystemReasonKeepsItsCode()
    {
        const QString said = Language::systemReason(987654);
        QVERIFY2(said.startsWith(u"Fehler 987654 des Systems ("_s), qPrintable(said));
    }

    void helpInGerman()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        const Printed help = runWithoutASession({u"--help"_s});
        QCOMPARE(help.status, 0);
        QCOMPARE(help.errors, QString());
        QVERIFY2(help.out.startsWith(u"Aufruf: "_s), qPrintable(help.out));
        for (const QString& line : {u"\nOptionen:\n"_s, u"Zeigt Hilfe zu den Kommandozeilenoptionen an."_s,
                 u"Zeigt Versionsinformation an."_s, u"--pruefen <Datei>"_s})
            QVERIFY2(help.out.contains(line), qPrintable(line + u" is not in:\n"_s + help.out));
        for (const QString& english : {u"Usage"_s, u"Options"_s, u"Displays"_s})
            QVERIFY2(!help.out.contains(english), qPrintable(english + u" is in:\n"_s + help.out));
        QVERIFY2(!help.out.contains(u"--platform"_s), qPrintable(help.out));
        // --help-all adds Qt's own options, also without a display.
        const Printed all = runWithoutASession({u"--help-all"_s});
        QCOMPARE(all.status, 0);
        QCOMPARE(all.errors, QString());
        QVERIFY2(all.out.startsWith(u"Aufruf: "_s), qPrintable(all.out));
        for (const QString& line : {u"--pruefen <Datei>"_s, u"--platform <Plattform>"_s, u"--reverse"_s})
            QVERIFY2(all.out.contains(line), qPrintable(line + u" is not in:\n"_s + all.out));
#endif
    }

    // Each mode as a teacher runs it over ssh: its own lines and nothing of
    // Qt's before or between them.
    void commandLineModesSayOnlyTheirOwn_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("errors");
        QTest::newRow("version") << QStringList {u"--version"_s} << 0 << u"Melvaro2 2.0\n"_s << QString();
        QTest::newRow("a mistake") << QStringList {u"--ergebnis"_s} << 2 << QString()
                                   << u"Unbekannte Option 'ergebnis'.\n"_s;
        QTest::newRow("a set") << QStringList {u"--pruefen"_s, u"SETS/gross-klein.txt"_s} << 0
                               << u"SETS/gross-klein.txt: in Ordnung\n"_s << QString();
        QTest::newRow("an empty folder") << QStringList {u"--auswertung"_s, u"FOLDER"_s} << 0
                                         << u"FOLDER/ergebnisse.csv: 0 Läufe"_s << QString();
        QTest::newRow("a run that is no JSON")
            << QStringList {u"--auswertung"_s, u"FOLDER"_s, u"lauf-0.json"_s} << 1
            << u"FOLDER/ergebnisse.csv"_s
            << u"FOLDER/lauf-0.json: kein JSON (Ungültiger Wert) – übersprungen\n"_s;
    }
    void commandLineModesSayOnlyTheirOwn()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, errors);
        QTemporaryDir folder;
        // A third argument is a file the folder holds.
        if (arguments.size() == 3) {
            QFile run(folder.filePath(arguments.takeLast()));
            QVERIFY(run.open(QIODevice::WriteOnly));
            run.write("Sitzplan");
        }
        const auto placed = [&](QString text) {
            return text.replace(u"SETS"_s, QStringLiteral(MELVARO_SOURCE_DIR "/uebungen"))
                .replace(u"FOLDER"_s, folder.path());
        };
        for (QString& argument : arguments)
            argument = placed(argument);
        const Printed printed = runWithoutASession(arguments);
        QCOMPARE(printed.errors, placed(errors));
        QVERIFY2(printed.out.startsWith(placed(out)), qPrintable(printed.out));
        QCOMPARE(printed.status, status);
#endif
    }
};

MELVARO_TEST_MAIN(LanguageTest)
#include "tst_language.moc"
