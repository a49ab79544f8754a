// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's box of words on the disk or the share (WordBox.h): read once
// at start-up, before the window, from every journal in the box's folder;
// written, as this process adds and answers words, to this process's own
// journal beside the GUI thread (Writer), replaced whole at each change, so
// a stop at any moment loses at most the answer under way. A journal that
// cannot be read as one (damaged by hand, say) is named in a box for the
// pupil and set aside beside itself under a name the box does not read;
// what could be read of it goes on in this process's journal.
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
    };
    static Read readFolder(const QString& folder);
    // The journals' names: woerter-<id>.txt; a damaged one set aside is
    // woerter-<id>.txt.beschaedigt.
    static bool isJournalName(const QString& name);
    static QString journalName(const QUuid& id);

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
    QString journal; // this process's journal's path
    Read read;
    // Every event the box has seen (for replay) and those of this
    // process's journal.
    std::vector<BoxEvent> all;
    std::vector<BoxEvent> own;
    WordBox::Box current;
    std::vector<WordKey> asked;
    bool failing = false;
    std::unique_ptr<Writer> writer;
};
