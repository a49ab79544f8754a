// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictionaryNotes.h"

#include "platform/GermanDictionary.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace DictionaryNotes {

namespace {

// Hyphens and both apostrophes count, so wordsOf() does not trim them from either end of a word.
bool partOfWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'\'' || c == u'’';
}

QString unknown(const QString& word)
{
    return u"»%1« steht nicht im Wörterbuch"_s.arg(word);
}

// The words of `form` the dictionary does not know, each once.
QStringList unknownWords(const QString& form, const GermanDictionary& dictionary)
{
    // The check for repeats covers one form only and heeds case; a word unknown in two items is
    // noted at both lines.
    QStringList found;
    for (const QString& word : wordsOf(form)) {
        if (!dictionary.knows(word) && !found.contains(word))
            found.append(word);
    }
    return found;
}

// Needs an item with at least one form, since right() takes the front of the list.
void rightForm(const SetItem& item, const GermanDictionary& dictionary, std::vector<SetError>& notes)
{
    for (const QString& word : unknownWords(item.right(), dictionary))
        notes.push_back({item.line, unknown(word), {}});
}

}

QStringList wordsOf(const QString& form)
{
    // Only the ends of each part are trimmed: "(am Besten)," gives "am" and "Besten", while
    // "und/oder" stays one word. A part of punctuation alone shrinks to an empty word, which the
    // letter test drops, as it does "3.".
    QStringList words;
    for (const QString& part : form.split(u' ', Qt::SkipEmptyParts)) {
        qsizetype first = 0;
        qsizetype end = part.size();
        while (first < end && !partOfWord(part[first]))
            ++first;
        // A hyphen that ends a word is the hyphen of "Rad- und Fußweg", kept.
        while (end > first && !partOfWord(part[end - 1]))
            --end;
        const QString word = part.mid(first, end - first);
        if (std::ranges::any_of(word, [](QChar c) { return c.isLetter(); }))
            words.append(word);
    }
    return words;
}

std::vector<SetError> ofSet(const ExerciseSet& set, const GermanDictionary& dictionary)
{
    std::vector<SetError> notes;
    if (set.practice)
        rightForm(*set.practice, dictionary, notes);
    for (const Stage stage : {Stage::A, Stage::B, Stage::C, Stage::D}) {
        const std::optional<SetStage>& content = set.stage(stage);
        if (!content)
            continue;
        for (const SetItem& item : content->items) {
            rightForm(item, dictionary, notes);
            if (stage != Stage::C)
                continue;
            // A form of several words is right or wrong by its capitals in
            // the phrase ("am Besten"), which no word of it shows alone.
            for (const QString& form : item.forms.mid(1)) {
                // The size test also guards front(), as a form without any letter gives an empty
                // list.
                const QStringList words = wordsOf(form);
                if (words.size() == 1 && dictionary.knows(words.front()))
                    notes.push_back(
                        {item.line, u"»%1« ist laut Wörterbuch richtig geschrieben"_s.arg(form), {}});
            }
        }
    }
    // The practice question's notes were added first, wherever it stands in the file. Being
    // stable, the sort keeps a line's unknown right words ahead of its Stage C notes.
    std::ranges::stable_sort(notes, {}, &SetError::line);
    return notes;
}

// Notes follow the order of the given words, without sorting; an entry of several words can give
// several notes for its line.
std::vector<SetError> ofList(const std::vector<WordList::Word>& words, const GermanDictionary& dictionary)
{
    std::vector<SetError> notes;
    for (const WordList::Word& word : words) {
        for (const QString& unknownWord : unknownWords(word.word, dictionary))
            notes.push_back({word.line, unknown(unknownWord), {}});
    }
    return notes;
}

}
