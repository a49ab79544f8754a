// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassTable.h"

#include "Counts.h"
#include "RunFiles.h"
#include "RunJson.h"
#include "Table.h"
#include "WordKeeper.h"
#include "platform/Disk.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace ClassTable {

namespace {

// A run's record is a few dozen kilobytes; a file much larger is no run.
constexpr qint64 LargestRecord = 4 * 1024 * 1024;
// Read from a share that stalls, a record this long is given up.
constexpr std::chrono::seconds LongestRead {10};
// Pupils' homes collected into a folder are a few levels deep.
constexpr int DeepestFolder = 64;

// Why a name that is not a regular file is no run.
QString kindReason(System::FileKind kind)
{
    struct Reason {
        System::FileKind kind;
        const char16_t* text;
    };
    static constexpr Reason Reasons[] {
        {System::FileKind::Link, u"eine Verknüpfung, der nicht gefolgt wird"},
        {System::FileKind::Pipe, u"eine benannte Pipe, keine Datei"},
        {System::FileKind::Socket, u"ein Socket, keine Datei"},
        {System::FileKind::Device, u"ein Gerät, keine Datei"},
        {System::FileKind::Folder, u"ein Ordner, keine Datei"},
        {System::FileKind::Missing, u"nicht mehr vorhanden"},
    };
    for (const Reason& reason : Reasons) {
        if (reason.kind == kind)
            return QString::fromUtf16(reason.text);
    }
    return u"keine gewöhnliche Datei"_s;
}

bool isRecordName(const QString& name)
{
    return name.startsWith(u"lauf-"_s) && name.endsWith(u".json"_s);
}

bool isWanted(const QString& name)
{
    return isRecordName(name) || WordKeeper::isJournalName(name);
}

// The words the most boxes hold, shown in the overview and its table.
constexpr std::size_t MostFrequentWords = 30;

// How far a copy of a run got: a later copy of the same run holds more.
auto progressOf(const RunRecord& run)
{
    return std::tuple(
        run.ended, run.figures.has_value(), run.verdicts.size(), run.answers.size() + run.practised.size());
}

// The name of a set's table, with as many digits of its id as keep it apart
// from another set's.
QString tableName(const PlayedExercise& set, bool finished, qsizetype digits)
{
    const QString id = set.id.left(digits);
    // Both tables of a set carry its title alike: as much of it as the
    // longer name leaves room for.
    const qsizetype room
        = Disk::longestWrittenName() - Disk::nameLength(u"ergebnisse-unvollständig  "_s + id + u".csv"_s);
    const QString title = RunFiles::fileNamePart(set.title, room);
    return (finished ? u"ergebnisse "_s : u"ergebnisse-unvollständig "_s)
        + (title.isEmpty() ? QString() : title + u' ') + id + u".csv"_s;
}

// Whether two question texts say the same: a question's text may be
// spaced otherwise by another version of the program.
bool sameText(const QString& a, const QString& b)
{
    const auto unspaced = [](QString text) { return text.remove(QRegularExpression(u"\\s"_s)); };
    return a == b || unspaced(a) == unspaced(b);
}

// Whether two records describe the same set: a record made by hand may give
// a known id other questions.
bool sameSet(const PlayedExercise& a, const PlayedExercise& b)
{
    const auto sameRules = [&] {
        return std::ranges::equal(a.rules.stages, b.rules.stages, [](const StageRule& x, const StageRule& y) {
            return x.questions == y.questions && x.passMark == y.passMark;
        });
    };
    return a.title == b.title && a.rules.gradeDivisor == b.rules.gradeDivisor && sameRules()
        && std::ranges::equal(a.questions, b.questions,
            [](const QStringList& x, const QStringList& y) { return std::ranges::equal(x, y, sameText); });
}

struct Found {
    decltype(progressOf(RunRecord {})) progress;
    QString exercise; // the set's id; empty for the built-in exercise
    QDateTime begun;
    QByteArray row;
    ClassOverview::RunSummary summary;
    Accommodations given = {};
};

class Collection {
public:
    Collection(QTextStream& errors, Disk& disk, const QuestionTexts& texts)
        : errors(errors)
        , disk(disk)
        , texts(texts)
    {
    }

