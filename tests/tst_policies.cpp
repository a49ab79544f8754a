// SPDX-License-Identifier: GPL-3.0-or-later
// The administrator's policies over the settings files and the command
// line: on Linux a file under a root of the test's own, on Windows (under
// Wine) the real registry key HKLM\Software\Policies\Melvaro2.
#include "Suite.h"
#include "app/Options.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// An absolute folder on every system ("/srv/5a", "C:/srv/5a").
QString folder(const QString& path)
{
    // rootPath() ends in a slash itself, so callers give the path without a leading one:
    // folder(u"srv/5a"_s) becomes "/srv/5a" where the root is "/". A leading slash in the argument
    // would double it, and the comparisons with the expected text would no longer match.
    return QDir::rootPath() + path;
}

// Every level a setting comes from, laid out for one test and removed after
// it: the policy, the user's file and the machine's.
class Levels {
public:
    // Works out paths and creates neither folders nor files beneath them. Off Windows that is what
    // lets noPolicy() hold on a fresh object; the folders come into being when setPolicy, setFile
    // or setText first writes.
    Levels()
    {
#if defined(Q_OS_WIN)
        // Test mode (initTestCase) keeps the user's file out of the real
        // one; the machine's is %PROGRAMDATA%'s, in Wine's prefix.
        userFolder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Qt lists the writable location first, followed by the system-wide ones. The first entry
        // that differs from the user's folder is therefore taken as the machine's, and the search
        // stops there.
        for (const QString& candidate :
            QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
            if (candidate != userFolder) {
                machineFolder = candidate;
                break;
            }
        }
#else
        // Both folders lie inside the temporary one, so their removal needs no code in the
        // destructor: QTemporaryDir deletes them with everything in them when the member is
        // destroyed.
        userFolder = scratch.filePath(u"user"_s);
        machineFolder = scratch.filePath(u"machine"_s);
#endif
    }

    // Only the Windows places lie outside the temporary folder and have to be emptied by hand. As
    // this is a destructor, it also runs when a failed QCOMPARE returns early from a test, so the
    // next row's noPolicy() check does not stumble over an old policy.
    ~Levels()
    {
#if defined(Q_OS_WIN)
        // Removing a group name takes the whole key, with its subkeys and values, so settings of
        // every section go at once.
        machineKey().remove(u"Melvaro2"_s);
        for (const QString& file : {userFile(), machineFile()}) {
            QFile::remove(file);
            // rmdir removes a folder only when it is empty, so the file has to go first. A folder
            // that holds anything else stays as it is.
            QDir().rmdir(QFileInfo(file).path());
        }
#endif
    }

    // Where the program reads them: on Windows the system's own places,
    // the registry's key included; elsewhere the test's folders in the
    // system's order, with the policy file where the system keeps it
    // beneath a root of the test's own.
    System::SettingsLocations locations() const
    {
#if defined(Q_OS_WIN)
        return System::settingsLocations();
#else
        // Starts from what the system reports and then redirects the paths, so the fields not
        // assigned below keep the system's values.
        System::SettingsLocations locations = System::settingsLocations();
        // The order is the rank: the user's file comes before the machine's, as
        // theSettingsLieWhereTheReadmeSays expects of the real list. Swapping the two would turn
        // round every row in which both files give the same setting.
        locations.files = {userFile(), machineFile()};
        locations.usersFile = userFile();
        // The system's policy path is absolute, so it can be appended to the root as it stands:
        // "<scratch>/root" and "/etc/Melvaro2/richtlinien.conf" make the very file that
        // setPolicy() writes and policyFile() names. These three have to stay in step, or the
        // policy is written where nobody reads it.
        locations.policyFile = scratch.filePath(u"root"_s) + locations.policyFile;
        return locations;
#endif
    }

    // Used both for writing the file and for filling %user in the expected messages, so the path
    // in a message matches the one handed to the program through locations().
    QString userFile() const
    {
        return userFolder + u"/Melvaro2/Melvaro2.conf"_s;
    }
    QString machineFile() const
    {
        return machineFolder + u"/Melvaro2/Melvaro2.conf"_s;
    }

    // Writes the policy where locations() lets the program find it. Keys are the full setting
    // names, such as "results/folder"; QSettings takes the part before the slash as the section or
    // subkey.
    void setPolicy(const QVariantMap& values)
    {
        // An empty map means no policy at all, neither file nor key, which noPolicy() relies on. A
        // row that wants a policy with an empty value has to name the setting with an empty
        // string, as "an empty policy keeps results off" does.
        if (values.isEmpty())
            return;
#if defined(Q_OS_WIN)
        QSettings policies = machineKey();
        // Inside this group "lrs/endpoint" lands in the subkey Melvaro2\lrs, and the destructor
        // can remove everything by the one name Melvaro2.
        policies.beginGroup(u"Melvaro2"_s);
        write(policies, values);
#else
        QVERIFY(QDir(scratch.path()).mkpath(u"root/etc/Melvaro2"_s));
        QSettings policies(scratch.filePath(u"root/etc/Melvaro2/richtlinien.conf"_s), QSettings::IniFormat);
        write(policies, values);
#endif
    }

    // Lets QSettings write the file, in Qt's own form: a bool becomes true or false, and special
    // characters are quoted or escaped. Rows that depend on the exact bytes, such as a bare comma
    // or a key written twice, need setText() instead.
    void setFile(const QString& file, const QVariantMap& values)
    {
        if (values.isEmpty())
            return;
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QSettings settings(file, QSettings::IniFormat);
        write(settings, values);
    }

    // A file as an administrator writes it in an editor.
    void setText(const QString& file, const QByteArray& text)
    {
        // Empty text leaves the file absent instead of creating one without content, so a row with
        // an empty column exercises a level that does not exist.
        if (text.isEmpty())
            return;
        // Opening a QFile for writing creates the file but not the folders above it, and on a
        // fresh Levels the Melvaro2 folder is not there yet.
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        // write() returns the number of bytes taken or -1, so a short write fails here and not
        // later as a puzzling setting. The file is closed when the function returns, which puts
        // the bytes on disk before readOptions() looks for them.
        QCOMPARE(written.write(text), text.size());
    }

#if !defined(Q_OS_WIN)
    // Off Windows the policy can also be given as raw text through setText(), which needs this
    // path; the same path replaces %policy in the expected messages.
    QString policyFile() const
    {
        return scratch.filePath(u"root/etc/Melvaro2/richtlinien.conf"_s);
    }
#endif

