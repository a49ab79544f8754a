// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordBox.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns a log of events about words into a box of words with compartments and due days, and turns
// those words into questions. journalText writes events as tab-separated lines and readJournal
// takes them apart again; replay plays the events in order of time into a Box. dueWords and
// dueWordsOfOneKind then pick from that Box what to ask on a given day, and askingFor makes a
// word's question and answer. No state is kept between calls: compartment and due day are worked
// out from the events on every replay, using local calendar days.
struct KindName {
    BoxEvent::Kind kind;
    QLatin1StringView name;
};
// Each kind needs a row: journalText uses the row it finds without a check, and readJournal
// refuses a name that has none. Changing a name makes journals already written unreadable.
constexpr std::array<KindName, 4> KindNames {{
    {BoxEvent::Kind::Added, "neu"_L1},
    {BoxEvent::Kind::Listed, "liste"_L1},
    {BoxEvent::Kind::Right, "richtig"_L1},
    {BoxEvent::Kind::Wrong, "falsch"_L1},
}};

constexpr QLatin1StringView Remark
    = "# Melvaro 2: meine Wörter (Zeit, Art, Wort, Text davor, Text danach, Form)"_L1;

// Tab and line feed separate fields and lines in the journal, so neither may stand raw in a text.
// The backslash is doubled so that unescaped can tell a written \t from a tab.
QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Undoes escaped, and gives nothing at the first character that escaped would not have needed to
// leave that way: a raw control character or an unknown escape.
std::optional<QString> unescaped(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            // A control character has no business in a word.
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
            out += c;
            continue;
        }
        // Steps on to the character after the backslash; a backslash at the very end has none and
        // makes the text invalid.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

QString timeText(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> timeOf(QStringView text)
{
    // 2027-01-03T09:15:00.000Z, as written: a hand's other spellings are faults.
    if (text.size() != 24 || !text.endsWith(u'Z'))
        return std::nullopt;
    QDateTime at = QDateTime::fromString(text.toString(), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toUTC();
}

// Due days count in the pupil's calendar, not in UTC: 23:30 UTC is already the next day in a zone
// one hour ahead.
QDate localDate(const QDateTime& at)
{
    return at.toLocalTime().date();
}

// Only a comma at the very start goes: ", dass" becomes "dass".
QString withoutComma(const QString& form)
{
    return form.startsWith(u',') ? form.mid(1).trimmed() : form.trimmed();
}

// True where both forms are the same word and differ only in the leading comma: "dass" for ",
// dass" is such a case, ", das" for ", dass" is not, as the words differ too. A word without a
// recorded wrong form never is.
bool commaWasTheMistake(const BoxWord& word)
{
    return !word.wrong.isEmpty() && word.wrong.trimmed() != word.key.right.trimmed()
        && withoutComma(word.wrong) == withoutComma(word.key.right);
}

}

// Compares every field, so that two events count as equal in replay's set only if nothing tells
// them apart. The times are named first because std::tie binds to lvalues.
bool BoxEvent::operator<(const BoxEvent& other) const
{
    const qint64 time = at.toMSecsSinceEpoch();
    const qint64 otherTime = other.at.toMSecsSinceEpoch();
    return std::tie(time, kind, key, form) < std::tie(otherTime, other.kind, other.key, other.form);
}

QByteArray WordBox::journalText(const std::vector<BoxEvent>& events)
{
    QString text = Remark + u'\n';
    for (const BoxEvent& event : events) {
        const auto kind = std::find_if(
            KindNames.begin(), KindNames.end(), [&](const KindName& row) { return row.kind == event.kind; });
        text += timeText(event.at) + u'\t' + kind->name + u'\t' + escaped(event.key.right) + u'\t'
            + escaped(event.key.before) + u'\t' + escaped(event.key.after) + u'\t' + escaped(event.form)
            + u'\n';
    }
    return text.toUtf8();
}

// Stops at the first faulty line; the result then holds the fault and also the events read before
// it, so a caller has to look at the fault. A file over the size limit gives a fault and no
// events.
WordBox::Journal WordBox::readJournal(const QByteArray& bytes)
{
    Journal journal;
    if (bytes.size() > LargestJournal)
        return {{}, u"Die Datei ist größer als %1 MB."_s.arg(LargestJournal / 1024 / 1024)};
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype start = 0;
    int line = 0;
    while (start < bytes.size()) {
        ++line;
        const qsizetype end = bytes.indexOf('\n', start);
        // The last line that lacks its end is the write a stop cut short.
        if (end < 0)
            break;
        const QByteArrayView raw(bytes.constData() + start, end - start);
        // Moved on before the line is looked at, so that every "continue" below goes to the next
        // line. Only the line feed is cut off: in an event's line ending in CR LF, the CR stays in
        // the last field and unescaped refuses it.
        start = end + 1;
        const auto fault = [&](const QString& what) {
            journal.fault = u"Zeile %1: %2"_s.arg(line).arg(what);
            return journal;
        };
        const QString text = decode(raw);
        if (decode.hasError())
            return fault(u"kein gültiges UTF-8"_s);
        if (text.startsWith(u'#') || text.isEmpty())
            continue;
        // Split before unescaping: a tab inside a text is still backslash and t here, so it cannot
        // be taken for a separator. Empty fields are kept and count towards the six.
        const QList<QStringView> fields = QStringView(text).split(u'\t');
        if (fields.size() != 6)
            return fault(u"%1 statt 6 Felder"_s.arg(fields.size()));
        BoxEvent event;
        const std::optional<QDateTime> at = timeOf(fields[0]);
        if (!at)
            return fault(u"keine Zeit wie 2027-01-03T09:15:00.000Z"_s);
        event.at = *at;
        const auto kind = std::find_if(
            KindNames.begin(), KindNames.end(), [&](const KindName& row) { return fields[1] == row.name; });
        if (kind == KindNames.end())
            return fault(u"unbekannte Art „%1“"_s.arg(fields[1].left(20)));
        event.kind = kind->kind;
        std::array<QString, 4> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const std::optional<QString> field = unescaped(fields[qsizetype(i) + 2]);
            if (!field)
                return fault(u"ein Steuerzeichen oder ein \\ ohne t, n, r oder \\ dahinter"_s);
            // Measured after unescaping, so an escaped tab counts as one character.
            if (field->size() > LongestText)
                return fault(u"ein Text ist länger als %1 Zeichen"_s.arg(LongestText));
            texts[i] = *field;
        }
        event.key = {texts[0], texts[1], texts[2]};
        event.form = texts[3];
        if (event.key.right.trimmed().isEmpty())
            return fault(u"das Wort fehlt"_s);
        journal.events.push_back(std::move(event));
    }
    return journal;
}