    // Every folder is read through what was opened, its sub-folders
    // opened relative to it: a folder renamed or swapped for a link since
    // the listing leads no read out of the folder named.
    void walk(const System::Folder& folder, int depth = 0)
    {
        // Every kind of a run's name, so that one on a link, a pipe or a
        // device is named; links are not followed (a link to a folder
        // above would never end).
        const std::optional<std::vector<System::FolderEntry>> entries = folder.entries(isWanted);
        if (!entries) {
            skip(folder.path(), unreadable());
            return;
        }
        for (const System::FolderEntry& entry : *entries) {
            if (entry.kind == System::FileKind::Folder)
                walkInto(folder, entry, depth + 1);
            else if (WordKeeper::isJournalName(entry.name))
                readJournal(folder, entry);
            else
                readRecord(folder, entry);
        }
    }

    std::map<QUuid, Found> runs;
    // The practices of the pupils' own words, by id, each by its furthest
    // copy, with the folder it lies in.
    struct Practice {
        decltype(progressOf(RunRecord {})) progress;
        QString folder;
        RunRecord record;
    };
    std::map<QUuid, Practice> practices;
    // The journals of the pupils' boxes of words, by the folder they lie in.
    std::map<QString, std::vector<BoxEvent>> boxes;
    // Each set as the first of its runs read describes it, by id.
    std::map<QString, PlayedExercise> sets;
    int read = 0; // run files read, copies included
    int skipped = 0;

private:
    static QString unreadable() { return u"der Ordner kann nicht gelesen werden"_s; }

    // A folder found in the listing, opened as what was listed: a link or
    // another folder put under its name since is not followed.
    void walkInto(const System::Folder& parent, const System::FolderEntry& entry, int depth)
    {
        const QString path = parent.pathOf(entry);
        // Each level holds a folder open; a pupil may nest folders without end.
        if (depth > DeepestFolder) {
            skip(path, u"zu tief verschachtelt (mehr als %1 Ordner ineinander)"_s.arg(DeepestFolder));
            return;
        }
        const System::Folder folder = disk.openFolder(parent, entry);
        switch (folder.failure()) {
        case System::Folder::Failure::None:
            walk(folder, depth);
            return;
        case System::Folder::Failure::Kind:
            skip(path, kindReason(folder.kind()));
            return;
        case System::Folder::Failure::Replaced:
            skip(path, u"nach dem Auflisten durch einen anderen Ordner ersetzt"_s);
            return;
        case System::Folder::Failure::Unreadable:
            skip(path, unreadable());
            return;
        }
    }

    void readRecord(const System::Folder& folder, const System::FolderEntry& entry)
    {
        const QString path = folder.pathOf(entry);
        // The kind once listed, and again on the opened file: what is
        // put under the name in between is neither waited for nor followed.
        if (entry.kind != System::FileKind::Regular) {
            skip(path, kindReason(entry.kind));
            return;
        }
        const System::FileRead file = disk.readRegular(folder, entry, LargestRecord, LongestRead);
        switch (file.failure) {
        case System::FileRead::Failure::None:
            break;
        case System::FileRead::Failure::Kind:
            skip(path, kindReason(file.kind));
            return;
        case System::FileRead::Failure::TooLarge:
            skip(path, u"zu groß für einen Lauf (%1 MB)"_s.arg(file.size / (1024 * 1024)));
            return;
        case System::FileRead::Failure::TooSlow:
            skip(path,
                u"das Lesen dauerte länger als %1 Sekunden"_s.arg(
                    std::chrono::duration_cast<std::chrono::seconds>(LongestRead).count()));
            return;
        case System::FileRead::Failure::System:
            skip(path, file.reason);
            return;
        }
        RunJson::Read record = RunJson::read(file.bytes);
        if (!record.run) {
            skip(path, record.failure);
            return;
        }
        RunRecord run = std::move(*record.run);
        // No exercise's run: neither its table nor its grades.
        if (run.kind == RunKind::WordPractice) {
            ++read;
            const auto progress = progressOf(run);
            const auto known = practices.find(run.id);
            if (known == practices.end() || known->second.progress < progress)
                practices[run.id] = {progress, folder.path(), run};
            return;
        }
        sortAfresh(run, record.unsorted, texts);
        if (!run.exercise.builtIn()) {
            const auto [known, first] = sets.try_emplace(run.exercise.id, run.exercise);
            if (!first && !sameSet(known->second, run.exercise)) {
                skip(path,
                    u"die Übung „%1“ (%2) hatte in einem zuvor gelesenen Lauf andere Fragen"_s.arg(
                        known->second.title, run.exercise.id));
                return;
            }
        }
        ++read;
        const auto progress = progressOf(run);
        const auto known = runs.find(run.id);
        if (known != runs.end() && known->second.progress >= progress)
            return;
        runs[run.id] = {progress, run.exercise.id, run.begun.value_or(QDateTime()), Table::row(run),
            ClassOverview::RunSummary::of(run), run.accommodations};
    }