    // No policy is there, nor was one made by reading it.
    bool noPolicy()
    {
#if defined(Q_OS_WIN)
        // Asks for the key itself and not for a value in it, so even an empty key made by opening
        // the policy for reading would count as one.
        return !machineKey().childGroups().contains(u"Melvaro2"_s);
#else
        // Looks for the root folder and not just the policy file: if reading had only created the
        // folders on the way to the file, that would be found as well.
        return !QFileInfo::exists(scratch.filePath(u"root"_s));
#endif
    }

private:
    static void write(QSettings& settings, const QVariantMap& values)
    {
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            settings.setValue(value.key(), value.value());
        // sync() brings the values to disk now, so that the program's own reader sees them, and it
        // also updates status(). Without it the check below would say nothing about whether the
        // writing worked.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }

#if defined(Q_OS_WIN)
    // Wine lets a process write HKEY_LOCAL_MACHINE, as an administrator may.
    static QSettings machineKey()
    {
        // A QSettings can be neither copied nor moved. Returning it works because the object is
        // built directly in the caller; putting it into a named variable first would not compile.
        return QSettings(u"HKEY_LOCAL_MACHINE\\Software\\Policies"_s, QSettings::NativeFormat);
    }
#endif

    QTemporaryDir scratch;
    // The configuration folder without the program's own part; userFile() and machineFile() append
    // "/Melvaro2/Melvaro2.conf" to it.
    QString userFolder;
    QString machineFolder;
};

// What readOptions gave, under the names of the settings.
QVariantMap chosen(const QStringList& arguments, const Levels& levels)
{
    // The program's name comes first, as in argv, so the row's own arguments begin at the second
    // place. No account lookup is passed here, unlike in the tests of accommodations.
    const Options options = readOptions(QStringList {u"Melvaro2"_s} + arguments, levels.locations());
    // A start that does not play gives a single entry, "mode", with the text of that mode. A row
    // that expects a filled setting then finds nothing under its name and fails, so a mistaken
    // command line cannot pass for a setting.
    if (options.mode != Options::Mode::Exercise)
        return {{u"mode"_s, options.text}};
    // The keys are the names used in the settings files, which lets a row's expected map be
    // compared entry by entry. A new setting has to be added here before a row can check it; until
    // then its value comes back empty.
    return {
        {u"results/folder"_s, options.destinations.folder},
        {u"lrs/endpoint"_s, options.destinations.store.endpoint},
        {u"lrs/username"_s, options.destinations.store.username},
        {u"lrs/password"_s, options.destinations.store.password},
        {u"lrs/allowInsecure"_s, options.destinations.store.allowInsecure},
        {u"uebung/datei"_s, options.exercise.file},
        {u"uebung/ordner"_s, options.exercise.folder},
        {u"results/nameBeforeRun"_s, options.nameBeforeRun},
        {u"uebung/vorlesen"_s, options.readAloud},
        {u"results/times"_s, options.destinations.answerTimes},
        {u"lrs/pseudonym"_s, options.destinations.store.pseudonym},
        {u"lrs/pseudonymSecret"_s, options.destinations.store.pseudonymSecret},
    };
}

}

// Data-driven tests: each function ending in _data lists rows, and the function of the same name
// runs once per row with a Levels of its own. Message lists are exact in both directions:
// ignoreMessage() fails a row whose message never comes, and failOnWarning() fails one that brings
// a message of the program's that no row announced.
class PoliciesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#if defined(Q_OS_WIN)
        // Has to happen before the first Levels is built, since its constructor asks
        // QStandardPaths for the folders and keeps the answer.
        QStandardPaths::setTestModeEnabled(true);
