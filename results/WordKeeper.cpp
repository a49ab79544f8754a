// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordKeeper.h"

#include "platform/Language.h"
#include "platform/System.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// A share that stalls does not hold the start for long: each journal is
// read for at most a few seconds, all of them for at most ten.
constexpr std::chrono::milliseconds ReadTime(5000);
constexpr std::chrono::milliseconds AllReadTime(10000);

constexpr QLatin1StringView Prefix = "woerter-"_L1;
constexpr QLatin1StringView Suffix = ".txt"_L1;
constexpr QLatin1StringView Aside = ".beschaedigt"_L1;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}

bool WordKeeper::isJournalName(const QString& name)
{
    return name.startsWith(Prefix) && name.endsWith(Suffix) && name.size() > Prefix.size() + Suffix.size();
}

QString WordKeeper::journalName(const QUuid& id)
{
    return Prefix + id.toString(QUuid::WithoutBraces) + Suffix;
}

WordKeeper::Read WordKeeper::readFolder(const QString& path)
{
    Read read;
    const System::Folder folder = System::Folder::open(path);
    // A box not made yet is an empty one.
    if (!folder.isOpen()) {
        if (folder.kind() != System::FileKind::Missing)
            read.unread << u"Der Ordner „%1“ für deine Wörter kann nicht gelesen werden."_s.arg(shown(path));
        return read;
    }
    const std::optional<std::vector<System::FolderEntry>> entries = folder.entries(isJournalName);
    if (!entries) {
        read.unread << u"Der Ordner „%1“ für deine Wörter kann nicht gelesen werden."_s.arg(shown(path));
        return read;
    }
    QElapsedTimer reading;
    reading.start();
    for (const System::FolderEntry& entry : *entries) {
        if (entry.kind == System::FileKind::Folder || !isJournalName(entry.name))
            continue;
        const auto left = AllReadTime - std::chrono::milliseconds(reading.elapsed());
        if (left <= std::chrono::milliseconds(0)) {
            read.unread
                << u"Der Ordner „%1“ für deine Wörter antwortet zu langsam; nicht alle Wörter konnten gelesen werden."_s
                       .arg(shown(path));
            break;
        }
        const System::FileRead file
            = folder.read(entry, WordBox::LargestJournal + 1, std::min(ReadTime, left));
        const QString filePath = folder.pathOf(entry);
        using Failure = System::FileRead::Failure;
        switch (file.failure) {
        case Failure::None: {
            WordBox::Journal journal = WordBox::readJournal(file.bytes);
            read.events.insert(read.events.end(), journal.events.begin(), journal.events.end());
            if (journal.fault)
                read.damaged.push_back({filePath, *journal.fault, std::move(journal.events)});
            else
                read.journals << filePath;
            break;
        }
        case Failure::TooLarge:
            read.damaged.push_back(
                {filePath, u"größer als %1 MB"_s.arg(WordBox::LargestJournal / 1024 / 1024)});
            break;
        case Failure::Kind:
            // A link or a pipe under a journal's name is not the box's.
            break;
        case Failure::TooSlow:
        case Failure::System:
            read.unread << u"Die Datei „%1“ kann nicht gelesen werden%2."_s.arg(
                shown(filePath), file.reason.isEmpty() ? QString() : u" (%1)"_s.arg(file.reason));
            break;
        }
    }
    return read;
}

WordKeeper::WordKeeper(const WordBoxPlace& place, Read given, const Services& services)
    : place(place)
    , services(services)
    , id(QUuid::createUuid())
    , journal(QDir(place.folder).filePath(journalName(id)))
    , read(std::move(given))
    , all(read.events)
{
    current = WordBox::replay(all);
    // One journal a start would pile up: two or more read are merged.
    if (read.journals.size() >= 2) {
        writer = std::make_unique<Writer>();
        writer->post(
            [disk = services.disk, folder = place.folder, id = id, journals = read.journals,
                events = read.events]() mutable -> std::optional<QString> {
                compact(*disk, folder, id, journals, std::move(events));
                return std::nullopt;
            },
            [](const std::optional<QString>&) {});
    }
    if (read.damaged.empty())
        return;
    if (!writer)
        writer = std::make_unique<Writer>();
    // What could be read of a damaged journal goes on in this one, written
    // before the damaged one is set aside: a stop between the two leaves
    // the events twice, which the replay counts once.
    for (const Damaged& damaged : read.damaged)
        own.insert(own.end(), damaged.rescued.begin(), damaged.rescued.end());
    if (!own.empty())
        keep();
    for (const Damaged& damaged : read.damaged) {
        writer->post(
            [disk = services.disk, path = damaged.path]() -> std::optional<QString> {
                for (int number = 1; number <= 100; ++number) {
                    const QString aside = path + Aside + (number == 1 ? QString() : u"-%1"_s.arg(number));
                    const Disk::Moved moved = disk->moveToFreeName(path, aside);
                    if (!moved.taken)
                        return moved.failure ? std::optional(
                                   u"Die beschädigte Datei „%1“ kann nicht beiseitegelegt werden (%2)."_s.arg(
                                       shown(path), *moved.failure))
                                             : std::nullopt;
                }
                return std::nullopt;
            },
            [this](const std::optional<QString>& failure) {
                if (failure && failed)
                    failed(*failure);
            });
    }
}

WordKeeper::~WordKeeper() = default;