    // A journal damaged by hand is named; what stands before its fault
    // still counts.
    void readJournal(const System::Folder& folder, const System::FolderEntry& entry)
    {
        const QString path = folder.pathOf(entry);
        if (entry.kind != System::FileKind::Regular)
            return;
        const System::FileRead file
            = disk.readRegular(folder, entry, WordBox::LargestJournal + 1, LongestRead);
        if (file.failure != System::FileRead::Failure::None) {
            skip(path,
                file.failure == System::FileRead::Failure::TooLarge ? u"zu groß für einen Wörterkasten"_s
                    : file.reason.isEmpty()                         ? kindReason(file.kind)
                                                                    : file.reason);
            return;
        }
        ++read;
        WordBox::Journal journal = WordBox::readJournal(file.bytes);
        if (journal.fault)
            skip(path, *journal.fault);
        std::vector<BoxEvent>& events = boxes[folder.path()];
        events.insert(events.end(), journal.events.begin(), journal.events.end());
    }

    void skip(const QString& path, const QString& reason)
    {
        ++skipped;
        errors << QDir::toNativeSeparators(path) << u": "_s << reason << u" – übersprungen\n"_s;
        errors.flush();
    }

    QTextStream& errors;
    Disk& disk;
    const QuestionTexts& texts;
};

// The tables of one exercise and its section of the overview.
struct ExerciseTables {
    explicit ExerciseTables(const PlayedExercise& exercise)
        : finished(Table::start(exercise))
        , unfinished(Table::start(exercise))
        , overview(exercise)
    {
    }

    QString finishedName;
    QString unfinishedName;
    QByteArray finished;
    QByteArray unfinished;
    int finishedCount = 0;
    int unfinishedCount = 0;
    ClassOverview::Exercise overview;
};

}

QString rightFormIn(Stage stage, const QString& questionText)
{
    switch (stage) {
    case Stage::A:
    case Stage::B: {
        const qsizetype open = questionText.indexOf(u'[');
        const qsizetype close = open < 0 ? -1 : questionText.indexOf(u']', open + 1);
        return close < 0 ? QString() : questionText.mid(open + 1, close - open - 1).trimmed();
    }
    case Stage::C:
    case Stage::D:
        return questionText.trimmed();
    case Stage::Dictation:
        break;
    }
    return {};
}