#endif
    }

    // A message no row expects fails the test.
    void init()
    {
        // Qt drops these patterns after every test function, so they are set again in init(),
        // which runs before each row. Messages registered with ignoreMessage() are taken out first
        // and do not count. The pattern asks for the program's prefix, so warnings from Qt itself
        // do not fail a row.
        QTest::failOnWarning(QRegularExpression(u"^Melvaro2: "_s));
    }

    // Each row fills the three levels and the arguments, then names the settings to check. Only
    // settings listed under expected are compared; what a row leaves out goes unchecked, while its
    // messages have to be complete.
    void aPolicyWinsOverEveryOtherLevel_data()
    {
        QTest::addColumn<QVariantMap>("policy");
        QTest::addColumn<QVariantMap>("user");
        QTest::addColumn<QVariantMap>("machine");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QVariantMap>("expected");
        // %user and %machine stand for the files' paths.
        QTest::addColumn<QStringList>("messages");

        // Two addresses, one for the school's store and one for the pupil's, so that the result
        // shows which level won.
        const QString store = u"https://lrs.schule.example/xAPI/"_s;
        const QString pupilsStore = u"https://lrs.schueler.example/xAPI/"_s;
        // Rows are built before any Levels exists, so the paths are not known yet. arg() fills %1
        // and %2 and leaves %user and %machine alone, as no digit follows their percent sign; the
        // test function puts in the real paths later.
        const QString locked
            = u"Melvaro2: %1 ist durch eine Richtlinie festgelegt; der Wert in „%2“ wird nicht "
              u"beachtet."_s;
        // For settings the policy itself does not name, but which belong to the store it fixes:
        // the value is dropped because of the endpoint, not because the setting is locked. Where
        // the policy does name the setting, a row expects the text above.
        const QString notForThePolicysStore
            = u"Melvaro2: %1 in „%user“ wird nicht beachtet, weil lrs/endpoint "
              u"durch eine Richtlinie festgelegt ist."_s;

        // The levels are merged setting by setting: the folder and the set come from the user's
        // file although the machine's gives both. One file hiding another is normal and brings no
        // message; only a policy that overrules something speaks.
        QTest::newRow("no policy: the user's file over the machine's")
            << QVariantMap()
            << QVariantMap {{u"results/folder"_s, folder(u"home/k/erg"_s)}, {u"lrs/endpoint"_s, store},
                   {u"lrs/username"_s, u"schule"_s}, {u"lrs/password"_s, u"geheim"_s},
                   {u"uebung/datei"_s, u"eigene.txt"_s}}
            << QVariantMap {{u"results/folder"_s, folder(u"srv/5a"_s)}, {u"uebung/datei"_s, u"klasse.txt"_s}}
            << QStringList()
            << QVariantMap {{u"results/folder"_s, folder(u"home/k/erg"_s)}, {u"lrs/endpoint"_s, store},
                   {u"lrs/username"_s, u"schule"_s}, {u"lrs/password"_s, u"geheim"_s},
                   {u"uebung/datei"_s, u"eigene.txt"_s}}
            << QStringList();
        // The username and password in the user's file go with the store named there. Once --lrs
        // points to another address both have to come back empty, or one store's key would be sent
        // to another.
        QTest::newRow("no policy: the command line over the files")
            << QVariantMap()
            << QVariantMap {{u"results/folder"_s, folder(u"home/k/erg"_s)}, {u"lrs/endpoint"_s, store},
                   {u"lrs/username"_s, u"schule"_s}, {u"lrs/password"_s, u"geheim"_s}}
            << QVariantMap()
            << QStringList {u"--results"_s, folder(u"media/stick"_s), u"--lrs"_s, pupilsStore}
            << QVariantMap {{u"results/folder"_s, folder(u"media/stick"_s)}, {u"lrs/endpoint"_s, pupilsStore},
                   {u"lrs/username"_s, QString()}, {u"lrs/password"_s, QString()},
                   {u"results/nameBeforeRun"_s, false}}
            << QStringList();
        // The two files disagree on purpose: with true over false, neither the machine's value nor
        // a mere default of false could pass as the right answer.
        QTest::newRow("the name before the run: the user's file over the machine's")
            << QVariantMap() << QVariantMap {{u"results/nameBeforeRun"_s, true}}
            << QVariantMap {{u"results/nameBeforeRun"_s, false}} << QStringList()
            << QVariantMap {{u"results/nameBeforeRun"_s, true}} << QStringList();
        // Group Policy writes the flag as a number.
        QTest::newRow("a policy keeps the name before the run off")
            << QVariantMap {{u"results/nameBeforeRun"_s, 0}}
            << QVariantMap {{u"results/nameBeforeRun"_s, true}} << QVariantMap() << QStringList()
            << QVariantMap {{u"results/nameBeforeRun"_s, false}}
            << QStringList {locked.arg(u"results/nameBeforeRun"_s, u"%user"_s)};
        // The files may say "an" and "aus"; the result is a bool, so "aus" is expected as false.
        QTest::newRow("reading aloud: the user's file over the machine's")
            << QVariantMap() << QVariantMap {{u"uebung/vorlesen"_s, u"aus"_s}}
            << QVariantMap {{u"uebung/vorlesen"_s, u"an"_s}} << QStringList()
            << QVariantMap {{u"uebung/vorlesen"_s, false}} << QStringList();
        // Here the file holds the word true, as QSettings writes a bool, and it has to mean the
        // same as "an".
        QTest::newRow("reading aloud on the machine, as Qt writes it")
            << QVariantMap() << QVariantMap() << QVariantMap {{u"uebung/vorlesen"_s, true}} << QStringList()
            << QVariantMap {{u"uebung/vorlesen"_s, true}} << QStringList();
        // The number 1 counts as on, and the user's "aus" contradicts it, so the overruled value
        // is named in a message.
        QTest::newRow("a policy turns reading aloud on, as Group Policy writes it")
            << QVariantMap {{u"uebung/vorlesen"_s, 1}} << QVariantMap {{u"uebung/vorlesen"_s, u"aus"_s}}
            << QVariantMap() << QStringList() << QVariantMap {{u"uebung/vorlesen"_s, true}}
            << QStringList {locked.arg(u"uebung/vorlesen"_s, u"%user"_s)};
        // The unusable "ja" still hides the machine's "an": the value is reported and dropped, and
        // reading aloud ends up off instead of falling back to the next file.
        QTest::newRow("reading aloud neither on nor off")
            << QVariantMap() << QVariantMap {{u"uebung/vorlesen"_s, u"ja"_s}}
            << QVariantMap {{u"uebung/vorlesen"_s, u"an"_s}} << QStringList()
            << QVariantMap {{u"uebung/vorlesen"_s, false}}
            << QStringList {
                   u"Melvaro2: uebung/vorlesen ist weder „an“ noch „aus“ und wird nicht beachtet."_s};
        // Four values lie beneath the policy but only three are reported: the machine's file names
        // diktat.txt, exactly as the policy does, and a value that agrees loses nothing.
        QTest::newRow("policy over the user's file and the machine's")
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)},
                   {u"uebung/datei"_s, u"diktat.txt"_s}}
            << QVariantMap {{u"results/folder"_s, folder(u"home/k/erg"_s)},
                   {u"uebung/datei"_s, u"eigene.txt"_s}}
            << QVariantMap {{u"results/folder"_s, folder(u"srv/5a"_s)}, {u"uebung/datei"_s, u"diktat.txt"_s}}
            << QStringList()
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)},
                   {u"uebung/datei"_s, u"diktat.txt"_s}}
            << QStringList {locked.arg(u"results/folder"_s, u"%user"_s),
                   locked.arg(u"results/folder"_s, u"%machine"_s), locked.arg(u"uebung/datei"_s, u"%user"_s)};
        // A set and a folder of sets are two answers to one question, so at most one of them comes
        // out filled. Giving --uebung also empties the folder that the user's file names.
        QTest::newRow("--uebung over the settings' set and folder")
            << QVariantMap()
            << QVariantMap {{u"uebung/datei"_s, u"eigene.txt"_s}, {u"uebung/ordner"_s, folder(u"srv/sets"_s)}}
            << QVariantMap() << QStringList {u"--uebung"_s, u"stick.txt"_s}
            << QVariantMap {{u"uebung/datei"_s, u"stick.txt"_s}, {u"uebung/ordner"_s, QString()}}
            << QStringList();
        // The folder stands in the higher-ranking user's file and the set in the machine's, yet
        // the set wins. The choice between set and folder is made over the merged settings, not
        // level by level.
        QTest::newRow("the settings' set over their folder")
            << QVariantMap() << QVariantMap {{u"uebung/ordner"_s, folder(u"srv/sets"_s)}}
            << QVariantMap {{u"uebung/datei"_s, u"klasse.txt"_s}} << QStringList()
            << QVariantMap {{u"uebung/datei"_s, u"klasse.txt"_s}, {u"uebung/ordner"_s, QString()}}
            << QStringList();
        // A policy that names only the folder still settles the whole choice: both --uebung and
        // the user's set give way, though on different keys. Only --uebung is reported; a message
        // about eigene.txt would fail the row.
        QTest::newRow("a policy's folder over --uebung and the user's set")
            << QVariantMap {{u"uebung/ordner"_s, folder(u"srv/sets"_s)}}
            << QVariantMap {{u"uebung/datei"_s, u"eigene.txt"_s}} << QVariantMap()
            << QStringList {u"--uebung"_s, u"stick.txt"_s}
            << QVariantMap {{u"uebung/datei"_s, QString()}, {u"uebung/ordner"_s, folder(u"srv/sets"_s)}}
            << QStringList {
                   u"Melvaro2: Die Übung ist durch eine Richtlinie festgelegt; --uebung wird nicht beachtet."_s};
        // The option and the policy name different folders, so the option is overruled and said to
        // be. The next row is its counterpart, where both mean the same place.
        QTest::newRow("policy over --results")
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)}} << QVariantMap()
            << QVariantMap() << QStringList {u"--results"_s, folder(u"media/stick"_s)}
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)}}
            << QStringList {
                   u"Melvaro2: results/folder ist durch eine Richtlinie festgelegt; --results wird nicht beachtet."_s};
        // "srv/abgabe/./5a/" and "srv/abgabe/5a" are written differently but are the same folder,
        // so nothing was overruled and no message may come. Comparing the plain text would report
        // a conflict here.
        QTest::newRow("--results naming the policy's folder")
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)}} << QVariantMap()
            << QVariantMap() << QStringList {u"--results"_s, folder(u"srv/abgabe/./5a/"_s)}
            << QVariantMap {{u"results/folder"_s, folder(u"srv/abgabe/5a"_s)}} << QStringList();
        // An empty value in the policy is a decision, not a gap. It has to stop the user's folder
        // from coming through, and the user's value is reported like any other that is overruled.
        QTest::newRow("an empty policy keeps results off")
            << QVariantMap {{u"results/folder"_s, QString()}}
            << QVariantMap {{u"results/folder"_s, folder(u"home/k/erg"_s)}} << QVariantMap() << QStringList()
            << QVariantMap {{u"results/folder"_s, QString()}}
            << QStringList {locked.arg(u"results/folder"_s, u"%user"_s)};
        // What the templates write for a disabled store address.
        QTest::newRow("an empty store policy sends nowhere, whatever --lrs and the user's file name")
            << QVariantMap {{u"lrs/endpoint"_s, QString()}}
            << QVariantMap {{u"lrs/endpoint"_s, pupilsStore}, {u"lrs/username"_s, u"ich"_s}} << QVariantMap()
            << QStringList {u"--lrs"_s, pupilsStore}
            << QVariantMap {{u"lrs/endpoint"_s, QString()}, {u"lrs/username"_s, QString()}}
            << QStringList {locked.arg(u"lrs/endpoint"_s, u"%user"_s),
                   u"Melvaro2: lrs/endpoint ist durch eine Richtlinie festgelegt; --lrs wird nicht beachtet."_s,
                   notForThePolicysStore.arg(u"lrs/username"_s)};
        // The policy's 0 and the user's true differ once both are read as switches, so the result
        // is off and the user's value is reported.
        QTest::newRow("answer times: kept unless switched off, a policy's switch winning")
            << QVariantMap {{u"results/times"_s, 0}} << QVariantMap {{u"results/times"_s, true}}
            << QVariantMap() << QStringList() << QVariantMap {{u"results/times"_s, false}}
            << QStringList {locked.arg(u"results/times"_s, u"%user"_s)};
        // With every level empty this row pins the defaults: answer times are kept and pseudonyms
        // are off.
        QTest::newRow("no setting keeps answer times")
            << QVariantMap() << QVariantMap() << QVariantMap() << QStringList()
            << QVariantMap {{u"results/times"_s, true}, {u"lrs/pseudonym"_s, false}} << QStringList();
        // The school's secret is the policy's store's: the user's file gives
        // none, the machine's may.
        QTest::newRow("pseudonyms for the policy's store, with the machine's secret")
            << QVariantMap {{u"lrs/endpoint"_s, store}, {u"lrs/pseudonym"_s, 1}}
            << QVariantMap {{u"lrs/pseudonymSecret"_s, u"meins"_s}, {u"lrs/pseudonym"_s, false}}
            << QVariantMap {{u"lrs/pseudonymSecret"_s, u"schulgeheimnis"_s}} << QStringList()
            << QVariantMap {{u"lrs/pseudonym"_s, true}, {u"lrs/pseudonymSecret"_s, u"schulgeheimnis"_s}}
            << QStringList {locked.arg(u"lrs/pseudonym"_s, u"%user"_s),
                   notForThePolicysStore.arg(u"lrs/pseudonymSecret"_s)};
        // Without a secret the switch is neither turned off nor treated as a mistake: it stays
        // true, the secret stays empty, and one warning tells what the statements will then
        // contain.
        QTest::newRow("pseudonyms without a secret")
            << QVariantMap() << QVariantMap {{u"lrs/endpoint"_s, store}, {u"lrs/pseudonym"_s, true}}
            << QVariantMap() << QStringList()
            << QVariantMap {{u"lrs/pseudonym"_s, true}, {u"lrs/pseudonymSecret"_s, QString()}}
            << QStringList {
                   u"Melvaro2: lrs/pseudonym ist an, aber ohne lrs/pseudonymSecret: die Aussagen nennen "
                   u"jeden Lauf nur mit seiner Kennung, ohne Namen."_s};
        // The rule that a set beats a folder holds within the policy too. Nothing is reported, as
        // no level overruled another.
        QTest::newRow("a policy's set over a policy's folder")
            << QVariantMap {{u"uebung/datei"_s, u"diktat.txt"_s}, {u"uebung/ordner"_s, folder(u"srv/sets"_s)}}
            << QVariantMap() << QVariantMap() << QStringList()
            << QVariantMap {{u"uebung/datei"_s, u"diktat.txt"_s}, {u"uebung/ordner"_s, QString()}}
            << QStringList();
        // Shows which message goes with which setting. The policy names endpoint and username, so
        // the user's values for them count as locked. It does not name password, so "meins" is
        // dropped for belonging to another store, and the result is empty, not the user's value.
        QTest::newRow("the policy's store over --lrs and the user's key")
            << QVariantMap {{u"lrs/endpoint"_s, store}, {u"lrs/username"_s, u"raum12"_s}}
            << QVariantMap {{u"lrs/endpoint"_s, pupilsStore}, {u"lrs/username"_s, u"ich"_s},
                   {u"lrs/password"_s, u"meins"_s}}
            << QVariantMap() << QStringList {u"--lrs"_s, pupilsStore}
            << QVariantMap {{u"lrs/endpoint"_s, store}, {u"lrs/username"_s, u"raum12"_s},
                   {u"lrs/password"_s, QString()}}
            << QStringList {locked.arg(u"lrs/endpoint"_s, u"%user"_s),
                   u"Melvaro2: lrs/endpoint ist durch eine Richtlinie festgelegt; --lrs wird nicht beachtet."_s,
                   locked.arg(u"lrs/username"_s, u"%user"_s), notForThePolicysStore.arg(u"lrs/password"_s)};
        // The same endpoint in the user's file does not make its key the
        // store's; the machine's file, which pupils cannot write, may give it.
        QTest::newRow("the policy's store with the machine's key, never the user's")
            << QVariantMap {{u"lrs/endpoint"_s, u"http://lrs.schule.example/xAPI/"_s}}
            << QVariantMap {{u"lrs/endpoint"_s, u"http://lrs.schule.example/xAPI/"_s},
                   {u"lrs/username"_s, u"ich"_s}, {u"lrs/password"_s, u"meins"_s},
                   {u"lrs/allowInsecure"_s, true}}
            << QVariantMap {{u"lrs/username"_s, u"raum12"_s}, {u"lrs/password"_s, u"geheim"_s}}
            << QStringList()
            << QVariantMap {{u"lrs/endpoint"_s, u"http://lrs.schule.example/xAPI/"_s},
                   {u"lrs/username"_s, u"raum12"_s}, {u"lrs/password"_s, u"geheim"_s},
                   {u"lrs/allowInsecure"_s, false}}
            << QStringList {notForThePolicysStore.arg(u"lrs/username"_s),
                   notForThePolicysStore.arg(u"lrs/password"_s),
                   notForThePolicysStore.arg(u"lrs/allowInsecure"_s)};
        // Group Policy writes a flag as a number; the same values in the
        // user's file are nothing to say, another in the machine's is.
        QTest::newRow("the policy's whole store, the user's file agreeing")
            << QVariantMap {{u"lrs/endpoint"_s, u"http://lrs.schule.example/xAPI/"_s},
                   {u"lrs/username"_s, u"raum12"_s}, {u"lrs/password"_s, u"geheim"_s},
                   {u"lrs/allowInsecure"_s, 1}}
            << QVariantMap {{u"lrs/username"_s, u"raum12"_s}, {u"lrs/allowInsecure"_s, u"true"_s}}
            << QVariantMap {{u"lrs/username"_s, u"alt"_s}} << QStringList()
            << QVariantMap {{u"lrs/endpoint"_s, u"http://lrs.schule.example/xAPI/"_s},
                   {u"lrs/username"_s, u"raum12"_s}, {u"lrs/password"_s, u"geheim"_s},
                   {u"lrs/allowInsecure"_s, true}}
            << QStringList {locked.arg(u"lrs/username"_s, u"%machine"_s)};
    }

    // Lays out the levels, announces the messages, reads the options once and compares. The
    // announcements have to come before the reading, as ignoreMessage() works only on what is said
    // afterwards.
    void aPolicyWinsOverEveryOtherLevel()
    {
        QFETCH(QVariantMap, policy);
        QFETCH(QVariantMap, user);
        QFETCH(QVariantMap, machine);
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, expected);
        QFETCH(QStringList, messages);
        Levels levels;
        // A policy left over from an earlier row, above all in the registry, would falsify
        // everything below, so its absence is checked before this row writes its own.
        QVERIFY(levels.noPolicy());
        levels.setPolicy(policy);
        levels.setFile(levels.userFile(), user);
        levels.setFile(levels.machineFile(), machine);
        // Each message is taken as a copy because the placeholders are replaced in place. The text
        // has to match the program's warning exactly, down to the path between the quotation
        // marks.
        for (QString message : messages) {
            message.replace(u"%user"_s, levels.userFile()).replace(u"%machine"_s, levels.machineFile());
            QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
        }
        const QVariantMap got = chosen(arguments, levels);
        // Both sides are compared as text, so a bool appears as "true" or "false" whatever type
        // the row used. That is why rows give expected switches as a bool and not as the 0 or 1 a
        // policy writes.
        for (auto value = expected.cbegin(); value != expected.cend(); ++value)
            QCOMPARE(got.value(value.key()).toString(), value.value().toString());
        // Checked again after the reading, because merely opening a settings store for reading
        // could create its key or folder. With a policy laid out by the row the question would
        // have no meaning.
        if (policy.isEmpty())
            QVERIFY2(levels.noPolicy(), "reading no policy made one");
    }

    // The command line is read once, with Qt's own options among the
    // program's; only a start that plays reads the settings (a key written
    // twice in the user's file would be said).
    void theCommandLineSaysWhatTheStartDoes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Options::Mode>("mode");
        // What the mode's text holds, or the folder results go to.
        QTest::addColumn<QString>("said");
        using Mode = Options::Mode;
        // The only row that expects the warning about the double key; the test function announces
        // it just for a playing start without arguments.
        QTest::newRow("nothing") << QStringList() << Mode::Exercise << folder(u"srv/5a"_s);
        // Qt's -platform takes a value and -reverse takes none. Both have to be recognised as
        // Qt's, or "offscreen" would be left over as a stray word and the start would become a
        // mistake.
        QTest::newRow("Qt's options among the program's") << QStringList {u"-platform"_s, u"offscreen"_s,
            u"-reverse"_s, u"--results"_s, folder(u"media/stick"_s)}
                                                          << Mode::Exercise << folder(u"media/stick"_s);
        // The text has to contain --pruefen, and it must not contain --platform: the test function
        // checks the latter for every row whose expected text does not begin with that word.
        QTest::newRow("the help without Qt's options")
            << QStringList {u"--help"_s} << Mode::Help << u"--pruefen"_s;
        QTest::newRow("the help with Qt's options")
            << QStringList {u"--help-all"_s} << Mode::Help << u"--platform <Plattform>"_s;
        QTest::newRow("the version") << QStringList {u"-v"_s} << Mode::Version << QString();
        QTest::newRow("the class's table")
            << QStringList {u"--auswertung"_s, u"5a"_s} << Mode::ClassTable << QString();
        // The value is joined with an equals sign here and follows as a separate argument in later
        // rows, so both spellings are covered.
        QTest::newRow("a set to check") << QStringList {u"--pruefen=a.txt"_s} << Mode::CheckSet << QString();
        QTest::newRow("the overview's window")
            << QStringList {u"--auswertung-fenster"_s} << Mode::ClassTableWindow << QString();
        QTest::newRow("a set's preview")
            << QStringList {u"--vorschau"_s, u"a.txt"_s, u"a.pdf"_s} << Mode::Preview << QString();
        QTest::newRow("a set's preview from the menu")
            << QStringList {u"--vorschau-fenster"_s, u"a.txt"_s} << Mode::PreviewWindow << QString();
        // Unlike --vorschau with its set and target, the window may be opened without naming a
        // set. The file then stays empty, which the test function checks by the number of
        // arguments.
        QTest::newRow("a set's preview from the menu, the set to choose")
            << QStringList {u"--vorschau-fenster"_s} << Mode::PreviewWindow << QString();
        // The first two words are taken as the set and its target; the third has no place and is
        // named in the message.
        QTest::newRow("a preview with two targets") << QStringList {u"--vorschau"_s, u"a.txt"_s, u"a.pdf"_s,
            u"b.pdf"_s} << Mode::Mistake << u"„b.pdf“"_s;
        // Two starts that exclude each other are a mistake, even though each would be valid alone.
        QTest::newRow("both previews") << QStringList {u"--vorschau"_s, u"a.txt"_s, u"--vorschau-fenster"_s}
                                       << Mode::Mistake << u"--vorschau-fenster"_s;
        QTest::newRow("an unknown option") << QStringList {u"--ergebnis"_s} << Mode::Mistake << u"ergebnis"_s;
        QTest::newRow("an option without its value")
            << QStringList {u"--results"_s} << Mode::Mistake << u"results"_s;
        // --results takes exactly one value, "a". The "b" after it belongs to nothing and is
        // reported, not ignored, so a folder name with an unquoted space is noticed.
        QTest::newRow("a word without its option")
            << QStringList {u"--results"_s, u"a"_s, u"b"_s} << Mode::Mistake << u"„b“"_s;
        QTest::newRow("--ziel alone")
            << QStringList {u"--ziel"_s, u"x"_s} << Mode::Mistake << u"--ziel gilt nur mit --auswertung."_s;
        // An option of one mode with another is said, with what that mode
        // takes, never left out; Qt's options go with every mode, the help
        // with anything.
        QTest::newRow("--probe with --auswertung")
            << QStringList {u"--auswertung"_s, u"5a"_s, u"--probe"_s} << Mode::Mistake
            << u"--probe gilt nicht mit --auswertung: zu --auswertung gehört nur --ziel."_s;
        // The message lists what the chosen mode does accept, so these rows also pin which options
        // belong to which mode: --konto, --name and --probe for --loeschen, and --tage and --probe
        // for --aufraeumen.
        QTest::newRow("--tage with --loeschen")
            << QStringList {u"--loeschen"_s, u"5a"_s, u"--konto"_s, u"anna"_s, u"--tage"_s, u"3"_s}
            << Mode::Mistake
            << u"--tage gilt nicht mit --loeschen: zu --loeschen gehören --konto, --name und --probe."_s;
        QTest::newRow("--konto with --aufraeumen") << QStringList {u"--aufraeumen"_s, u"5a"_s, u"--konto"_s,
            u"anna"_s} << Mode::Mistake << u"zu --aufraeumen gehören --tage und --probe."_s;
        // A mode without further options gets a sentence of its own, since there is no list to
        // name.
        QTest::newRow("--ziel with --pruefen") << QStringList {u"--pruefen"_s, u"a.txt"_s, u"--ziel"_s,
            u"x"_s} << Mode::Mistake << u"--pruefen nimmt keine weitere Option."_s;
        QTest::newRow("--results with --umwandeln")
            << QStringList {u"--umwandeln"_s, u"a.csv"_s, u"--results"_s, u"x"_s} << Mode::Mistake
            << u"--results gilt nicht mit --umwandeln: zu --umwandeln gehört nur --ersetzen."_s;
        QTest::newRow("--uebung with the overview's window")
            << QStringList {u"--auswertung-fenster"_s, u"--uebung"_s, u"a.txt"_s} << Mode::Mistake
            << u"--auswertung-fenster nimmt keine weitere Option."_s;
        // The message names --auswertung first although --pruefen came first on the command line,
        // so the order in the text does not follow the order of the arguments.
        QTest::newRow("two modes") << QStringList {u"--pruefen"_s, u"a.txt"_s, u"--auswertung"_s, u"5a"_s}
                                   << Mode::Mistake << u"--auswertung und --pruefen gehen nicht zusammen."_s;
        QTest::newRow("--probe alone") << QStringList {u"--probe"_s} << Mode::Mistake
                                       << u"--probe gilt nur mit --aufraeumen oder --loeschen."_s;
        QTest::newRow("--ersetzen alone") << QStringList {u"--ersetzen"_s} << Mode::Mistake
                                          << u"--ersetzen gilt nur mit --umwandeln oder --vorschau."_s;
        QTest::newRow("Qt's options with a mode") << QStringList {u"--auswertung"_s, u"5a"_s, u"-platform"_s,
            u"offscreen"_s} << Mode::ClassTable << QString();
        // The same arguments without --help are a mistake in the row "--probe with --auswertung".
        // Help is decided before the options are checked against the mode.
        QTest::newRow("the help with another mode's option") << QStringList {u"--auswertung"_s, u"5a"_s,
            u"--probe"_s, u"--help"_s} << Mode::Help << u"--probe"_s;
    }

    // Checks the mode first and then only the fields that mode fills, so a wrong mode shows up as
    // such and not as some empty field.
    void theCommandLineSaysWhatTheStartDoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Options::Mode, mode);
        QFETCH(QString, said);
        Levels levels;
        // Written as raw text because QSettings cannot write a key twice. Counting the lines gives
        // "[results]" as 1, "folder=/a" as 2 and the folder under srv as 3; the last one wins,
        // hence "Zeile 3" in the message.
        levels.setText(
            levels.userFile(), "[results]\nfolder=/a\nfolder=" + folder(u"srv/5a"_s).toUtf8() + "\n");
        // With --results given the doubled folder is not reported, and the other modes do not read
        // the file at all. Announcing the message there would fail those rows, because it never
        // comes.
        if (mode == Options::Mode::Exercise && arguments.isEmpty())
            QTest::ignoreMessage(QtWarningMsg,
                u"Melvaro2: results/folder steht in „%1“ mehr als einmal; es gilt der Wert aus Zeile 3."_s
                    .arg(levels.userFile())
                    .toUtf8()
                    .constData());
        const Options options = readOptions(QStringList {u"Melvaro2"_s} + arguments, levels.locations());
        QCOMPARE(options.mode, mode);
        // The column said has two meanings: for a playing start it is the exact folder for
        // results, for the others a piece that the mode's text has to contain.
        if (mode == Options::Mode::Exercise)
            QCOMPARE(options.destinations.folder, said);
        else
            QVERIFY2(options.text.contains(said), qPrintable(options.text));
        // Compares two yes-or-no answers, so it works both ways: the row for --help-all needs
        // --platform in the text, and every other row must not have it.
        QCOMPARE(options.text.contains(u"--platform"_s), said.startsWith(u"--platform"_s));
        if (mode == Options::Mode::ClassTable)
            QCOMPARE(options.classFolder, u"5a"_s);
        if (mode == Options::Mode::CheckSet)
            QCOMPARE(options.setFile, u"a.txt"_s);
        // More than one argument with the preview window means that a set was named after the
        // option; every row that names one uses a.txt.
        if (mode == Options::Mode::Preview || (mode == Options::Mode::PreviewWindow && arguments.size() > 1))
            QCOMPARE(options.previewFile, u"a.txt"_s);
        if (mode == Options::Mode::Preview)
            QCOMPARE(options.previewTarget, u"a.pdf"_s);
        if (mode == Options::Mode::PreviewWindow && arguments.size() == 1)
            QCOMPARE(options.previewFile, QString());
        // The user's file names a folder for results in every row, so an empty one here shows that
        // the settings had no effect on a start that does not play.
        if (mode != Options::Mode::Exercise)
            QCOMPARE(options.destinations.folder, QString());
    }