// The pointer goes into the box's own words: it holds only while the box lives and its words are
// not changed. Null if the key is not there.
const BoxWord* WordBox::Box::find(const WordKey& key) const
{
    const auto at
        = std::find_if(words.begin(), words.end(), [&](const BoxWord& word) { return word.key == key; });
    return at == words.end() ? nullptr : &*at;
}

WordBox::Box WordBox::replay(std::vector<BoxEvent> events)
{
    // By time alone: what one process did within a millisecond keeps its
    // journal's order.
    std::stable_sort(events.begin(), events.end(),
        [](const BoxEvent& one, const BoxEvent& other) { return one.at < other.at; });
    // The same event from two merged journals is kept once, at its first place.
    std::set<BoxEvent> seen;
    std::erase_if(events, [&](const BoxEvent& event) { return !seen.insert(event).second; });
    // Words by key while replaying; the box's order is that of arrival.
    std::vector<std::optional<BoxWord>> arrived;
    // Maps a key to its index in arrived. Slots there are emptied but never removed, so the
    // indices stay right.
    std::map<WordKey, std::size_t> inBox;
    std::set<WordKey> listed;
    Box box;
    const auto add = [&](const BoxEvent& event, const QString& wrong) {
        if (inBox.contains(event.key))
            return;
        inBox.emplace(event.key, arrived.size());
        arrived.push_back(BoxWord {.key = event.key, .wrong = wrong});
    };
    for (const BoxEvent& event : events) {
        switch (event.kind) {
        case BoxEvent::Kind::Added:
            add(event, event.form);
            break;
        case BoxEvent::Kind::Listed:
            // A key is listed once for good: a word that has left the box does not come back by a
            // later Listed event, only by an Added one.
            if (listed.insert(event.key).second) {
                box.listed.push_back(event.key);
                add(event, {});
            }
            break;
        case BoxEvent::Kind::Right:
        case BoxEvent::Kind::Wrong: {
            const auto at = inBox.find(event.key);
            // An answer to a word not in the box, never added or already learnt, changes nothing.
            if (at == inBox.end())
                break;
            BoxWord& word = *arrived[at->second];
            const QDate day = localDate(event.at);
            if (event.kind == BoxEvent::Kind::Wrong) {
                word.compartment = 1;
                // An invalid date makes isDue true on any day, so the word can be asked again at
                // once.
                word.due = {};
            } else if (isDue(word, day)) {
                // Answered right on another PC as well: counted once.
                if (word.compartment == Compartments) {
                    // Right in the last compartment: the word leaves the box. The slot is emptied
                    // before the erase, which invalidates the iterator.
                    arrived[at->second].reset();
                    inBox.erase(at);
                    break;
                }
                ++word.compartment;
                // The wait is that of the new compartment: right in 2 moves the word to 3, due
                // DaysUntilDue[3] days after the answer's day. A right answer before that day is
                // passed over.
                word.due = day.addDays(DaysUntilDue[word.compartment]);
            }
            break;
        }
        }
    }
    for (std::optional<BoxWord>& word : arrived) {
        if (word)
            box.words.push_back(std::move(*word));
    }
    return box;
}

