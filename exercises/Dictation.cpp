// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dictation.h"

#include <algorithm>

namespace Dictation {

namespace {

// Letters changed, added or dropped, ignoring case: how far apart two
// words are for deciding whether one was meant as the other.
qsizetype letterDistance(const QString& a, const QString& b)
{
    const QString x = a.toLower();
    const QString y = b.toLower();
    std::vector<qsizetype> row(std::size_t(y.size() + 1));
    for (qsizetype j = 0; j <= y.size(); ++j)
        row[std::size_t(j)] = j;
    for (qsizetype i = 1; i <= x.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= y.size(); ++j) {
            const auto J = std::size_t(j);
            const qsizetype above = row[J];
            row[J] = std::min({row[J] + 1, row[J - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// The costs of the alignment. A word typed in the place of another costs
// less than leaving that one out and adding it, so a misspelt word is
// "wrong" with its right form beside it; two words swapped are cheaper as
// one missing and one extra than as two wrong ones; and a word typed that
// has nothing in common with the sentence's is still wrong, not missing
// and extra, where it stands alone between right ones.
constexpr int Skip = 2; // a word missing or extra
constexpr int Misspelt = 2; // at most half its letters differ
constexpr int Other = 3; // another word

int replaceCost(const QString& typed, const QString& right)
{
    if (typed == right)
        return 0;
    const qsizetype longer = std::max(typed.size(), right.size());
    return 2 * letterDistance(typed, right) <= longer ? Misspelt : Other;
}

}

bool Judged::faultless() const
{
    return std::ranges::all_of(words, [](const Word& word) { return word.verdict == Verdict::Right; });
}

int Judged::mistakes() const
{
    return int(std::ranges::count_if(words, [](const Word& word) { return word.verdict != Verdict::Right; }));
}

QString plain(const QString& text)
{
    return keyboardForm(text);
}

QStringList words(const QString& text)
{
    QStringList found;
    QString word;
    for (const QChar c : text) {
        if (c.isSpace()) {
            if (!word.isEmpty())
                found << std::exchange(word, {});
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        found << word;
    return found;
}

Judged judge(const QString& typed, const QString& sentence)
{
    const QStringList given = words(typed.normalized(QString::NormalizationForm_C));
    const QStringList wanted = words(sentence.normalized(QString::NormalizationForm_C));
    const auto n = std::size_t(given.size());
    const auto m = std::size_t(wanted.size());
    QStringList givenPlain;
    QStringList wantedPlain;
    for (const QString& word : given)
        givenPlain << plain(word);
    for (const QString& word : wanted)
        wantedPlain << plain(word);

    // rest[i][j]: the cheapest alignment of the typed words from i on with
    // the sentence's words from j on.
    std::vector<std::vector<int>> rest(n + 1, std::vector<int>(m + 1));
    for (std::size_t i = 0; i <= n; ++i)
        rest[i][m] = int(n - i) * Skip;
    for (std::size_t j = 0; j <= m; ++j)
        rest[n][j] = int(m - j) * Skip;
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            rest[i][j] = std::min(
                {rest[i + 1][j + 1] + replaceCost(givenPlain[qsizetype(i)], wantedPlain[qsizetype(j)]),
                    rest[i + 1][j] + Skip, rest[i][j + 1] + Skip});

    // From the start; where two ways cost the same, a word in its place
    // first, then a missing one, then an extra one, so that a sentence
    // typed twice is right the first time.
    Judged judged;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < n || j < m) {
        if (i < n && j < m) {
            const int replace = replaceCost(givenPlain[qsizetype(i)], wantedPlain[qsizetype(j)]);
            if (rest[i][j] == rest[i + 1][j + 1] + replace) {
                judged.words.push_back({replace == 0 ? Verdict::Right : Verdict::Wrong, given[qsizetype(i)],
                    wanted[qsizetype(j)]});
                ++i;
                ++j;
                continue;
            }
        }
        if (j < m && rest[i][j] == rest[i][j + 1] + Skip) {
            judged.words.push_back({Verdict::Missing, {}, wanted[qsizetype(j)]});
            ++j;
        } else {
            judged.words.push_back({Verdict::Extra, given[qsizetype(i)], {}});
            ++i;
        }
    }
    return judged;
}

}