#if !defined(Q_OS_WIN)
    // The places an administrator is told of: the user's file, then each
    // of the machine's folders, and the policy file under /etc.
    void theSettingsLieWhereTheReadmeSays()
    {
        // Serves only to give paths of the test's own. The folders home and xdg are never created,
        // so the list has to name the places whether or not they exist.
        QTemporaryDir scratch;
        const QByteArray user = scratch.filePath(u"home"_s).toLocal8Bit();
        const QByteArray machine = scratch.filePath(u"xdg"_s).toLocal8Bit();
        qputenv("XDG_CONFIG_HOME", user);
        // The variable holds several folders separated by colons. The second entry, /etc/xdg,
        // makes sure that every one of them is used and not just the first.
        qputenv("XDG_CONFIG_DIRS", machine + ":/etc/xdg");
        // Environment variables hold for the whole process. The guard also runs when a QCOMPARE
        // below returns early, so later tests do not look for settings in this test's temporary
        // folder.
        const auto restore = qScopeGuard([] {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_CONFIG_DIRS");
        });
        const System::SettingsLocations locations = System::settingsLocations();
        const QString file = u"/Melvaro2/Melvaro2.conf"_s;
        // The whole list is compared, order included: the user's file leads and the machine's
        // follow in the order of XDG_CONFIG_DIRS. No further place may slip in between.
        QCOMPARE(locations.files,
            (QStringList {QString::fromLocal8Bit(user) + file, QString::fromLocal8Bit(machine) + file,
                u"/etc/xdg"_s + file}));
        QCOMPARE(locations.usersFile, QString::fromLocal8Bit(user) + file);
        QCOMPARE(locations.policyFile, u"/etc/Melvaro2/richtlinien.conf"_s);
        // The key belongs to the Windows registry; here the policy is a file and the key stays
        // empty.
        QCOMPARE(locations.policyKey, QString());
    }