bool WordBox::isDue(const BoxWord& word, const QDate& today)
{
    return !word.due.isValid() || word.due <= today;
}

// Lowest compartment first, and in order of arrival within one, so the cut to "most" drops words
// of the highest compartments. A negative "most" gives none.
std::vector<BoxWord> WordBox::dueWords(const Box& box, const QDate& today, int most)
{
    std::vector<BoxWord> due;
    for (const BoxWord& word : box.words) {
        if (isDue(word, today))
            due.push_back(word);
    }
    std::stable_sort(due.begin(), due.end(),
        [](const BoxWord& one, const BoxWord& other) { return one.compartment < other.compartment; });
    if (due.size() > std::size_t(std::max(0, most)))
        due.resize(std::size_t(std::max(0, most)));
    return due;
}

std::optional<WordBox::DictatedWord> WordBox::dictatedWord(const JudgedWord& word)
{
    if (word.verdict != WordVerdict::Wrong && word.verdict != WordVerdict::Missing)
        return std::nullopt;
    // Strips punctuation and white space from both ends only: "Haus," becomes "Haus", a hyphen
    // inside stays.
    const auto bare = [](const QString& text) {
        qsizetype first = 0;
        qsizetype last = text.size();
        while (first < last && (text[first].isPunct() || text[first].isSpace()))
            ++first;
        while (last > first && (text[last - 1].isPunct() || text[last - 1].isSpace()))
            --last;
        return text.sliced(first, last - first);
    };
    const QString right = bare(word.right);
    const QString written = bare(word.typed);
    // Where only punctuation at the edges was wrong, there is no word to practise. A right word
    // that is too long is refused, since cutting it would teach a false spelling; the typed one is
    // merely cut.
    if (right.isEmpty() || right.size() > LongestText
        || (word.verdict == WordVerdict::Wrong && written == right))
        return std::nullopt;
    return DictatedWord {{right}, written.left(LongestText)};
}

// ",dass" and ",  dass" both become ", dass"; a text without a leading comma is left as it is.
QString WordBox::withCommaSpaced(const QString& typed)
{
    return typed.startsWith(u',') ? u", "_s + typed.mid(1).trimmed() : typed;
}

WordBox::Asking WordBox::askingFor(const BoxWord& word)
{
    if (!word.key.sentence())
        return {word.wrong.isEmpty() ? word.key.right : word.wrong, word.key.right, word.key.right};
    // Whether the comma belongs to the question. For "Ich weiß" and ", dass" with ", das" written,
    // the comma is given: "Ich weiß, .... er kommt. (nicht „das“)", answer "dass". With "dass"
    // written, it is asked for: "Ich weiß .... er kommt. (nicht „dass“)", answer ", dass".
    const bool commaInGap = commaWasTheMistake(word);
    QString before = word.key.before.trimmed();
    if (!commaInGap && word.key.right.startsWith(u','))
        before += u',';
    const QString after = word.key.after.trimmed();
    // Puts a gap or the answer into the sentence, without a space before a comma or before
    // punctuation that opens the rest.
    const auto around = [&](const QString& gap) {
        const bool joined = before.isEmpty() || gap.startsWith(u',');
        return (joined ? before + gap : before + u' ' + gap)
            + (after.isEmpty() || after.front().isPunct() ? after : u' ' + after);
    };
    const QString wrong = commaInGap ? word.wrong.trimmed() : withoutComma(word.wrong);
    const QString answer = commaInGap ? word.key.right.trimmed() : withoutComma(word.key.right);
    return {around(u"...."_s) + (wrong.isEmpty() ? QString() : u" (nicht „%1“)"_s.arg(wrong)), answer,
        around(answer)};
}

MistakeKinds WordBox::kindsOf(const BoxWord& word)
{
    return word.wrong.isEmpty() ? MistakeKinds {} : classify(word.key.right, word.wrong);
}

std::vector<BoxWord> WordBox::dueWordsOfOneKind(const Box& box, const QDate& today, int most)
{
    // Asks for all due words, as the kinds must be counted before anything is cut to "most".
    std::vector<BoxWord> due = dueWords(box, today, int(box.words.size()));
    std::array<int, KindTable.size()> counts {};
    for (const BoxWord& word : due) {
        const MistakeKinds kinds = kindsOf(word);
        for (const KindRow& row : KindTable)
            counts[std::size_t(row.kind)] += kinds.has(row.kind) ? 1 : 0;
    }
    // A word counts for each of its kinds. With a tie, the kind with the lowest value wins; if no
    // due word has a kind, all of them stay.
    const auto largest = std::ranges::max_element(counts);
    if (*largest > 0) {
        const auto kind = MistakeKind(largest - counts.begin());
        std::erase_if(due, [&](const BoxWord& word) { return !kindsOf(word).has(kind); });
    }
    if (due.size() > std::size_t(std::max(0, most)))
        due.resize(std::size_t(std::max(0, most)));
    return due;
}
