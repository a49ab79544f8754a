// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "Arguments.h"
#include "Options.h"
#include "Preview.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "exercises/WordList.h"
#include "platform/Desktop.h"
#include "platform/Disk.h"
#include "platform/Fonts.h"
#include "platform/Language.h"
#include "results/ClassTable.h"
#include "results/RecordStore.h"
#include "results/RunKeeper.h"
#include "results/WordKeeper.h"
#include "screens/Program.h"
#include "screens/SetChooser.h"
#include "teacher/Convert.h"
#include "teacher/Modes.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long the end of the program waits for the run's files and for
// statements on their way to a record store; statements not taken go at the
// next start, and files left unwritten are said.
constexpr std::chrono::milliseconds StatementsGrace(1500);

// Names the application just made and gives it Qt's German texts.
void nameTheProgram()
{
    // The user's data folder (the record store's outbox) is named after it.
    QCoreApplication::setApplicationName(QStringLiteral("Melvaro2"));
    QCoreApplication::setApplicationVersion(QStringLiteral(MELVARO_VERSION));
    Language::useGermanQt();
}

// The command line and, for an exercise, the settings, read once before a
// window could be opened. A plain start has no arguments and makes no
// application object for it.
struct Start {
    Arguments arguments;
    Options options;
};

Start readStart(int argc, char* argv[])
{
    if (argc < 2) {
        const QStringList program {QString::fromLocal8Bit(argv[0])};
        return {{.list = program, .shown = {}}, readOptions(program)};
    }
    // The help and the version name the program, in German.
    QCoreApplication application(argc, argv);
    nameTheProgram();
    Arguments arguments = readArguments(argc, argv);
    Options options = readOptions(arguments.list);
    return {std::move(arguments), std::move(options)};
}