#endif

    // What an administrator writes is what is used: a comma, a ; or a
    // backslash is part of a value, not a list, a remark or an escape.
    void aSettingIsReadAsItIsWritten_data()
    {
        // The three levels are given as bytes and not as maps, since the point is how a
        // handwritten line is read. QSettings would quote or escape these values itself when
        // writing them.
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QByteArray>("machine");
        QTest::addColumn<QVariantMap>("expected");
        QTest::addColumn<QStringList>("messages");
        // Bytes are needed to build the file's text, whereas folder() gives the same root as a
        // QString for the expected value.
        const QByteArray root = QDir::rootPath().toUtf8();
        // The blanks around the equals sign and at the end of the line fall away, while the comma
        // and the blank inside the name stay: " /srv/5a, 5b " would be read as "/srv/5a, 5b".
        QTest::newRow("a folder with a comma")
            << QByteArray() << QByteArray()
            << "[results]\nfolder = " + root + "srv/schule/abgabe/Klasse 5a, 5b \n"
            << QVariantMap {{u"results/folder"_s, folder(u"srv/schule/abgabe/Klasse 5a, 5b"_s)}}
            << QStringList();
        // A semicolon starts a remark at the beginning of a line but is an ordinary character
        // inside a value. The double blank and the comma at the end have to survive as well.
        QTest::newRow("commas, spaces and ; as written")
            << QByteArray() << QByteArray()
            << "; Ergebnisse\n[results]\nfolder=" + root + "srv/5a ,  5b;5c,\n"
            << QVariantMap {{u"results/folder"_s, folder(u"srv/5a ,  5b;5c,"_s)}} << QStringList();
        QTest::newRow("a set on a share, with backslashes")
            << QByteArray() << QByteArray("[uebung]\r\ndatei=\\\\server\\sets\\Diktat 1, 2.txt\r\n")
            << QByteArray() << QVariantMap {{u"uebung/datei"_s, u"\\\\server\\sets\\Diktat 1, 2.txt"_s}}
            << QStringList();
        // The first three bytes are the UTF-8 byte order mark, which must not hide the section
        // name behind it. The password is quoted: the outer quotation marks fall away and \"
        // inside them becomes a plain one, so the value is ge;heim, "1".
        QTest::newRow("the store's key and secret")
            << QByteArray()
            << QByteArray(
                   "\xEF\xBB\xBF[lrs]\nendpoint=https://lrs.schule.example/xAPI/\nusername=raum 12, Haus B\n"
                   "password=\"ge;heim, \\\"1\\\"\"\n")
            << QByteArray()
            << QVariantMap {{u"lrs/endpoint"_s, u"https://lrs.schule.example/xAPI/"_s},
                   {u"lrs/username"_s, u"raum 12, Haus B"_s}, {u"lrs/password"_s, u"ge;heim, \"1\""_s}}
            << QStringList();
        // Remarks count as lines: [lrs] is 1, username=alt is 2, the remark is 3 and username=neu
        // is 4. The later value wins, and the message names its line.
        QTest::newRow("a key written twice")
            << QByteArray()
            << QByteArray("[lrs]\nusername=alt\n# neu:\nusername=neu\nendpoint=https://lrs.schule.example/\n")
            << QByteArray() << QVariantMap {{u"lrs/username"_s, u"neu"_s}}
            << QStringList {
                   u"Melvaro2: lrs/username steht in „%user“ mehr als einmal; es gilt der Wert aus Zeile 4."_s};
#if !defined(Q_OS_WIN)
        // The registry holds no lists; the policy file is read as the others.
        QTest::newRow("a policy's set with a comma")
            << QByteArray("[uebung]\ndatei=/srv/sets/Diktat 1, 2.txt\n")
            << QByteArray("[uebung]\ndatei=eigene.txt\n") << QByteArray() << QVariantMap {{
                   u"uebung/datei"_s,
                   u"/srv/sets/Diktat 1, 2.txt"_s
               }}
            << QStringList {
                   u"Melvaro2: uebung/datei ist durch eine Richtlinie festgelegt; der Wert in „%user“ wird nicht beachtet."_s};
        // The policy and the machine's file hold the same folder with a comma. Both have to be
        // read the same way; if one became a list, they would seem to differ and a message would
        // fail the row.
        QTest::newRow("a policy's folder with a comma")
            << QByteArray("[results]\nfolder=/srv/abgabe/5a, 5b\n") << QByteArray()
            << QByteArray("[results]\nfolder=/srv/abgabe/5a, 5b\n") << QVariantMap {{
                   u"results/folder"_s,
                   u"/srv/abgabe/5a, 5b"_s
               }}
            << QStringList();
#endif
    }

    // Works like aPolicyWinsOverEveryOtherLevel, but lays the levels out with setText(). On
    // Windows no row fills the policy column, so there is nothing to write for it.
    void aSettingIsReadAsItIsWritten()
    {
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, machine);
        QFETCH(QVariantMap, expected);
        QFETCH(QStringList, messages);
        Levels levels;
