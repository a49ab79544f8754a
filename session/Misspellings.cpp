// SPDX-License-Identifier: GPL-3.0-or-later
#include "Misspellings.h"

#include <QStringView>
#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Where in the right form a change is made (read in small letters, at the
// letters it replaces).
enum class Place : std::uint8_t {
    Anywhere,
    // After a letter of the word, before its end or a consonant.
    SyllableEnd,
    // Before an "i" and a vowel: "-tion".
    BeforeIAndVowel,
    // After a short vowel (one vowel alone) and before a vowel: where a
    // pupil doubles a consonant that is single ("Ökollogie").
    AfterShortVowel,
    // Before a consonant or the word's end: the h that lengthens a vowel.
    BeforeConsonantOrEnd,
    // An "i" after a consonant, before one consonant and a vowel: where a
    // pupil writes "ie" ("Maschiene").
    OpenSyllable,
    WordStart,
    WordEnd,
    // A c spoken as k: before a, o, u, a consonant other than h or k.
    HardC,
    // A c spoken as z: before e, i, ä, y.
    SoftC,
};

// One way a right form is misspelled by a rule of KindTable: `from`, in
// small letters, written `to`.
struct Change {
    MistakeKind kind;
    QStringView from;
    QStringView to;
    Place place = Place::Anywhere;
};

constexpr qsizetype LongestForm = 40;
// A form made by one change is nearly always of that change's kind: far
// more forms tried than this means a text no rule fits.
constexpr int MostChecks = 16;

// In the order a kind's forms are taken: the commonest mistake first.
constexpr std::array<Change, 66> Changes {{
    {MistakeKind::SharpS, u"ß", u"ss"},
    {MistakeKind::SharpS, u"ß", u"s"},
    {MistakeKind::SharpS, u"ss", u"ß"},
    {MistakeKind::SharpS, u"ss", u"s"},

    {MistakeKind::DoubledConsonant, u"rr", u"r"},
    {MistakeKind::DoubledConsonant, u"ll", u"l"},
    {MistakeKind::DoubledConsonant, u"tt", u"t"},
    {MistakeKind::DoubledConsonant, u"mm", u"m"},
    {MistakeKind::DoubledConsonant, u"nn", u"n"},
    {MistakeKind::DoubledConsonant, u"ff", u"f"},
    {MistakeKind::DoubledConsonant, u"pp", u"p"},
    {MistakeKind::DoubledConsonant, u"bb", u"b"},
    {MistakeKind::DoubledConsonant, u"dd", u"d"},
    {MistakeKind::DoubledConsonant, u"gg", u"g"},
    {MistakeKind::DoubledConsonant, u"ck", u"k"},
    {MistakeKind::DoubledConsonant, u"tz", u"z"},
    {MistakeKind::DoubledConsonant, u"ck", u"kk"},
    {MistakeKind::DoubledConsonant, u"tz", u"zz"},
    {MistakeKind::DoubledConsonant, u"k", u"ck", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"z", u"tz", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"l", u"ll", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"m", u"mm", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"n", u"nn", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"t", u"tt", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"r", u"rr", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"p", u"pp", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"f", u"ff", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"b", u"bb", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"d", u"dd", Place::AfterShortVowel},
    {MistakeKind::DoubledConsonant, u"g", u"gg", Place::AfterShortVowel},

    {MistakeKind::Lengthening, u"ah", u"a", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"eh", u"e", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"oh", u"o", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"uh", u"u", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"äh", u"ä", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"öh", u"ö", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"üh", u"ü", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"ih", u"i", Place::BeforeConsonantOrEnd},
    {MistakeKind::Lengthening, u"ie", u"i"},
    {MistakeKind::Lengthening, u"i", u"ie", Place::OpenSyllable},
    {MistakeKind::Lengthening, u"aa", u"a"},
    {MistakeKind::Lengthening, u"ee", u"e"},
    {MistakeKind::Lengthening, u"oo", u"o"},

    {MistakeKind::FinalSound, u"d", u"t", Place::SyllableEnd},
    {MistakeKind::FinalSound, u"g", u"k", Place::SyllableEnd},
    {MistakeKind::FinalSound, u"b", u"p", Place::SyllableEnd},
    {MistakeKind::FinalSound, u"dt", u"t", Place::SyllableEnd},
    {MistakeKind::FinalSound, u"ig", u"ich", Place::WordEnd},

    {MistakeKind::Umlaut, u"ä", u"e"},

    {MistakeKind::ForeignWord, u"rh", u"r"},
    {MistakeKind::ForeignWord, u"th", u"t"},
    {MistakeKind::ForeignWord, u"ph", u"f"},
    {MistakeKind::ForeignWord, u"y", u"i"},
    {MistakeKind::ForeignWord, u"y", u"ü"},
    {MistakeKind::ForeignWord, u"c", u"k", Place::HardC},
    {MistakeKind::ForeignWord, u"c", u"z", Place::SoftC},
    {MistakeKind::ForeignWord, u"t", u"z", Place::BeforeIAndVowel},
    {MistakeKind::ForeignWord, u"s", u"t", Place::BeforeIAndVowel},
    {MistakeKind::ForeignWord, u"qu", u"kw"},
    {MistakeKind::ForeignWord, u"v", u"w", Place::AfterShortVowel},
    {MistakeKind::ForeignWord, u"v", u"f", Place::WordStart},
    {MistakeKind::ForeignWord, u"ch", u"sch", Place::WordStart},
    {MistakeKind::ForeignWord, u"eau", u"o"},
    {MistakeKind::ForeignWord, u"ou", u"u"},
    {MistakeKind::ForeignWord, u"x", u"ks"},
    {MistakeKind::ForeignWord, u"é", u"e"},
}};

