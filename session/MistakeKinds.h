// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of mistake a wrong answer is, as German schools sort spelling
// mistakes: from the right form and the wrong one (typed, or the tile or
// option chosen) one or more kinds, found by aligning the two spellings
// letter by letter with the rules of KindTable. Each row of that table is
// one kind: its name as tables, pages and records give it, what it covers,
// and the spellings or letters that make it. The table is the place to
// answer a teacher's question about a kind.
//
// Precedence: a difference that a row's spellings or letters explain is
// that row's kind; a letter left out, one too many or two swapped are named
// only where no other row explains the difference (a doubled consonant left
// single is "doppelter Mitlaut", not also "Buchstabe fehlt"), and a letter
// put for another where none does is "sonstiger Fehler".
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

enum class MistakeKind : std::uint8_t {
    Capitals,
    DasOrDass,
    SharpS,
    DoubledConsonant,
    Lengthening,
    FinalSound,
    Umlaut,
    ForeignWord,
    Spacing,
    Punctuation,
    LetterMissing,
    LetterAdded,
    LettersSwapped,
    Other,
};

// Two spellings a pupil puts for one another, either way round: in the
// right form one, in the wrong form the other.
// Where a pair counts, read in the right form.
enum class Where : std::uint8_t {
    Anywhere,
    // After a letter of the word, before its end or a consonant: the end
    // of a word or of a syllable ("Hund", "Trends", "Atmosphäre").
    SyllableEnd,
    // Before an "i" and a vowel: "-tion", "-tiell".
    BeforeIAndVowel,
};

struct SpellingPair {
    QStringView one;
    QStringView other;
    Where where = Where::Anywhere;
};

// A single letter written too many or left out that counts for a row, read
// in the form that holds it (the wrong one for a letter too many).
enum class Letter : std::uint8_t {
    None,
    SBesideSOrSharpS, // "Pesimismus", "hasstig"
    DoubledConsonant, // a consonant beside its double, the c of ck, the t of tz
    Lengthening, // h after a vowel, e after i, a vowel beside its double
    SpaceOrHyphen,
    Punctuation, // a mark, or a space beside one
};

struct KindRow {
    MistakeKind kind;
    QStringView name;
    QStringView covers; // in German, for the teacher
    std::span<const SpellingPair> pairs = {};
    Letter letter = Letter::None;
};

namespace KindRules {

inline constexpr std::array<SpellingPair, 2> SharpS {{{u"ß", u"s"}, {u"ß", u"ss"}}};
inline constexpr std::array<SpellingPair, 2> Doubled {{{u"kk", u"ck"}, {u"zz", u"tz"}}};
inline constexpr std::array<SpellingPair, 6> FinalSound {{
    {u"d", u"t", Where::SyllableEnd},
    {u"g", u"k", Where::SyllableEnd},
    {u"b", u"p", Where::SyllableEnd},
    {u"g", u"ch", Where::SyllableEnd},
    {u"d", u"dt", Where::SyllableEnd},
    {u"t", u"dt", Where::SyllableEnd},
}};
inline constexpr std::array<SpellingPair, 2> Umlaut {{{u"ä", u"e"}, {u"äu", u"eu"}}};
inline constexpr std::array<SpellingPair, 18> Foreign {{
    {u"ph", u"f"}, {u"th", u"t"}, {u"rh", u"r"}, {u"y", u"i"}, {u"y", u"ü"}, {u"y", u"j"}, {u"c", u"k"},
    {u"c", u"z"}, {u"qu", u"kw"}, {u"v", u"f"}, {u"v", u"w"}, {u"eau", u"o"}, {u"ou", u"u"}, {u"x", u"ks"},
    {u"é", u"e"}, {u"ch", u"sch"}, {u"t", u"z", Where::BeforeIAndVowel}, // "Revolution", "Revoluzion"
    {u"s", u"t", Where::BeforeIAndVowel}, // "Erosion", "Erotion"
}};

}