#if !defined(Q_OS_WIN)
        levels.setText(levels.policyFile(), policy);
#endif
        levels.setText(levels.userFile(), user);
        levels.setText(levels.machineFile(), machine);
        for (QString message : messages) {
            message.replace(u"%user"_s, levels.userFile()).replace(u"%machine"_s, levels.machineFile());
            QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
        }
        // No arguments are passed, so what comes back stems from the files alone.
        const QVariantMap got = chosen({}, levels);
        for (auto value = expected.cbegin(); value != expected.cend(); ++value)
            QCOMPARE(got.value(value.key()).toString(), value.value().toString());
    }

    // --aufraeumen's period: --tage over the settings, a policy over both.
    void theRetentionPeriodComesFromTheLevels_data()
    {
        // There is no column for the machine's file; the rows weigh the policy, the user's file
        // and --tage against one another.
        QTest::addColumn<QVariantMap>("policy");
        QTest::addColumn<QVariantMap>("user");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("days"); // 0: a mistake
        QTest::addColumn<QStringList>("messages");
        const QString key = u"aufbewahrung/tage"_s;
        // The period is a number of days and comes from the file when the command line gives none.
        QTest::newRow("the settings' period")
            << QVariantMap() << QVariantMap {{key, 30}} << QStringList() << 30 << QStringList();
        QTest::newRow("--tage over the settings") << QVariantMap() << QVariantMap {{key, 30}}
                                                  << QStringList {u"--tage"_s, u"7"_s} << 7 << QStringList();
        // The policy's 365 beats both 7 and 30, but only --tage is reported here; a message about
        // the user's 30 would fail the row.
        QTest::newRow("the policy's over --tage and the settings")
            << QVariantMap {{key, 365}} << QVariantMap {{key, 30}} << QStringList {u"--tage"_s, u"7"_s} << 365
            << QStringList {
                   u"Melvaro2: aufbewahrung/tage ist durch eine Richtlinie festgelegt; --tage wird nicht beachtet."_s};
        // Text that is no number makes the whole start a mistake. It is not replaced by a default,
        // since the period decides what is removed.
        QTest::newRow("a period that is none")
            << QVariantMap() << QVariantMap {{key, u"ein Jahr"_s}} << QStringList() << 0 << QStringList();
        // Without any period the start is refused as well, so removing always rests on a number
        // that somebody gave.
        QTest::newRow("no period") << QVariantMap() << QVariantMap() << QStringList() << 0 << QStringList();
    }

    void theRetentionPeriodComesFromTheLevels()
    {
        QFETCH(QVariantMap, policy);
        QFETCH(QVariantMap, user);
        QFETCH(QStringList, arguments);
        QFETCH(int, days);
        QFETCH(QStringList, messages);
        Levels levels;
        levels.setPolicy(policy);
        levels.setFile(levels.userFile(), user);
        for (QString message : messages)
            QTest::ignoreMessage(
                QtWarningMsg, message.replace(u"%user"_s, levels.userFile()).toUtf8().constData());
        // The mode and its folder come first and the row's arguments after them, so --tage appears
        // as an option of --aufraeumen.
        const Options options = readOptions(
            QStringList {u"Melvaro2"_s, u"--aufraeumen"_s, u"/srv/5a"_s} + arguments, levels.locations());
        // Turns the row's number into the expected mode: 30 means Remove, 0 means Mistake. The
        // period and the folder are compared only in the first case.
        QCOMPARE(options.mode, days > 0 ? Options::Mode::Remove : Options::Mode::Mistake);
        if (days > 0) {
            QCOMPARE(options.removal.days, days);
            QCOMPARE(options.runsFolder, u"/srv/5a"_s);
        }
    }