// The modes without a display run on the offscreen platform, which needs
// none. A preview's pages are drawn on a screen of 1024 x 768, as a
// pupil's display is, whatever display the teacher has.
class Offscreen {
public:
    explicit Offscreen(bool pupilsScreen)
    {
        QByteArray platform = "offscreen";
        // The platform's options are split at colons, as a drive letter
        // has one: on Windows the preview sizes its desk instead.
#if !defined(Q_OS_WIN)
        if (pupilsScreen && screens.emplace().isValid()) {
            QFile file(screens->filePath(u"bildschirm.json"_s));
            if (file.open(QIODevice::WriteOnly)
                && file.write(
                       R"({"screens": [{"name": "Vorschau", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                       R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                    > 0)
                platform += ":configfile=" + QFile::encodeName(file.fileName());
        }
#else
        // Windows always has a display; only a preview must not show on it.
        if (!pupilsScreen)
            return;
#endif
        qputenv("QT_QPA_PLATFORM", platform);
#if !defined(Q_OS_WIN)
        // Qt's start looks for a sandbox's mark in the session's runtime
        // folder. A command over ssh or su often has none; Qt would then make
        // one under /tmp for good and say so on standard error, before the
        // command's own lines. An empty private one serves for the command's
        // length and goes with it.
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtime.emplace();
            if (runtime->isValid())
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
        }
#endif
    }

private:
    std::optional<QTemporaryDir> screens;
    std::optional<QTemporaryDir> runtime;
};

// A set's preview: every page drawn by the screens, so with Qt Widgets.
int previewWithoutDisplay(char* argv[], const Start& start)
{
    Fonts::useOwnConfiguration();
    Offscreen offscreen(true);
    int ownArguments = 1;
    QApplication application(ownArguments, argv);
    nameTheProgram();
    const Options& options = start.options;
    QString said;
    QString skipped;
    int status = 0;
    {
        QTextStream saidStream(&said);
        QTextStream skippedStream(&skipped);
        status = Preview::write(options.previewFile, start.arguments.shownIn(options.previewFile),
            options.previewTarget, options.previewReplace, saidStream, skippedStream);
    }
    QTextStream(stderr) << start.arguments.shownIn(skipped);
    QTextStream(stdout) << start.arguments.shownIn(said);
    return status;
}

// The modes that need no display (help, version, the teacher's table) and
// mistakes on the command line are answered here, before a window could be
// opened, so that they work over ssh on a server.
std::optional<int> answerWithoutDisplay(char* argv[], const Start& start)
{
    const Options& options = start.options;
    QTextStream out(stdout);
    QTextStream errors(stderr);
    switch (options.mode) {
    case Options::Mode::Exercise:
    case Options::Mode::ClassTableWindow:
    case Options::Mode::PreviewWindow:
        return std::nullopt;
    case Options::Mode::Preview:
        return previewWithoutDisplay(argv, start);
    case Options::Mode::Help:
    case Options::Mode::Version:
        out << options.text;
        return 0;
    // As a mode's status for nothing done: no file read or written.
    case Options::Mode::Mistake:
        errors << options.text << u'\n';
        return 2;
    case Options::Mode::ClassTable:
    case Options::Mode::CheckSet:
    case Options::Mode::Convert:
    case Options::Mode::Remove:
        break;
    }
    // The overview is drawn with fonts and a set's texts are measured in
    // them, which wants a GUI application; the offscreen platform needs no
    // display.
    Fonts::useOwnConfiguration();
    Offscreen offscreen(false);
    // Without the command line, which has been read: Qt's own -platform
    // would open a display these modes do not need, or abort without one.
    int ownArguments = 1;
    QGuiApplication application(ownArguments, argv);
    nameTheProgram();
    const Arguments& arguments = start.arguments;
    if (options.mode == Options::Mode::CheckSet)
        return TeacherModes::checkSet(options.setFile, arguments.shownIn(options.setFile), out);
    if (options.mode == Options::Mode::Convert) {
        QString said;
        QString skipped;
        int status = 0;
        {
            QTextStream saidStream(&said);
            QTextStream skippedStream(&skipped);
            status = Convert::convertFile(options.convertFile, options.convertTarget, options.convertReplace,
                saidStream, skippedStream);
        }
        errors << arguments.shownIn(skipped);
        out << arguments.shownIn(said);
        return status;
    }
    // What it says names a folder in bytes that are not UTF-8 as it reads,
    // not by the way to it.
    QString said;
    QString skipped;
    int status = 0;
    {
        QTextStream saidStream(&said);
        QTextStream skippedStream(&skipped);
        // The overview, too, names the folder as the teacher typed it.
        const QString shown = arguments.shownIn(options.classFolder);
        if (options.mode == Options::Mode::Remove)
            // The statements waiting in this account's own outbox go with
            // their runs; another account's are its own to reach.
            status = Retention::remove(options.runsFolder, options.removal, QDate::currentDate(), saidStream,
                skippedStream, {RecordStore::outbox().path(), RecordStore::rejected().path()});
        else
            status = TeacherModes::classTables(options.classFolder,
                shown == options.classFolder ? QString()
                                             : QDir::cleanPath(QDir::current().absoluteFilePath(shown)),
                options.tablesFolder, saidStream, skippedStream);
    }
    errors << arguments.shownIn(skipped);
    out << arguments.shownIn(said);
    return status;
}

// The teacher's overview from the menu: a folder chosen in Qt's dialog, the
// table and the overview written there (or in the documents folder where
// that cannot be written), and the overview opened in the system's viewer.
int classOverviewWindow()
{
    const QString title = u"Melvaro 2 – Auswertung"_s;
    const std::optional<QString> folder
        = Desktop::chooseFolder(u"Ordner mit den Läufen der Klasse wählen"_s, Desktop::documentsFolder());
    if (!folder)
        return 0;
    QString into = *folder;
    if (!QFileInfo(into).isWritable())
        into = Desktop::documentsFolder();
    QString skipped;
    QTextStream errors(&skipped);
    Disk disk;
    ClassTable::Made made;
    Desktop::waitFor(u"Die Läufe werden gelesen …"_s, [&] {
        made = ClassTable::writeTablesAndOverview(*folder, into, disk, errors, BuiltIn::questionText);
    });
    errors.flush();
    if (made.overview.isEmpty()) {
        // Tables may stand although a pupil took the overview's name.
        const QString what = made.status == 2
            ? u"Die Auswertung ist nicht gelungen."_s
            : u"Die Klassenübersicht kann nicht geschrieben werden; die Tabellen stehen in\n%1"_s.arg(
                QDir::toNativeSeparators(into));
        Desktop::notice(title, what + u"\n\n"_s + skipped, true);
        return made.status;
    }
    QString said
        = u"Die Klassenübersicht und die Tabelle stehen in\n%1"_s.arg(QDir::toNativeSeparators(into));
    if (into != *folder)
        said += u"\n\n(In den gewählten Ordner darf nicht geschrieben werden.)"_s;
    if (!skipped.isEmpty())
        said += (made.unwritten > 0 ? u"\n\nÜbersprungen oder nicht geschrieben:\n"_s
                                    : u"\n\nÜbersprungen:\n"_s)
            + skipped;
    Desktop::openWithViewer(made.overview);
    Desktop::notice(title, said, false);
    return made.status;
}

// A set with faults is never played: the box names the file and its first
// faults, and the program ends.
QString refusal(const QString& file, const std::vector<SetError>& errors)
{
    constexpr std::size_t Shown = 5;
    QString text = u"Die Übung „%1“ hat Fehler und kann nicht gespielt werden:\n"_s.arg(
        QDir::toNativeSeparators(file));
    for (std::size_t i = 0; i < std::min(Shown, errors.size()); ++i)
        text += u'\n' + errors[i].text();
    if (errors.size() > Shown)
        text += u"\n… und %1 weitere"_s.arg(errors.size() - Shown);
    return text + u"\n\nAlle Fehler nennt: Melvaro2 --pruefen \"%1\""_s.arg(QDir::toNativeSeparators(file));
}

// The sets of a folder that the checker accepts, in the order of their
// file names; the others, unreadable ones too, are named on standard error
// with their first fault.
std::vector<ExerciseSet> setsIn(const QString& folder)
{
    std::vector<ExerciseSet> sets;
    QTextStream errors(stderr);
    const QFileInfoList files
        = QDir(folder).entryInfoList({u"*.txt"_s, u"*.TXT"_s}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (sets.size() == SetChooser::MostSets) {
            errors << QDir::toNativeSeparators(folder)
                   << u": mehr als %1 Übungen ohne Fehler; die übrigen werden nicht angeboten\n"_s.arg(
                          SetChooser::MostSets);
            break;
        }
        SetFormat::Read read = checkSetFile(file.filePath());
        if (read.errors.empty())
            sets.push_back(std::move(read.set));
        else
            errors << QDir::toNativeSeparators(file.filePath()) << u": "_s << read.errors.front().text()
                   << u" – nicht angeboten\n"_s;
    }
    return sets;
}

// The class's learning words join the pupil's box once; a list with faults
// is named on standard error for the teacher, and not joined.
void joinClassList(WordKeeper& words, const QString& list)
{
    if (list.isEmpty())
        return;
    const WordList::Read read = WordList::readFile(list);
    if (!read.errors.empty()) {
        QTextStream(stderr) << QDir::toNativeSeparators(list) << u": "_s << read.errors.front().text()
                            << u" – die Lernwörter werden nicht übernommen (Melvaro2 --pruefen \"%1\")\n"_s
                                   .arg(QDir::toNativeSeparators(list));
        return;
    }
    QStringList joining;
    for (const WordList::Word& word : read.words)
        joining << word.word;
    words.joinList(joining);
    if (read.byKind)
        words.practiseByKind();
}

// What the start plays: the built-in exercise, a set, or a choice among
// sets. Nothing when the set or the folder cannot be played: the box has
// said why.
std::optional<Offer> chooseExercise(const ExerciseChoice& choice)
{
    const QString title = u"Melvaro 2"_s;
    Offer offer;
    if (!choice.file.isEmpty()) {
        SetFormat::Read read = checkSetFile(choice.file);
        if (!read.errors.empty()) {
            Desktop::notice(title, refusal(choice.file, read.errors), true);
            return std::nullopt;
        }
        offer.set = std::move(read.set);
    } else if (!choice.folder.isEmpty()) {
        std::vector<ExerciseSet> sets = setsIn(choice.folder);
        if (sets.empty()) {
            Desktop::notice(title,
                u"Im Übungsordner „%1“ steht keine Übung ohne Fehler."_s.arg(
                    QDir::toNativeSeparators(choice.folder)),
                true);
            return std::nullopt;
        }
        offer.choice = std::move(sets);
    }
    return offer;
}

}