void WordKeeper::compact(Disk& disk, const QString& folder, const QUuid& id, const QStringList& journals,
    std::vector<BoxEvent> events)
{
    const QDir dir(folder);
    const QString stem = Prefix + id.toString(QUuid::WithoutBraces);
    const QString merged = dir.filePath(stem + u"-alle"_s + Suffix);
    // A merged journal the reader would refuse as too large is not made.
    QByteArray text = WordBox::journalText(events);
    if (text.size() > WordBox::LargestJournal / 2 || disk.replaceWhole(merged, text))
        return;
    std::set<BoxEvent> held(events.begin(), events.end());
    QStringList renamed;
    bool grown = false;
    int number = 0;
    for (const QString& path : journals) {
        // Under a journal's name of this process's, so that a reader finds
        // it meanwhile; taken by another process first, it is left to it.
        QString to;
        Disk::Moved moved {.taken = true};
        while (moved.taken && number < Disk::MostNames) {
            to = dir.filePath(stem + u"-%1"_s.arg(++number) + Suffix);
            moved = disk.moveToFreeName(path, to);
        }
        if (moved.taken || moved.failure)
            continue;
        // As it was when it was renamed: its writer may have written more
        // since it was read.
        const System::FileRead file = System::readRegularFile(to, WordBox::LargestJournal + 1, ReadTime);
        if (file.failure != System::FileRead::Failure::None)
            continue;
        const WordBox::Journal journal = WordBox::readJournal(file.bytes);
        if (journal.fault)
            continue;
        for (const BoxEvent& event : journal.events) {
            if (held.insert(event).second) {
                events.push_back(event);
                grown = true;
            }
        }
        renamed << to;
    }
    if (grown) {
        text = WordBox::journalText(events);
        // Too large to merge after all: the renamed journals stay, as
        // journals.
        if (text.size() > WordBox::LargestJournal || disk.replaceWhole(merged, text))
            return;
    }
    for (const QString& path : renamed)
        disk.remove(path);
}

QDate WordKeeper::today() const
{
    const QDateTime now = services.now ? services.now() : QDateTime::currentDateTimeUtc();
    return now.toLocalTime().date();
}

std::vector<BoxWord> WordKeeper::due() const
{
    WordBox::Box left;
    for (const BoxWord& word : current.words) {
        if (std::find(asked.begin(), asked.end(), word.key) == asked.end())
            left.words.push_back(word);
    }
    if (!byKind)
        return WordBox::dueWords(left, today());
    return WordBox::dueWordsOfOneKind(left, today());
}

void WordKeeper::wrongInRun(const WordKey& key, const QString& written)
{
    // A word already in the box is not added twice.
    if (!current.find(key))
        add({{.kind = BoxEvent::Kind::Added, .key = key, .form = written}});
}

void WordKeeper::joinList(const QStringList& words)
{
    const std::set<WordKey> listed(current.listed.begin(), current.listed.end());
    std::vector<BoxEvent> joining;
    for (const QString& word : words) {
        if (!listed.contains(WordKey {word}))
            joining.push_back({.kind = BoxEvent::Kind::Listed, .key = {word}});
    }
    // A class's list of 900 words is one replay and one write.
    add(std::move(joining));
}

void WordKeeper::answered(const WordKey& key, const QString& typed, bool right)
{
    asked.push_back(key);
    add({{.kind = right ? BoxEvent::Kind::Right : BoxEvent::Kind::Wrong, .key = key, .form = typed}});
}

void WordKeeper::add(std::vector<BoxEvent> events)
{
    if (events.empty())
        return;
    // To the millisecond, as the journal holds it, so that the box read
    // back is the box replayed now.
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        (services.now ? services.now() : QDateTime::currentDateTimeUtc()).toMSecsSinceEpoch(), Qt::UTC);
    for (BoxEvent& event : events) {
        event.at = now;
        own.push_back(event);
        all.push_back(std::move(event));
    }
    current = WordBox::replay(all);
    keep();
}

// The whole journal at each change; a burst of changes is a burst of
// small files, each whole.
void WordKeeper::keep()
{
    if (!writer)
        writer = std::make_unique<Writer>();
    writer->post(
        [disk = services.disk, place = place, path = journal,
            bytes = WordBox::journalText(own)]() -> std::optional<QString> {
            const QDir folder(place.folder);
            std::optional<QString> failure;
            if (place.makeFolder && !folder.exists())
                failure = disk->makeFolder(folder.absolutePath());
            if (!failure)
                failure = disk->replaceWhole(path, bytes);
            if (!failure)
                return std::nullopt;
            return u"Deine Wörter können nicht im Ordner „%1“ gespeichert werden (%2).\n\nDu kannst trotzdem weitermachen."_s
                .arg(shown(folder.absolutePath()), *failure);
        },
        [this](const std::optional<QString>& failure) {
            if (!failure) {
                failing = false;
                return;
            }
            if (!failing && failed)
                failed(*failure);
            failing = true;
        });
}

QString WordKeeper::startText() const
{
    QStringList said = read.unread;
    for (const Damaged& damaged : read.damaged)
        said
            << u"Die Datei „%1“ mit deinen Wörtern ist beschädigt (%2). Sie wird als „%3“ beiseitegelegt; du übst mit den Wörtern weiter, die sich lesen ließen."_s
                   .arg(shown(damaged.path), damaged.fault, QFileInfo(damaged.path).fileName() + Aside);
    return said.join(u"\n\n"_s);
}

bool WordKeeper::idle() const
{
    return !writer || writer->idle();
}

void WordKeeper::finish(std::chrono::milliseconds grace)
{
    if (writer)
        writer->finish(grace);
}