#if defined(Q_OS_WIN)
    // The machine's policy gives what it names to the accounts it names;
    // the user policy a GPO gives (under HKEY_CURRENT_USER) is for its
    // user, naming nobody, and a settings file gives nothing.
    void accommodationsComeFromTheMachinesAndTheUsersPolicy()
    {
        // Takes care of the machine's key when the test ends; the user's key written below is
        // outside its reach and needs a guard of its own.
        Levels levels;
        levels.setPolicy({{u"nachteilsausgleich/konten"_s, u"lea, ben"_s},
            { u"nachteilsausgleich/zeitzuschlag"_s,
                u"1,5"_s }});
        QSettings user(u"HKEY_CURRENT_USER\\Software\\Policies"_s, QSettings::NativeFormat);
        // Declared after the settings object it refers to and therefore run before that object is
        // destroyed. It also runs when a comparison fails, so no user policy remains for later
        // tests.
        const auto removed = qScopeGuard([&] { user.remove(u"Melvaro2"_s); });
        // This section names neither accounts nor groups. In the user's policy it holds for
        // whoever is logged in, so all three logins below get Notenschutz.
        user.setValue(u"Melvaro2/nachteilsausgleich-lrs/note"_s, u"aus"_s);
        // Naming accounts still narrows a section in the user's policy: reading aloud is for ben,
        // and neither Lea nor carl may get it.
        user.setValue(u"Melvaro2/nachteilsausgleich-ben/konten"_s, u"ben"_s);
        user.setValue(u"Melvaro2/nachteilsausgleich-ben/vorlesen"_s, 1);
        user.sync();
        // Plays one login: the lookup passed to readOptions() returns that name with no groups, so
        // only account names can match.
        const auto given = [&](const QString& login) {
            return accommodationsText(readOptions({u"Melvaro2"_s}, levels.locations(), [&] {
                return System::Account {login, {}};
            }).accommodations);
        };
        // The policy writes "lea" and the login is "Lea", so upper and lower case must not matter.
        // The time allowance comes from the machine's policy and Notenschutz from the user's, and
        // the two add up.
        QCOMPARE(given(u"Lea"_s), u"Zeitzuschlag 1,5; Notenschutz"_s);
        QCOMPARE(given(u"ben"_s), u"Zeitzuschlag 1,5; Notenschutz; Vorlesen"_s);
        QCOMPARE(given(u"carl"_s), u"Notenschutz"_s);
    }
#endif