// One row per kind, in the order of precedence among rows that explain the
// same difference equally well, and the order the results list them in.
inline constexpr std::array<KindRow, 14> KindTable {{
    {MistakeKind::Capitals, u"Groß- und Kleinschreibung",
        u"ein großer Buchstabe statt eines kleinen oder umgekehrt"},
    {MistakeKind::DasOrDass, u"das oder dass",
        u"„das“ statt „dass“ (oder „daß“) und umgekehrt, als ganzes Wort"},
    {MistakeKind::SharpS, u"s, ss oder ß",
        u"s, ss und ß füreinander, auch ein s zu viel oder zu wenig neben s oder ß", KindRules::SharpS,
        Letter::SBesideSOrSharpS},
    {MistakeKind::DoubledConsonant, u"doppelter Mitlaut",
        u"ein Mitlaut einfach statt doppelt oder doppelt statt einfach, auch ck/k und tz/z",
        KindRules::Doubled, Letter::DoubledConsonant},
    {MistakeKind::Lengthening, u"Dehnung",
        u"ie/i, das Dehnungs-h nach einem Selbstlaut, ein doppelter Selbstlaut (aa, ee, oo), fehlend oder zu "
        u"viel",
        {}, Letter::Lengthening},
    {MistakeKind::FinalSound, u"Auslaut",
        u"d/t, g/k, b/p (auch dt, g/ch) am Ende eines Wortes oder einer Silbe, vor einem Mitlaut",
        KindRules::FinalSound},
    {MistakeKind::Umlaut, u"ä oder e, äu oder eu", u"ä und e, äu und eu füreinander", KindRules::Umlaut},
    {MistakeKind::ForeignWord, u"Fremdwort",
        u"ph/f, th/t, rh/r, y/i, c/k, c/z, qu/kw, v/f, v/w, eau/o, ou/u, x/ks, é/e, ch/sch, t/z und s/t vor "
        u"i und "
        u"Selbstlaut (-tion, -sion)",
        KindRules::Foreign},
    {MistakeKind::Spacing, u"getrennt oder zusammen",
        u"ein Leerzeichen oder Bindestrich zu viel oder zu wenig", {}, Letter::SpaceOrHyphen},
    {MistakeKind::Punctuation, u"Zeichensetzung", u"ein Satzzeichen (Komma, Punkt ...) zu viel oder zu wenig",
        {}, Letter::Punctuation},
    {MistakeKind::LetterMissing, u"Buchstabe fehlt", u"ein Buchstabe fehlt, den keine Regel oben erklärt"},
    {MistakeKind::LetterAdded, u"Buchstabe zu viel", u"ein Buchstabe zu viel, den keine Regel oben erklärt"},
    {MistakeKind::LettersSwapped, u"Buchstaben vertauscht", u"zwei benachbarte Buchstaben vertauscht"},
    {MistakeKind::Other, u"sonstiger Fehler", u"ein Buchstabe statt eines anderen, wo keine Regel passt"},
}};

constexpr const KindRow& rowOf(MistakeKind kind)
{
    return KindTable[std::size_t(kind)];
}

inline QString kindName(MistakeKind kind)
{
    return rowOf(kind).name.toString();
}

// The kind of that name, exactly as the table writes it.
std::optional<MistakeKind> kindNamed(QStringView name);

// A set of kinds, listed in the table's order.
class MistakeKinds {
public:
    constexpr MistakeKinds() = default;
    constexpr MistakeKinds(std::initializer_list<MistakeKind> kinds)
    {
        for (MistakeKind kind : kinds)
            add(kind);
    }
    constexpr void add(MistakeKind kind) { bits |= std::uint16_t(1u << unsigned(kind)); }
    constexpr bool has(MistakeKind kind) const { return bits & (1u << unsigned(kind)); }
    constexpr bool empty() const { return bits == 0; }
    constexpr bool operator==(const MistakeKinds&) const = default;
    QStringList names() const;

private:
    std::uint16_t bits = 0;
};

// The kinds of the wrong form against the right one, the blanks at their
// ends aside; none where they are the same.
MistakeKinds classify(QStringView right, QStringView wrong);

// The text as a keyboard types it: composed (NFC), typographic quotes,
// apostrophes and dashes as the plain ones.
QString keyboardForm(const QString& text);

// What a run needs to sort its wrong answers: each question's right form
// and the kinds a teacher wrote after some of its wrong forms, which stand
// instead of the rule's.
struct AnswerKey {
    QString right = {};
    struct Given {
        QString form;
        MistakeKinds kinds;
    };
    std::vector<Given> given = {};

    // None for a blank answer: nothing was spelt.
    MistakeKinds kindsOf(const QString& wrong) const;
};
