// SPDX-License-Identifier: GPL-3.0-or-later
#include "MistakeKinds.h"

#include <QStringList>
#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// What each step of the alignment costs: a row's spelling or letter is
// cheaper than any letter left out, added or swapped, and those cheaper
// than a letter put for another, so that the alignment explains a
// difference by the most specific row that can.
// A row's cost grows a little with its place in the table, so that of two
// rows that explain one difference equally the earlier one is taken.
constexpr int CaseCost = 96;
constexpr int SwapCost = 320;
constexpr int LetterCost = 480;
constexpr int OtherCost = 720;

constexpr int ruleCost(MistakeKind kind)
{
    return 160 + int(kind);
}

// Far beyond any word or gap; a longer answer is compared as a whole.
constexpr qsizetype MostCells = 16 * 1024;

bool isVowel(QChar c)
{
    return QStringView(u"aeiouäöüy").contains(c);
}

bool isConsonant(QChar c)
{
    return c.isLetter() && !isVowel(c);
}

bool isMark(QChar c)
{
    return c.isPunct() && c != u'-';
}

QChar at(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text[i] : QChar();
}

// Whether the letter at i of `text` (case folded) counts for the row as one
// written too many or left out.
bool letterCounts(Letter letter, QStringView text, qsizetype i)
{
    const QChar c = text[i];
    const QChar before = at(text, i - 1);
    const QChar next = at(text, i + 1);
    switch (letter) {
    case Letter::None:
        return false;
    case Letter::SBesideSOrSharpS:
        return c == u's' && (before == u's' || next == u's' || before == u'ß' || next == u'ß');
    case Letter::DoubledConsonant:
        return (isConsonant(c) && c != u's' && (before == c || next == c)) || (c == u'c' && next == u'k')
            || (c == u't' && next == u'z');
    case Letter::Lengthening:
        return (c == u'h' && isVowel(before)) || (c == u'e' && before == u'i')
            || (QStringView(u"aeo").contains(c) && (before == c || next == c));
    case Letter::SpaceOrHyphen:
        return (c == u' ' || c == u'-') && !isMark(before) && !isMark(next);
    case Letter::Punctuation:
        return isMark(c) || (c == u' ' && (isMark(before) || isMark(next)));
    }
    return false;
}

// Whether a spelling of `length` letters at i of the right form stands
// where the row's spellings count.
bool placeFits(Where where, QStringView right, qsizetype i, qsizetype length)
{
    switch (where) {
    case Where::Anywhere:
        return true;
    case Where::SyllableEnd: {
        const QChar next = at(right, i + length);
        return at(right, i - 1).isLetter() && (!next.isLetter() || isConsonant(next));
    }
    case Where::BeforeIAndVowel:
        return at(right, i + length) == u'i' && isVowel(at(right, i + length + 1));
    }
    return false;
}

struct Step {
    int cost = std::numeric_limits<int>::max();
    qsizetype fromRight = 0;
    qsizetype fromWrong = 0;
    std::optional<MistakeKind> kind;
    bool capitals = false;
};

bool isDasWord(const QString& folded)
{
    return folded == u"das"_s || folded == u"dass"_s || folded == u"daß"_s;
}

struct Word {
    qsizetype start;
    qsizetype length;
};

std::vector<Word> wordsOf(QStringView text)
{
    std::vector<Word> words;
    for (qsizetype i = 0; i < text.size();) {
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].isLetter())
            ++end;
        words.push_back({i, end - i});
        i = end;
    }
    return words;
}

// What a keyboard types for each typographic form.
QChar plainForm(QChar c)
{
    switch (c.unicode()) {
    case 0x201C: // “
    case 0x201D: // ”
    case 0x201E: // „
    case 0x201F: // ‟
    case 0x00AB: // «
    case 0x00BB: // »
        return u'"';
    case 0x2018: // ‘
    case 0x2019: // ’
    case 0x201A: // ‚
    case 0x201B: // ‛
    case 0x2039: // ‹
    case 0x203A: // ›
    case 0x02BC: // ʼ
    case 0x00B4: // ´
    case 0x0060: // `
        return u'\'';
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // –
    case 0x2014: // —
    case 0x2015: // ―
    case 0x2212: // minus
        return u'-';
    default:
        return c;
    }
}

// "das" and "dass" are told apart as whole words: the wrong one takes the
// right one's letters in its own case, so that the alignment sees only
// what else differs.
QString withDasWordsAligned(QStringView right, QString wrong, MistakeKinds& kinds)
{
    const std::vector<Word> rightWords = wordsOf(right);
    const std::vector<Word> wrongWords = wordsOf(wrong);
    if (rightWords.size() != wrongWords.size())
        return wrong;
    for (std::size_t k = rightWords.size(); k-- > 0;) {
        const QString r = right.mid(rightWords[k].start, rightWords[k].length).toString();
        const QString w = wrong.mid(wrongWords[k].start, wrongWords[k].length);
        const QString rf = r.toLower();
        const QString wf = w.toLower();
        if (rf.size() != r.size() || wf.size() != w.size())
            continue;
        if (rf == wf || !isDasWord(rf) || !isDasWord(wf))
            continue;
        kinds.add((rf == u"das"_s) != (wf == u"das"_s) ? MistakeKind::DasOrDass : MistakeKind::SharpS);
        QString put = rf;
        if (w.front().isUpper())
            put[0] = put[0].toUpper();
        wrong.replace(wrongWords[k].start, wrongWords[k].length, put);
    }
    return wrong;
}

}