void sortAfresh(RunRecord& run, const std::vector<std::size_t>& unsorted, const QuestionTexts& texts)
{
    // A run of the built-in exercise needs some ten thousand cells of
    // alignment for its wrong answers, one of a long dictation passed at
    // the fifth try about a hundred thousand; a record at the bound takes
    // some twenty milliseconds (bench/overview.sh's machine).
    constexpr qint64 MostCells = 256 * 1024;
    constexpr qint64 LeastCost = 64; // what one form costs besides its alignment
    constexpr qint64 LongestAligned = 16 * 1024; // classify compares longer forms as a whole
    qint64 left = MostCells;
    const auto classifyWithin = [&](QStringView right, QStringView wrong) {
        const qint64 cost
            = std::clamp<qint64>(qint64(right.size() + 1) * (wrong.size() + 1), LeastCost, LongestAligned);
        if (cost > left) {
            left = 0;
            return MistakeKinds {};
        }
        left -= cost;
        return classify(right, wrong);
    };
    for (const std::size_t at : unsorted) {
        if (at >= run.answers.size() || left == 0)
            break;
        GivenAnswer& answer = run.answers[at];
        if (answer.stage == Stage::Dictation) {
            sortDictatedWords(answer.words, classifyWithin);
            continue;
        }
        if (answer.right)
            continue;
        if (answer.rightForm.isEmpty()) {
            const QString text = run.exercise.builtIn()
                ? (texts ? texts(answer.stage, answer.question) : QString())
                : run.exercise.questions[std::size_t(answer.stage)].value(answer.question - 1);
            answer.rightForm = rightFormIn(answer.stage, text);
        }
        // A field left blank is a question unanswered, no misspelling.
        if (!answer.rightForm.isEmpty() && !answer.response.trimmed().isEmpty())
            answer.kinds = classifyWithin(answer.rightForm, answer.response);
    }
}

QString setFileName(const PlayedExercise& set, bool finished)
{
    return tableName(set, finished, 8);
}