bool isVowel(QChar c)
{
    return QStringView(u"aeiouäöüy").contains(c);
}

bool isConsonant(QChar c)
{
    return c.isLetter() && !isVowel(c);
}

QChar at(QStringView text, qsizetype i)
{
    return i >= 0 && i < text.size() ? text[i] : QChar();
}

bool fits(Place place, QStringView text, qsizetype i, qsizetype length)
{
    const QChar before = at(text, i - 1);
    const QChar next = at(text, i + length);
    switch (place) {
    case Place::Anywhere:
        return true;
    case Place::SyllableEnd:
        return before.isLetter() && (!next.isLetter() || isConsonant(next));
    case Place::BeforeIAndVowel:
        return next == u'i' && isVowel(at(text, i + length + 1));
    case Place::AfterShortVowel:
        return isVowel(before) && !isVowel(at(text, i - 2)) && isVowel(next);
    case Place::BeforeConsonantOrEnd:
        return !next.isLetter() || isConsonant(next);
    case Place::OpenSyllable:
        return isConsonant(before) && isConsonant(next) && isVowel(at(text, i + length + 1));
    case Place::WordStart:
        return !before.isLetter();
    case Place::WordEnd:
        return !next.isLetter();
    case Place::HardC:
        return !next.isLetter() || QStringView(u"aou").contains(next)
            || (isConsonant(next) && next != u'h' && next != u'k');
    case Place::SoftC:
        return QStringView(u"eiäy").contains(next);
    }
    return false;
}

// `right` with the letters at i (`length` of them) written `to`, a capital
// kept a capital.
QString changed(const QString& right, qsizetype i, qsizetype length, QStringView to)
{
    QString put = to.toString();
    if (right[i].isUpper())
        put[0] = put[0].toUpper();
    QString form = right;
    return form.replace(i, length, put);
}

// Whether a form is words, as a gap holds them: letters, with spaces,
// hyphens, apostrophes and punctuation between or around them.
bool isWords(const QString& form)
{
    return std::ranges::any_of(form, [](QChar c) { return c.isLetter(); })
        && std::ranges::all_of(
            form, [](QChar c) { return c.isLetter() || c == u' ' || QStringView(u"-'’.,;:!?").contains(c); });
}

QStringList wordsOf(const QString& form)
{
    QStringList words;
    QString word;
    for (const QChar c : form + u' ') {
        if (c.isLetter())
            word += c;
        else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    return words;
}

}

std::vector<Misspellings::Made> Misspellings::of(
    const QString& rightForm, const QStringList& accepted, const Known& known, int most)
{
    const QString right = rightForm.trimmed();
    std::vector<Made> made;
    // A gap holds a word or a few; a longer text is no form to misspell,
    // and each form tried is aligned with it letter by letter.
    if (right.isEmpty() || right.size() > LongestForm || most <= 0 || !isWords(right))
        return made;
    // Checked each by its alignment with the right form, and only so many.
    int checks = MostChecks;
    const auto fitsAsMisspelling = [&](const QString& form, MistakeKind kind) {
        if (form == right || accepted.contains(form) || checks <= 0)
            return false;
        if (known && std::ranges::all_of(wordsOf(form), known))
            return false;
        --checks;
        return classify(right, form) == MistakeKinds {kind};
    };

    // Every form by the table's changes, each kind's in the table's order;
    // each is checked only when its turn comes, as checking aligns it with
    // the right form letter by letter.
    const QString small = right.toLower();
    // toLower() keeps every letter of a German word in its place.
    if (small.size() != right.size())
        return made;
    std::vector<std::vector<QString>> byKind(KindTable.size());
    QStringList seen;
    for (const Change& change : Changes) {
        for (qsizetype i = small.indexOf(change.from); i >= 0; i = small.indexOf(change.from, i + 1)) {
            if (!fits(change.place, small, i, change.from.size()))
                continue;
            const QString form = changed(right, i, change.from.size(), change.to);
            if (!seen.contains(form)) {
                seen << form;
                byKind[std::size_t(change.kind)].push_back(form);
            }
        }
    }
    // One form of each kind in turn, so that they train different rules.
    std::vector<std::size_t> next(byKind.size());
    for (bool any = true; any && int(made.size()) < most;) {
        any = false;
        for (std::size_t kind = 0; kind < byKind.size() && int(made.size()) < most; ++kind) {
            while (next[kind] < byKind[kind].size()) {
                const QString& form = byKind[kind][next[kind]++];
                if (fitsAsMisspelling(form, MistakeKind(kind))) {
                    made.push_back({form, MistakeKind(kind)});
                    any = true;
                    break;
                }
            }
        }
    }
    // The case of the first letter only where the rules give too few.
    if (int(made.size()) < most && right[0].isLetter()) {
        QString form = right;
        form[0] = form[0].isUpper() ? form[0].toLower() : form[0].toUpper();
        if (!seen.contains(form) && fitsAsMisspelling(form, MistakeKind::Capitals))
            made.push_back({form, MistakeKind::Capitals});
    }
    return made;
}