std::optional<MistakeKind> kindNamed(QStringView name)
{
    for (const KindRow& row : KindTable) {
        if (row.name == name)
            return row.kind;
    }
    return std::nullopt;
}

QStringList MistakeKinds::names() const
{
    QStringList list;
    for (const KindRow& row : KindTable) {
        if (has(row.kind))
            list << row.name.toString();
    }
    return list;
}

MistakeKinds classify(QStringView rightForm, QStringView wrongForm)
{
    const QString right = rightForm.trimmed().toString().normalized(QString::NormalizationForm_C);
    QString wrong = wrongForm.trimmed().toString().normalized(QString::NormalizationForm_C);
    MistakeKinds kinds;
    if (right == wrong)
        return kinds;
    if ((right.size() + 1) * (wrong.size() + 1) > MostCells) {
        kinds.add(MistakeKind::Other);
        return kinds;
    }
    wrong = withDasWordsAligned(right, wrong, kinds);
    const qsizetype n = right.size();
    const qsizetype m = wrong.size();
    // Folded letter by letter, so that each keeps its place.
    const auto folded = [](QString text) {
        for (QChar& c : text)
            c = c.toLower();
        return text;
    };
    const QString r = folded(right);
    const QString w = folded(wrong);
    const auto cell = [&](qsizetype i, qsizetype j) { return std::size_t(i * (m + 1) + j); };
    std::vector<Step> steps(std::size_t((n + 1) * (m + 1)));
    steps[0].cost = 0;
    const auto reach = [&](qsizetype i, qsizetype j, qsizetype toI, qsizetype toJ, int cost,
                           std::optional<MistakeKind> kind, bool capitals = false) {
        Step& target = steps[cell(toI, toJ)];
        const int total = steps[cell(i, j)].cost + cost;
        if (total < target.cost)
            target = {total, i, j, kind, capitals};
    };
    for (qsizetype i = 0; i <= n; ++i) {
        for (qsizetype j = 0; j <= m; ++j) {
            if (steps[cell(i, j)].cost == std::numeric_limits<int>::max())
                continue;
            if (i < n && j < m) {
                if (r[i] == w[j])
                    reach(i, j, i + 1, j + 1, right[i] == wrong[j] ? 0 : CaseCost, std::nullopt,
                        right[i] != wrong[j]);
                if (i + 1 < n && j + 1 < m && r[i] == w[j + 1] && r[i + 1] == w[j] && r[i] != r[i + 1])
                    reach(i, j, i + 2, j + 2, SwapCost, MistakeKind::LettersSwapped);
            }
            for (const KindRow& row : KindTable) {
                for (const SpellingPair& pair : row.pairs) {
                    for (const auto& [one, other] :
                        {std::pair {pair.one, pair.other}, std::pair {pair.other, pair.one}}) {
                        if (i < n && j < m && r[i] == one.front() && w[j] == other.front()
                            && QStringView(r).mid(i).startsWith(one)
                            && QStringView(w).mid(j).startsWith(other)
                            && placeFits(pair.where, r, i, one.size()))
                            reach(i, j, i + one.size(), j + other.size(), ruleCost(row.kind), row.kind,
                                right[i].isUpper() != wrong[j].isUpper());
                    }
                }
            }
            if (i < n) {
                const auto row = std::ranges::find_if(
                    KindTable, [&](const KindRow& row) { return letterCounts(row.letter, r, i); });
                if (row != KindTable.end())
                    reach(i, j, i + 1, j, ruleCost(row->kind), row->kind);
                else
                    reach(i, j, i + 1, j, LetterCost,
                        r[i].isLetter() ? MistakeKind::LetterMissing : MistakeKind::Other);
            }
            if (j < m) {
                const auto row = std::ranges::find_if(
                    KindTable, [&](const KindRow& row) { return letterCounts(row.letter, w, j); });
                if (row != KindTable.end())
                    reach(i, j, i, j + 1, ruleCost(row->kind), row->kind);
                else
                    reach(i, j, i, j + 1, LetterCost,
                        w[j].isLetter() ? MistakeKind::LetterAdded : MistakeKind::Other);
            }
            if (i < n && j < m && r[i] != w[j])
                reach(i, j, i + 1, j + 1, OtherCost, MistakeKind::Other);
        }
    }
    for (qsizetype i = n, j = m; i > 0 || j > 0;) {
        const Step& step = steps[cell(i, j)];
        if (step.kind)
            kinds.add(*step.kind);
        if (step.capitals)
            kinds.add(MistakeKind::Capitals);
        i = step.fromRight;
        j = step.fromWrong;
    }
    // Two forms that differ are a mistake, whatever step the alignment
    // took.
    if (kinds.empty())
        kinds.add(MistakeKind::Other);
    return kinds;
}

QString keyboardForm(const QString& text)
{
    QString typed = text.normalized(QString::NormalizationForm_C);
    for (QChar& c : typed)
        c = plainForm(c);
    return typed;
}

MistakeKinds AnswerKey::kindsOf(const QString& wrong) const
{
    // A field left blank is a question unanswered, no misspelling.
    const QString trimmed = wrong.trimmed();
    if (trimmed.isEmpty())
        return {};
    for (const Given& form : given) {
        if (form.form.trimmed() == trimmed)
            return form.kinds;
    }
    return classify(right, wrong);
}
