// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a class's list of learning words: read without a crash, a
// leak or undefined behaviour; every word taken is one word as the box keeps
// it (no space, no remark, no invisible character, at most LongestWord
// long, composed), each once, by its line; the faults come in the order of
// their lines; and the words written one a line in UTF-8, after the line
// that asks for practice by kind where the list has it, are read again as
// the same words without a fault.
#include "exercises/WordList.h"

#include <QSet>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool oneWord(const QString& word)
{
    // By code point; and no half of a surrogate pair, which UTF-8 cannot
    // keep.
    const QList<uint> codePoints = word.toUcs4();
    return !word.isEmpty() && word.size() <= WordList::LongestWord && !word.contains(u'#')
        && word == word.normalized(QString::NormalizationForm_C) && QString::fromUtf8(word.toUtf8()) == word
        && std::ranges::none_of(codePoints, [](uint c) {
               return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Control
                   || QChar::category(c) == QChar::Other_Format || c == uint(QChar::ReplacementCharacter);
           });
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const WordList::Read read = WordList::parse(bytes);
    (void)WordList::looksLikeList(bytes);
    if (read.words.empty() && read.errors.empty())
        std::abort();
    QSet<QString> seen;
    int line = 0;
    QStringList written;
    for (const WordList::Word& word : read.words) {
        if (word.line <= line || !oneWord(word.word) || seen.contains(word.word))
            std::abort();
        line = word.line;
        seen.insert(word.word);
        written << word.word;
    }
    if (!std::is_sorted(read.errors.cbegin(), read.errors.cend(),
            [](const SetError& a, const SetError& b) { return a.line < b.line; }))
        std::abort();
    if (read.words.empty() || int(read.words.size()) > WordList::MostWords)
        return 0;
    if (read.byKind)
        written.prepend(QStringLiteral("Üben: nach Fehlerarten"));
    const WordList::Read again = WordList::parse(written.join(u'\n').toUtf8());
    if (!again.errors.empty() || again.byKind != read.byKind || again.words.size() != read.words.size())
        std::abort();
    for (std::size_t i = 0; i < read.words.size(); ++i) {
        if (again.words[i].word != read.words[i].word)
            std::abort();
    }
    return 0;
}