Made writeTablesAndOverview(const QString& folder, const QString& into, Disk& disk, QTextStream& errors,
    const QuestionTexts& texts, const QString& shownFolder)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        errors << QDir::toNativeSeparators(folder) << u": kein Ordner\n"_s;
        errors.flush();
        return {};
    }
    Collection collection(errors, disk, texts);
    const System::Folder top = System::Folder::open(info.absoluteFilePath());
    collection.walk(top);

    // The built-in exercise first, then the sets by their titles; each
    // set's tables under a name no other table has.
    std::vector<const PlayedExercise*> sets;
    for (const auto& [id, set] : collection.sets)
        sets.push_back(&set);
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setNumericMode(true);
    std::ranges::stable_sort(sets, [&](const PlayedExercise* a, const PlayedExercise* b) {
        return collator.compare(a->title, b->title) < 0;
    });
    std::map<QString, ExerciseTables> tables;
    std::vector<ExerciseTables*> inOrder;
    std::set<QString> taken {FileName.toCaseFolded(), UnfinishedFileName.toCaseFolded()};
    const auto add
        = [&](const PlayedExercise& exercise, const QString& finishedName, const QString& unfinishedName) {
              ExerciseTables& made = tables.try_emplace(exercise.id, exercise).first->second;
              made.finishedName = finishedName;
              made.unfinishedName = unfinishedName;
              inOrder.push_back(&made);
          };
    // The built-in exercise's tables and page only where it was played, or
    // where nothing was: a folder of a set's runs alone says nothing of it.
    const bool builtInPlayed = std::ranges::any_of(
        collection.runs, [](const auto& found) { return found.second.exercise.isEmpty(); });
    if (builtInPlayed || sets.empty())
        add(PlayedExercise {}, FileName, UnfinishedFileName);
    for (const PlayedExercise* set : sets) {
        // Two sets whose ids begin alike and whose titles read alike on a
        // file system that ignores case: the whole id keeps them apart.
        const bool free = !taken.contains(setFileName(*set, true).toCaseFolded());
        const qsizetype digits = free ? 8 : set->id.size();
        add(*set, tableName(*set, true, digits), tableName(*set, false, digits));
        taken.insert(tableName(*set, true, digits).toCaseFolded());
    }

    // In the order the runs began.
    std::vector<Found*> ordered;
    for (auto& [id, found] : collection.runs)
        ordered.push_back(&found);
    std::ranges::stable_sort(ordered, {}, &Found::begun);
    // The accommodations' column only in the tables of an exercise some
    // run of which had them.
    std::set<QString> accommodated;
    for (const Found* found : ordered) {
        if (found->given.any())
            accommodated.insert(found->exercise);
    }
    for (const QString& exercise : accommodated) {
        ExerciseTables& made = tables.at(exercise);
        made.finished = made.unfinished = Table::start(made.overview.played(), true);
    }
    for (Found* found : ordered) {
        ExerciseTables& made = tables.at(found->exercise);
        (found->summary.finished ? made.finished : made.unfinished) += accommodated.contains(found->exercise)
            ? Table::withAccommodations(found->row, found->given)
            : found->row;
        ++(found->summary.finished ? made.finishedCount : made.unfinishedCount);
        made.overview.add(std::move(found->summary)); // held once, by the overview
    }
    std::vector<const ClassOverview::Exercise*> sections;
    for (const ExerciseTables* made : inOrder)
        sections.push_back(&made->overview);
    // Each folder's box, and the words in the most boxes.
    ClassOverview::WordBoxes boxes;
    std::map<QString, int> inBoxes;
    const QDir topFolder(top.path());
    for (auto& [path, events] : collection.boxes) {
        const WordBox::Box box = WordBox::replay(std::move(events));
        const QString relative = topFolder.relativeFilePath(path);
        ClassOverview::WordBoxes::Pupil pupil {
            QDir::toNativeSeparators(relative.isEmpty() ? u"."_s : relative)};
        for (const BoxWord& word : box.words) {
            ++pupil.compartments[std::size_t(std::clamp(word.compartment, 1, WordBox::Compartments) - 1)];
            ++inBoxes[word.key.sentence()
                    ? (word.key.before + u'[' + word.key.right + u']' + word.key.after).simplified()
                    : word.key.right];
        }
        boxes.pupils.push_back(std::move(pupil));
    }
    // Each pupil's practices, by the folder they lie in and the account.
    std::map<std::pair<QString, QString>, ClassOverview::WordBoxes::Practices> practised;
    for (const auto& [id, practice] : collection.practices) {
        const QString relative = topFolder.relativeFilePath(practice.folder);
        const QString shown = QDir::toNativeSeparators(relative.isEmpty() ? u"."_s : relative);
        ClassOverview::WordBoxes::Practices& pupil = practised[{shown, practice.record.account}];
        pupil.folder = shown;
        pupil.account = practice.record.account;
        ++pupil.practices;
        pupil.words += int(practice.record.practised.size());
        pupil.right += int(std::ranges::count(practice.record.practised, true, &PractisedWord::correct));
        if (practice.record.begun && (!pupil.last.isValid() || pupil.last < *practice.record.begun))
            pupil.last = *practice.record.begun;
    }
    for (auto& [pupil, figures] : practised)
        boxes.practised.push_back(std::move(figures));
    for (const auto& [word, count] : inBoxes)
        boxes.frequent.emplace_back(word, count);
    std::ranges::stable_sort(
        boxes.frequent, [](const auto& a, const auto& b) { return a.second > b.second; });
    if (boxes.frequent.size() > MostFrequentWords)
        boxes.frequent.resize(MostFrequentWords);
    const QByteArray overview = ClassOverview::draw(sections,
        QDir::toNativeSeparators(shownFolder.isEmpty() ? info.absoluteFilePath() : shownFolder), texts,
        boxes);

    const QDir dir(into);
    std::vector<std::pair<QString, QByteArray>> files;
    QStringList written;
    for (const ExerciseTables* made : inOrder) {
        files.emplace_back(made->finishedName, made->finished);
        files.emplace_back(made->unfinishedName, made->unfinished);
    }
    if (!boxes.pupils.empty()) {
        QByteArray perPupil = "\xEF\xBB\xBF"
                              "Ordner;Fach 1;Fach 2;Fach 3;Fach 4;Fach 5;zusammen\r\n";
        for (const ClassOverview::WordBoxes::Pupil& pupil : boxes.pupils) {
            QStringList cells {Table::field(pupil.folder)};
            int all = 0;
            for (const int count : pupil.compartments) {
                cells << QString::number(count);
                all += count;
            }
            cells << QString::number(all);
            perPupil += cells.join(u';').toUtf8() + "\r\n";
        }
        QByteArray frequent = "\xEF\xBB\xBF"
                              "Wort;Kästen\r\n";
        for (const auto& [word, count] : boxes.frequent)
            frequent += (Table::field(word) + u';' + QString::number(count)).toUtf8() + "\r\n";
        files.emplace_back(WordBoxesFileName, perPupil);
        files.emplace_back(FrequentWordsFileName, frequent);
    }
    if (!boxes.practised.empty()) {
        QByteArray practices = "\xEF\xBB\xBF"
                               "Ordner;Konto;Übungen;Wörter geübt;davon richtig;zuletzt geübt\r\n";
        for (const ClassOverview::WordBoxes::Practices& pupil : boxes.practised)
            practices += QStringList {Table::field(pupil.folder), Table::field(pupil.account),
                             QString::number(pupil.practices), QString::number(pupil.words),
                             QString::number(pupil.right),
                             pupil.last.isValid() ? pupil.last.date().toString(Qt::ISODate) : QString()}
                             .join(u';')
                             .toUtf8()
                + "\r\n";
        files.emplace_back(PracticesFileName, practices);
    }
    files.emplace_back(ClassOverview::FileName, overview);
    // Each on its own: one that cannot be written stops no other. A name
    // that a folder, a link or a pipe holds was taken by someone else, in a
    // drop folder a pupil: it is left as it is, and said.
    std::set<QString> unwritten;
    for (const auto& [name, content] : files) {
        Disk::Failure failure = Disk::heldOtherwise(dir.filePath(name));
        if (!failure)
            failure = disk.replaceWhole(dir.filePath(name), content);
        if (failure) {
            errors << QDir::toNativeSeparators(dir.filePath(name)) << u": "_s << *failure
                   << u" – nicht geschrieben\n"_s;
            errors.flush();
            unwritten.insert(name);
        }
    }
    if (unwritten.size() == files.size())
        return {.status = 2, .overview = {}, .summary = {}, .unwritten = int(unwritten.size())};
    // Each exercise by its table, with what the tables written hold.
    for (const ExerciseTables* made : inOrder) {
        const bool finishedWritten = !unwritten.contains(made->finishedName);
        const bool unfinishedWritten = !unwritten.contains(made->unfinishedName);
        QStringList held;
        if (finishedWritten)
            held << counted(made->finishedCount, u"Lauf mit Ergebnis"_s, u"Läufe mit Ergebnis"_s);
        if (unfinishedWritten)
            held << counted(made->unfinishedCount, u"unvollständiger"_s, u"unvollständige"_s);
        if (held.isEmpty())
            continue;
        // In one pass: a title may hold a "%2" of its own.
        written << u"%1: %2"_s.arg(QDir::toNativeSeparators(dir.filePath(
                                       finishedWritten ? made->finishedName : made->unfinishedName)),
            held.join(u", "_s));
    }
    if (!boxes.practised.empty() && !unwritten.contains(PracticesFileName))
        written << u"%1: %2"_s.arg(QDir::toNativeSeparators(dir.filePath(PracticesFileName)),
            counted(int(collection.practices.size()), u"Übung „meine Wörter üben“"_s,
                u"Übungen „meine Wörter üben“"_s));
    if (!boxes.pupils.empty() && !unwritten.contains(WordBoxesFileName))
        written << u"%1: %2"_s.arg(QDir::toNativeSeparators(dir.filePath(WordBoxesFileName)),
            counted(int(boxes.pupils.size()), u"Wörterkasten"_s, u"Wörterkästen"_s));
    const bool overviewWritten = !unwritten.contains(ClassOverview::FileName);
    QString summary = written.join(u"; "_s);
    if (!summary.isEmpty())
        summary += u' ';
    summary += u"(%1 gelesen, %2 übersprungen"_s.arg(
        counted(collection.read, u"Datei"_s, u"Dateien"_s), QString::number(collection.skipped));
    if (!unwritten.empty())
        summary += u", %1 nicht geschrieben"_s.arg(counted(int(unwritten.size()), u"Datei"_s, u"Dateien"_s));
    summary += u')';
    if (overviewWritten)
        summary += u"; "_s + ClassOverview::FileName;
    return {.status = collection.skipped == 0 && unwritten.empty() ? 0 : 1,
        .overview = overviewWritten ? dir.filePath(ClassOverview::FileName) : QString(),
        .summary = summary,
        .unwritten = int(unwritten.size())};
}

}