int runProgram(int argc, char* argv[], const std::function<void()>& applicationReady,
    const std::function<void(Program&)>& programReady)
{
    const Start start = readStart(argc, argv);
    if (const std::optional<int> status = answerWithoutDisplay(argv, start))
        return *status;
    const Options& options = start.options;
    Fonts::useOwnConfiguration(); // before Qt looks up any font
    QApplication application(argc, argv);
    nameTheProgram();
    if (options.mode == Options::Mode::ClassTableWindow)
        return classOverviewWindow();
    if (options.mode == Options::Mode::PreviewWindow)
        return Preview::window(options.previewFile);
    if (applicationReady)
        applicationReady();
    std::optional<Offer> offer = chooseExercise(options.exercise);
    if (!offer)
        return 1;
    // The pupil's box is read before the window, as the settings are: the
    // title knows at once whether to offer the due words.
    if (!options.words.folder.isEmpty()) {
        offer->words = std::make_shared<WordKeeper>(
            options.words, WordKeeper::readFolder(options.words.folder), Services::withoutDesk());
        joinClassList(*offer->words, options.words.list);
    }
    offer->readAloud = options.readsPagesAloud();
    // A hook that needs the screens gets them all before the desk shows.
    Program program(
        Services::system(), programReady ? Building::allFirst : Building::titleFirst, std::move(*offer));
    if (options.nameBeforeRun)
        program.askNameBeforeRun();
    program.session.accommodate(options.accommodations);
    if (RunKeeper::wanted(options.destinations))
        program.keepResults(options.destinations);
    // The run's end for its results first, then the event loop's. exit(),
    // not quit(): quit() asks every window to close first, and the desk
    // answers a close request by closing only its active screen.
    program.desk.OnEnd = [&program, endRun = program.desk.OnEnd] {
        endRun();
        program.finishPractices(StatementsGrace);
        if (program.keeper)
            program.keeper->finish(StatementsGrace);
        if (program.words)
            program.words->finish(StatementsGrace);
        QCoreApplication::exit(0);
    };
    if (programReady)
        programReady(program);
    program.start();
    // A damaged box is told once the title is there.
    if (program.words && !program.words->startText().isEmpty())
        QTimer::singleShot(
            0, &program.desk, [&program] { program.desk.ShowError(program.words->startText()); });
    return QApplication::exec();
}
