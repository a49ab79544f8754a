// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's own words as a card box: every word the pupil got wrong, and
// the class's learning words, in five compartments. A new word lies in the
// first and is due at once; a word answered right moves one compartment on
// and is due again 1, 2, 4 or 8 days later (the second to the fifth
// compartment); answered right in the fifth it leaves the box; answered
// wrong it goes back to the first.
//
// The box is kept as journals: each process writes a file of its own
// (woerter-<id>.txt) that holds what it added and answered, and the box is
// what all the journals of the folder say, replayed in the order of their
// times. Two processes of one account (a roaming home on two PCs) never
// write the same file, so neither loses the other's words; a word that
// both add is one word, an answer that both give to a word due once counts
// once. This file is the format and the replay, without any disk.
#pragma once

#include "session/Session.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

// What makes a word one word of the box: its right form and, for a
// sentence (a das/dass question), the text around the gap.
struct WordKey {
    QString right = {};
    QString before = {};
    QString after = {};

    bool sentence() const { return !before.isEmpty() || !after.isEmpty(); }
    bool operator<(const WordKey& other) const
    {
        return std::tie(right, before, after) < std::tie(other.right, other.before, other.after);
    }
    bool operator==(const WordKey&) const = default;
};

// One line of a journal.
struct BoxEvent {
    enum class Kind : std::uint8_t {
        Added, // got wrong in a run; `form` is what the pupil wrote
        Listed, // a word of the class's list joined the box
        Right, // answered right in the practice; `form` as typed
        Wrong, // answered wrong in the practice; `form` as typed
    };
    QDateTime at = {}; // UTC, to the millisecond
    Kind kind = Kind::Added;
    WordKey key = {};
    QString form = {};

    // An order of events, for telling the same one given twice.
    bool operator<(const BoxEvent& other) const;
    bool operator==(const BoxEvent&) const = default;
};

struct BoxWord {
    WordKey key;
    QString wrong = {}; // the wrong form the pupil once wrote; empty for a list word
    int compartment = 1; // 1 to 5
    QDate due = {}; // due on this local date and after; invalid: at once
};

namespace WordBox {

inline constexpr int Compartments = 5;
// The days until a word is due again, by the compartment it moved to
// (the second to the fifth).
inline constexpr int DaysUntilDue[Compartments + 1] = {0, 0, 1, 2, 4, 8};
// The most words one practice asks.
inline constexpr int MostPerPractice = 10;

// The longest text of a word or a sentence's part that a journal holds.
inline constexpr qsizetype LongestText = 500;
// The most a journal file may hold; a larger one is damaged.
inline constexpr qint64 LargestJournal = 4 * 1024 * 1024;

// A journal as it is written: a remark line, then one event a line, its
// fields apart by tabs (time, kind, right form, text before, text after,
// form), tabs, line ends and backslashes in a text written \t, \n, \r, \\.
QByteArray journalText(const std::vector<BoxEvent>& events);

// A journal's events, and the first fault with its line when it is
// damaged (a fault ends the reading: what stands before it is kept). A
// last line without its line end is the answer under way when the writer
// was stopped and is no fault.
struct Journal {
    std::vector<BoxEvent> events;
    std::optional<QString> fault = {}; // "Zeile 3: …", in German
};
Journal readJournal(const QByteArray& bytes);

// The box that the events say, replayed in the order of their times (in
// the order given where times are equal: the journals', file by file), the
// same event given twice counted once; list words that joined once never
// join again.
struct Box {
    std::vector<BoxWord> words; // in the order they first came into the box
    std::vector<WordKey> listed; // every list word that ever joined
    const BoxWord* find(const WordKey& key) const;
};
Box replay(std::vector<BoxEvent> events);

// Whether the word is due on the local date `today`.
bool isDue(const BoxWord& word, const QDate& today);
// At most `most` due words, those of the lowest compartment first, the
// oldest first within one.
std::vector<BoxWord> dueWords(const Box& box, const QDate& today, int most = MostPerPractice);
// The kinds of mistake of the wrong form the pupil once wrote; none for a
// word of the class's list.
MistakeKinds kindsOf(const BoxWord& word);
// As dueWords, but only the due words of one kind of mistake: the kind
// most of the due words fall on (the table's order among equals); all due
// words as dueWords gives them where none has a kind.
std::vector<BoxWord> dueWordsOfOneKind(const Box& box, const QDate& today, int most = MostPerPractice);

// A word of a dictated sentence as a word of the box, where the pupil got
// it wrong or left it out: its right form and the form written, without
// the punctuation at their ends (a sentence's comma or full stop is no
// part of the word). None for a word right or extra, nor where only the
// punctuation around it was wrong: that is the sentence's, not the word's.
struct DictatedWord {
    WordKey key;
    QString written;
};
std::optional<DictatedWord> dictatedWord(const JudgedWord& word);

// How a word is asked as a typed correction: what the page shows of it
// (the wrong form the pupil once wrote; a sentence with its gap and the
// wrong form), what it takes as the answer, and the word or sentence
// shown corrected. A das/dass form may carry the comma before it
// (", dass"): the comma belongs to the sentence and the pupil types the
// word, unless the comma was the mistake ("das" for ", das"): then it
// stays in the gap, or the page would show the answer and ask for the
// wrong form.
struct Asking {
    QString shown;
    QString answer;
    QString corrected;
};
Asking askingFor(const BoxWord& word);
// A typed answer as the box's forms write a comma before the word:
// ",das" and ", das" alike are ", das".
QString withCommaSpaced(const QString& typed);

}
