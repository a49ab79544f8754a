// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's box of words on the disk or the share (WordBox.h): read once
// at start-up, before the window, from every journal in the box's folder;
// written, as this process adds and answers words, to this process's own
// journal beside the GUI thread (Writer), replaced whole at each change, so
// a stop at any moment loses at most the answer under way. A journal that
// cannot be read as one (damaged by hand, say) is named in a box for the
// pupil and set aside beside itself under a name the box does not read;
// what could be read of it goes on in this process's journal.
//
// The journals are compacted as a start reads two or more: on the writer,
// everything read is written whole into one journal of this process's
// (woerter-<id>-alle.txt); then each journal read is renamed to a name of
// this process's that is still a journal's (woerter-<id>-<n>.txt), read
// again as it was at the rename, and what it held that the merged journal
// lacks is written into it; only then is the renamed one removed. Every
// event lies in some journal at every moment, so a kill loses nothing, and
// a second PC of the same account may write or compact at the same time:
// a journal renamed away from a process still running comes back whole at
// its next write, and each journal is renamed by one process only.
#pragma once

#include "WordBox.h"
#include "WordBoxPlace.h"
#include "Writer.h"
#include "platform/Services.h"

#include <QString>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class WordKeeper {
public:
    // What the folder holds. May wait on the share: called before any
    // window, each file read for a bounded time.
    struct Damaged {
        QString path;
        QString fault; // in German
        std::vector<BoxEvent> rescued = {}; // what stood before the fault
    };
    struct Read {
        std::vector<BoxEvent> events = {};
        std::vector<Damaged> damaged = {};
        // Journals that could not be read at all (another's, a share that
        // stalls), in German; they are left as they are.
        QStringList unread = {};
        // The journals read whole and without a fault, which compaction
        // merges.
        QStringList journals = {};
    };
    static Read readFolder(const QString& folder);
    // The journals' names: woerter-<id>.txt; a damaged one set aside is
    // woerter-<id>.txt.beschaedigt.
    static bool isJournalName(const QString& name);
    static QString journalName(const QUuid& id);

    // Merges the journals read into one, as the class comment says; may
    // wait on the share (the writer's thread calls it). Says nothing of a
    // failure: what could not be merged stays where it was.
    static void compact(Disk& disk, const QString& folder, const QUuid& id, const QStringList& journals,
        std::vector<BoxEvent> events);

    WordKeeper(const WordBoxPlace& place, Read read, const Services& services = Services::withoutDesk());
    ~WordKeeper();
    WordKeeper(const WordKeeper&) = delete;
    WordKeeper& operator=(const WordKeeper&) = delete;

    const WordBox::Box& box() const { return current; }
    // The words a practice asks now, at most WordBox::MostPerPractice;
    // none that this process has asked already.
    std::vector<BoxWord> due() const;
    QDate today() const;

    // A word the pupil got wrong in the run.
    void wrongInRun(const WordKey& key, const QString& written);
    // The class's learning words: each joins the box in the first
    // compartment once, never again once it has (also after it left).
    void joinList(const QStringList& words);
    // The class's list asks for the box to be practised kind of mistake by
    // kind: each practice takes the due words of the kind most of them
    // fall on (by the wrong form once written), before the others.
    void practiseByKind() { byKind = true; }

    // The practice's answer to a due word.
    void answered(const WordKey& key, const QString& typed, bool right);

    // What the pupil is told at start-up about damaged or unread journals;
    // empty when there is nothing to tell.
    QString startText() const;

    // Told, on the GUI thread, of a failure to write the journal, once for
    // an episode of failures.
    std::function<void(const QString&)> failed;

    bool idle() const;
    void finish(std::chrono::milliseconds grace);

private:
    // Events of this moment, into the box and this process's journal.
    void add(std::vector<BoxEvent> events);
    void keep();

    WordBoxPlace place;
    Services services;
    QUuid id; // this process's, which names its journals
    QString journal; // this process's journal's path
    Read read;
    // Every event the box has seen (for replay) and those of this
    // process's journal.
    std::vector<BoxEvent> all;
    std::vector<BoxEvent> own;
    WordBox::Box current;
    std::vector<WordKey> asked;
    bool failing = false;
    bool byKind = false;
    std::unique_ptr<Writer> writer;
};