#if !defined(Q_OS_WIN)
    // Accommodations come from the policy alone, for the accounts and
    // groups it names; a pupil's own file and the command line give and
    // take none, and are said. A value the program cannot use is said
    // and ignored, whoever plays.
    void accommodationsComeFromThePolicyAlone_data()
    {
        // The policy and the user's file are raw bytes, as an administrator would type them. The
        // expected text is what accommodationsText() makes of the result; an empty one means no
        // accommodation.
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("groups"); // of the login "lea"
        QTest::addColumn<QString>("expected");
        // %policy and %user stand for the files' paths.
        QTest::addColumn<QStringList>("messages");
        // The account looked up is always lea, so a section applies when it names that login or
        // one of these groups.
        const QStringList groups {u"lea"_s, u"schueler"_s, u"lrs-5a"_s};
        // %1 takes the setting and %2 the reason, while %policy stays in the text for the test
        // function to replace, as no Levels exists yet when the rows are built.
        const QString ignored = u"Melvaro2: %1 in „%policy“ %2 und wird nicht beachtet."_s;
        const QString notANumber
            = u"ist keine Zahl von 1 bis 10 mit höchstens zwei Nachkommastellen (etwa 1,5)"_s;
        QTest::newRow("a group's time allowance and reading aloud")
            << QByteArray("[nachteilsausgleich]\ngruppen=lrs-5a\nzeitzuschlag=1,5\nvorlesen=true\n")
            << QByteArray() << QStringList() << groups << u"Zeitzuschlag 1,5; Vorlesen"_s << QStringList();
        // lrs-5b is not among the groups of lea, so nothing is given, and nothing is said either:
        // a section for others is no mistake.
        QTest::newRow("another group's")
            << QByteArray("[nachteilsausgleich]\ngruppen=lrs-5b\nzeitzuschlag=1.5\n") << QByteArray()
            << QStringList() << groups << QString() << QStringList();
        // The section's name is found in spite of its capitals, and the accounts may be separated
        // by commas or semicolons with blanks around them: "ben; lea ,carl" names three.
        QTest::newRow("an account's Notenschutz, among others, spaced and with ;")
            << QByteArray("[Nachteilsausgleich-Notenschutz]\nkonten = ben; lea ,carl\nnote=aus\n")
            << QByteArray() << QStringList() << groups << u"Notenschutz"_s << QStringList();
        // Both sections apply, one by account and one by group. Of 1.25 and 2 the larger allowance
        // counts, and one section that takes the grade away is enough, even though the other says
        // note=an.
        QTest::newRow("two sections together: the larger allowance, no grade")
            << QByteArray("[nachteilsausgleich]\nkonten=lea\nzeitzuschlag=1.25\nnote=an\n"
                          "[nachteilsausgleich-lrs]\ngruppen=lrs-5a\nzeitzuschlag=2\nnote=false\n")
            << QByteArray() << QStringList() << groups << u"Zeitzuschlag 2; Notenschutz"_s << QStringList();
        // The user's file asks for 3 and for no grade; the result remains the policy's 1,5. Each
        // section in the user's file is reported once by its name, not once for every key.
        QTest::newRow("the pupil's own file gives none and takes none")
            << QByteArray("[nachteilsausgleich]\nkonten=lea\nzeitzuschlag=1,5\n")
            << QByteArray(
                   "[nachteilsausgleich]\nkonten=lea\nzeitzuschlag=3\n[nachteilsausgleich-x]\nkonten=lea\n"
                   "note=aus\n")
            << QStringList() << groups << u"Zeitzuschlag 1,5"_s
            << QStringList {u"Melvaro2: [nachteilsausgleich] in „%user“ wird nicht beachtet: einen "
                            u"Nachteilsausgleich gibt nur eine Richtlinie."_s,
                   u"Melvaro2: [nachteilsausgleich-x] in „%user“ wird nicht beachtet: einen "
                   u"Nachteilsausgleich gibt nur eine Richtlinie."_s};
        // The 3 has to be taken as the value of --zeitzuschlag, or it would be a stray word. The
        // start still plays; the options are reported and have no effect.
        QTest::newRow("the command line gives none")
            << QByteArray() << QByteArray() << QStringList {u"--zeitzuschlag"_s, u"3"_s, u"--note=aus"_s}
            << groups << QString()
            << QStringList {
                   u"Melvaro2: --zeitzuschlag wird nicht beachtet: einen Nachteilsausgleich gibt nur eine Richtlinie."_s,
                   u"Melvaro2: --note wird nicht beachtet: einen Nachteilsausgleich gibt nur eine Richtlinie."_s};
        // A section without konten and gruppen gives nothing, not even to everybody. As that is
        // easily overlooked in a policy file, it is reported.
        QTest::newRow("a section for nobody")
            << QByteArray("[nachteilsausgleich-lrs]\nzeitzuschlag=2\n") << QByteArray() << QStringList()
            << groups << QString()
            << QStringList {
                   u"Melvaro2: [nachteilsausgleich-lrs] in „%policy“ nennt weder konten noch gruppen und gilt für niemanden."_s};
        // A section counts if it is called nachteilsausgleich or if something follows the hyphen.
        // An x without a hyphen, a hyphen with nothing after it, and a key of that name under
        // [results] are all passed over without a message.
        QTest::newRow("neither a section nor an accommodation: other names")
            << QByteArray("[nachteilsausgleichx]\nkonten=lea\nnote=aus\n[nachteilsausgleich-]\nkonten=lea\n"
                          "note=aus\n[results]\nnachteilsausgleich=an\n")
            << QByteArray() << QStringList() << groups << QString() << QStringList();
        // Each value that is no allowance, no switch or no key of ours.
        const struct {
            // The raw line for the policy file, which also serves as the row's name. The values
            // test the edges: 0,5 lies below 1, 10,01 just above 10, and 1,555 has three decimals.
            const char* line;
            // The setting's name without its section; the loop puts nachteilsausgleich/ before it
            // for the message.
            QString key;
            QString why;
        } hostile[] = {
            {"zeitzuschlag=0,5", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=10,01", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=1,555", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=-1,5", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=1e1", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=nan", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=1,5,5", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=99999999999999999999", u"zeitzuschlag"_s, notANumber},
            {"zeitzuschlag=\xd9\xa1,\xd9\xa5", u"zeitzuschlag"_s, notANumber}, // Arabic-Indic digits
            {"note=vielleicht", u"note"_s, u"ist weder „an“ noch „aus“"_s},
            {"vorlesen=2", u"vorlesen"_s, u"ist weder „an“ noch „aus“"_s},
            {"zeit=doppelt", u"zeit"_s, u"ist diesem Programm unbekannt"_s},
        };
        // The rest of the section holds.
        for (const auto& [line, key, why] : hostile) {
            // A bad vorlesen line cannot stand beside a good vorlesen, so these rows get note=aus
            // as the valid neighbour and expect Notenschutz. All the others get vorlesen=an and
            // expect Vorlesen. Either way the valid setting has to survive the bad one.
            const bool aloud = key == u"vorlesen"_s;
            QTest::newRow(line) << QByteArray(aloud ? "[nachteilsausgleich]\nkonten=lea\nnote=aus\n"
                                                    : "[nachteilsausgleich]\nkonten=lea\nvorlesen=an\n")
                    + line + "\n"
                                << QByteArray() << QStringList() << groups
                                << (aloud ? u"Notenschutz"_s : u"Vorlesen"_s)
                                << QStringList {ignored.arg(u"nachteilsausgleich/"_s + key, why)};
        }
    }

    // Runs each row as the same pupil, so the outcome depends only on the policy, the user's file
    // and the arguments.
    void accommodationsComeFromThePolicyAlone()
    {
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, user);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, groups);
        QFETCH(QString, expected);
        QFETCH(QStringList, messages);
        Levels levels;
        levels.setText(levels.policyFile(), policy);
        levels.setText(levels.userFile(), user);
        for (QString message : messages) {
            message.replace(u"%user"_s, levels.userFile()).replace(u"%policy"_s, levels.policyFile());
            QTest::ignoreMessage(QtWarningMsg, message.toUtf8().constData());
        }
        // Counts the lookups of the account. The comparison at the end expects one as soon as the
        // policy has a section of a valid name, even one that names nobody, and none for names
        // such as nachteilsausgleichx.
        int asked = 0;
        const Options options = readOptions(QStringList {u"Melvaro2"_s} + arguments, levels.locations(), [&] {
            ++asked;
            return System::Account {u"lea"_s, groups};
        });
        // Whatever is wrong with an accommodation, the exercise still starts: bad values,
        // forbidden options and sections for nobody are reported but never turn the start into a
        // mistake.
        QCOMPARE(options.mode, Options::Mode::Exercise);
        QCOMPARE(accommodationsText(options.accommodations), expected);
        // The account is looked up only where a policy gives accommodations.
        QCOMPARE(asked > 0,
            policy.contains("[nachteilsausgleich]") || policy.contains("[nachteilsausgleich-l")
                || policy.contains("[Nachteilsausgleich-"));
    }
#endif
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included below, after the class is complete.
MELVARO_GUILESS_TEST_MAIN(PoliciesTest)
#include "tst_policies.moc"
