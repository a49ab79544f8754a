// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetFormat.h"

#include "SetWidths.h"
#include "platform/TextFile.h"
#include "platform/WaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Read from a share that stalls, a set this long is given up.
constexpr std::chrono::seconds LongestRead {10};

// The same words whether the file was read or bytes were given.
QString tooLarge()
{
    // A whole-number division, so the limit is shown in full megabytes, rounded down.
    return u"Die Datei ist zu groß (mehr als %1 MB); eine Übung ist eine kleine Textdatei."_s.arg(
        SetFormat::MaxFileBytes / (1024 * 1024));
}

// Windows-1252's 0x80 to 0x9F; the five bytes it leaves undefined become
// U+FFFD, which the line check then reports. The rest is Latin-1.
constexpr std::array<char16_t, 32> Windows1252High {
    0x20AC,
    0xFFFD,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0xFFFD,
    0x017D,
    0xFFFD,
    0xFFFD,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0xFFFD,
    0x017E,
    0x0178,
};

// One byte gives one character, so the text can be sized before it is filled. Only 0x80 to 0x9F go
// through the table: 0x84 is entry 4, U+201E („). Any other byte is its own code point, as 0xE4 is
// ä.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte <= 0x9F ? QChar(Windows1252High[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

// The bytes Windows-1252 has for a text; '?' for a character it has not.
QByteArray toWindows1252(QStringView text)
{
    // The way back from fromWindows1252(), which convertedTwice() uses to recover the bytes an
    // editor once misread. "ÃŸ" gives C3 for Ã, and for Ÿ (entry 31 of the table) 0x80 + 31 = 9F;
    // C3 9F is UTF-8's ß.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The table holds U+FFFD for its undefined bytes, so a U+FFFD in the text would be found
        // there. The test below keeps it from being written as the first such byte, 0x81.
        const auto high = std::ranges::find(Windows1252High, c);
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
            bytes[i] = char(c);
        else if (c != 0xFFFD && high != Windows1252High.end())
            bytes[i] = char(0x80 + (high - Windows1252High.begin()));
        else
            bytes[i] = '?';
    }
    return bytes;
}

// Old editors write Windows-1252 ("ANSI"); a file that is not valid UTF-8
// is one of those, unless it also holds what UTF-8 makes of the letters a
// German text uses (ä is C3 A4, „ is E2 80 9E): then lines of both kinds
// were put together, and an editor shows one kind or the other garbled
// ("GrÃ¶ÃŸe"). Such a file is read line by line, each line as what it is,
// so that every other fault can still be shown legibly, and is refused.
struct Decoded {
    QStringList lines = {};
    bool mark = false; // a UTF-8 byte order mark at the start
    int utf8Line = 0; // the first line with UTF-8's letters, from 1
    int ansiLine = 0; // the first line that is not UTF-8
    // Plain ASCII lines fit both encodings and prove nothing. Mixed therefore needs a line that
    // cannot be UTF-8 together with a sign of UTF-8, which is either its typical letters or the
    // mark at the start.
    bool mixed() const { return ansiLine && (utf8Line || mark); }
};

bool validUtf8(QByteArrayView line, QString* text)
{
    // A mark inside the text stays in it, where the line check finds it.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    *text = utf8.decode(line);
    // The error state is asked after the assignment above, because the decoding takes place when
    // its result is turned into a QString. *text is written even when the answer is false;
    // decode() then reads the raw bytes as Windows-1252 instead.
    return !utf8.hasError();
}

// C2 or C3 and a continuation byte (U+0080 to U+00FF: äöüß, «», §, °),
// or E2 80 to E2 84 and one (U+2000 to U+213F: „“ – … € ™). In a text
// written in Windows-1252 these are "Â" or "Ã" or "â" before a symbol,
// which no German text has.
bool hasUtf8Letters(QByteArrayView line)
{
    // A plain char may be signed, and 0xC3 would then compare as a negative number, so the bytes
    // are compared unsigned.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(line[i]); };
    // The bound is checked here because the three-byte case asks for i + 2, which can lie past the
    // end of the line.
    const auto continuation = [&](qsizetype i) { return i < line.size() && (at(i) & 0xC0) == 0x80; };
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        if ((at(i) == 0xC2 || at(i) == 0xC3) && continuation(i + 1))
            return true;
        if (at(i) == 0xE2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x84 && continuation(i + 2))
            return true;
    }
    return false;
}

Decoded decode(const QByteArray& bytes)
{
    // Works in two passes over the raw lines. The first finds out which encodings occur and where
    // each is first seen, the second turns each line into text. One pass would not do, since a
    // single ANSI line near the end can change how the first line has to be read.
    Decoded decoded;
    QByteArrayView view(bytes);
    decoded.mark = view.startsWith("\xEF\xBB\xBF");
    if (decoded.mark)
        view = view.sliced(3);
    // The last line's own line end starts no further line.
    std::vector<QByteArrayView> raw;
    // The bytes are split before decoding, which is sound because the byte of '\n' is not part of
    // a longer character in either encoding. "a\r\nb\n" gives "a" and "b": after the second line
    // from is 5, the size, and the loop ends. Blank lines in between are kept, so the numbers
    // match those an editor shows.
    for (qsizetype from = 0; from < view.size();) {
        qsizetype end = view.indexOf('\n', from);
        if (end < 0)
            end = view.size();
        QByteArrayView line = view.sliced(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        raw.push_back(line);
        from = end + 1;
    }
    std::vector<QString> asUtf8(raw.size());
    std::vector<bool> valid(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        valid[i] = validUtf8(raw[i], &asUtf8[i]);
        // Only the first line of each kind is noted, counted from 1, since 0 stands for none. One
        // line can set both numbers, if it holds UTF-8 letters and is still not valid as a whole.
        if (!valid[i] && !decoded.ansiLine)
            decoded.ansiLine = int(i + 1);
        if (!decoded.utf8Line && hasUtf8Letters(raw[i]))
            decoded.utf8Line = int(i + 1);
    }
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // Three cases. Without an ANSI line everything is UTF-8. With one and no sign of UTF-8 the
        // whole file is read as Windows-1252, including lines that happened to be valid. In a
        // mixed file the valid lines are taken as UTF-8 and the others as Windows-1252.
        if (!decoded.ansiLine || (decoded.mixed() && valid[i]))
            decoded.lines << asUtf8[i];
        else
            decoded.lines << fromWindows1252(raw[i]);
    }
    return decoded;
}

QString numberWord(qsizetype n)
{
    static const std::array<QString, 13> words {u"keine"_s, u"eine"_s, u"zwei"_s, u"drei"_s, u"vier"_s,
        u"fünf"_s, u"sechs"_s, u"sieben"_s, u"acht"_s, u"neun"_s, u"zehn"_s, u"elf"_s, u"zwölf"_s};
    // Words run from 0 to 12; larger or negative numbers are written in digits.
    return n >= 0 && n < qsizetype(words.size()) ? words[std::size_t(n)] : QString::number(n);
}

// "eine Aufgabe", "12 Aufgaben"
QString counted(qsizetype n, const QString& one, const QString& many)
{
    // For a single thing the caller gives the whole phrase with its article, since the article
    // changes with case and gender. The plural gets its number put in front.
    return n == 1 ? one : u"%1 %2"_s.arg(n).arg(many);
}

// "hier sind es drei", "hier ist es nur eine"
QString howMany(qsizetype n)
{
    return n == 1 ? u"hier ist es nur eine"_s : u"hier sind es %1"_s.arg(numberWord(n));
}

// A line as an error shows it: cut where it is long, control characters
// made visible.
QString shown(const QString& line)
{
    // The replacements below swap one character for one, so only the cut changes the length.
    // Whether something was cut is judged by the full line, so a line of exactly 120 characters
    // gets no dots.
    constexpr qsizetype Shown = 120;
    QString text = line.left(Shown);
    for (QChar& c : text) {
        if (c == u'\t')
            c = u' ';
        else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c == QChar(0xFEFF))
            c = QChar(0xFFFD);
    }
    if (line.size() > Shown)
        text += u" …"_s;
    return text;
}

// Where a line of the file stands: in the head, before the first part; in
// the practice question; in a stage's part; or in the dictation.
struct Section {
    enum class Kind { Head, Practice, Stage, Dictation };
    Kind kind = Kind::Head;
    Stage stage = Stage::A; // the part's, where kind is Stage

    static constexpr Section head() { return {}; }
    static constexpr Section practice() { return {.kind = Kind::Practice}; }
    static constexpr Section of(Stage stage) { return {.kind = Kind::Stage, .stage = stage}; }
    static constexpr Section dictation() { return {.kind = Kind::Dictation}; }
    // Both members are compared. This works for head, practice and dictation because they leave
    // stage at its default; a Section of those kinds with another stage would not equal the one
    // its function makes.
    bool operator==(const Section&) const = default;
};

std::optional<Stage> stageOf(Section section)
{
    // Empty for the head, the practice question and the dictation. A caller may only dereference
    // the result where it has ruled those out.
    return section.kind == Section::Kind::Stage ? std::optional(section.stage) : std::nullopt;
}

QString sectionName(Section section)
{
    switch (section.kind) {
    case Section::Kind::Practice:
        return u"die Probe"_s;
    case Section::Kind::Stage:
        return u"Teil "_s + stageLetter(section.stage);
    case Section::Kind::Dictation:
        return u"das Diktat"_s;
    case Section::Kind::Head:
        break;
    }
    return {};
}

struct FormCount {
    qsizetype fewest;
    qsizetype most;
};

// The counts include the right form, so {2, 5} means one right and one to four wrong. Parts B and
// D have exactly two, and later code relies on that when it reads forms[1] of a Stage D item
// without checking.
FormCount formCount(Section section)
{
    if (section == Section::practice())
        return {2, 5};
    if (section == Section::of(Stage::A) || section == Section::of(Stage::C))
        return {2, 4};
    return {2, 2};
}

// The keys of the format, as the README writes them.
enum class Key { Title, Divisor, Practice, A, B, C, D, PassMark, ExtraWord, Dictation, Recording, Plays };

struct KeyWord {
    Key key;
    QStringView written;
    bool heading; // alone on its line: the lines below belong to it
};

// The names are written with single spaces, because keyLine() and keyWithoutColon() simplify a
// line's spaces before they compare. A name with two spaces here would not be found.
constexpr std::array<KeyWord, 12> KeyWords {{
    {Key::Title, u"Titel", false},
    {Key::Divisor, u"Notenteiler", false},
    {Key::Practice, u"Probe", true},
    {Key::A, u"Teil A", true},
    {Key::B, u"Teil B", true},
    {Key::C, u"Teil C", true},
    {Key::D, u"Teil D", true},
    {Key::PassMark, u"Punkte zum Weiterkommen", false},
    {Key::ExtraWord, u"Zusatzwort", false},
    {Key::Dictation, u"Diktat", true},
    {Key::Recording, u"Aufnahme", false},
    {Key::Plays, u"Wiederholungen", false},
}};

const KeyWord* exactKey(const QString& key)
{
    const auto found = std::ranges::find_if(
        KeyWords, [&](const KeyWord& word) { return key.compare(word.written, Qt::CaseInsensitive) == 0; });
    // The pointer leads into the constant table, so callers may keep it for as long as they like;
    // it is null where no name fits.
    return found == KeyWords.end() ? nullptr : &*found;
}

// Letters changed, added, dropped or two neighbours swapped.
qsizetype editDistance(QStringView a, QStringView b)
{
    // d[i][j] is the number of steps from the first i letters of a to the first j letters of b,
    // which is why each side has one entry more than its text has letters. The first row and
    // column are the cost of building one text from nothing.
    std::vector<std::vector<qsizetype>> d(
        std::size_t(a.size() + 1), std::vector<qsizetype>(std::size_t(b.size() + 1)));
    for (qsizetype i = 0; i <= a.size(); ++i)
        d[std::size_t(i)][0] = i;
    for (qsizetype j = 0; j <= b.size(); ++j)
        d[0][std::size_t(j)] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const auto I = std::size_t(i);
            const auto J = std::size_t(j);
            const qsizetype changed = a[i - 1] == b[j - 1] ? 0 : 1;
            d[I][J] = std::min({d[I - 1][J] + 1, d[I][J - 1] + 1, d[I - 1][J - 1] + changed});
            // Two swapped neighbours cost one step instead of two. For "tiel a" and "teil a" at i
            // = 3 and j = 3 the letters "ie" and "ei" cross, so the value is d[1][1] + 1 = 1, and
            // the distance stays 1 to the end.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[I][J] = std::min(d[I][J], d[I - 2][J - 2] + 1);
        }
    }
    return d[std::size_t(a.size())][std::size_t(b.size())];
}

// The one key a misspelled key is nearest to: one slip in a short key, two
// in a long one; none where two keys are as near ("Teil E" to every Teil).
const KeyWord* nearestKey(const QString& key, bool headingsOnly)
{
    constexpr qsizetype Longest = 40; // no key is that long; spares the table
    if (key.size() > Longest)
        return nullptr;
    const KeyWord* nearest = nullptr;
    qsizetype best = 0;
    bool tie = false;
    for (const KeyWord& word : KeyWords) {
        if (headingsOnly && !word.heading)
            continue;
        // Only the table's name is put in lower case here, so the caller has to pass a key that
        // already is; otherwise each capital would count as a slip.
        const qsizetype distance = editDistance(key, word.written.toString().toLower());
        // Names of up to six characters, such as "Teil A", allow one slip, longer ones two. "tiel
        // a" is 1 away from "Teil A" but 2 away from "Teil B", so only the first is left and the
        // answer is clear.
        if (distance > (word.written.size() <= 6 ? 1 : 2))
            continue;
        if (!nearest || distance < best) {
            nearest = &word;
            best = distance;
            // A nearer name ends a tie between names farther off; only a tie at the smallest
            // distance counts.
            tie = false;
        } else if (distance == best) {
            tie = true;
        }
    }
    return tie ? nullptr : nearest;
}

// A text outside a gap: ** stands for a *, // for a /; a single one stays
// as written, and *single says there was one.
QString undoubled(const QString& text, bool* single = nullptr)
{
    // Pairs are taken from the left, so "***" becomes "**": the first two stand for one, and the
    // third is a single one. *single is only set to true here and not cleared, so the caller has
    // to start it at false.
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'*' || c == u'/') {
            if (i + 1 < text.size() && text[i + 1] == c)
                ++i;
            else if (single)
                *single = true;
        }
        plain += c;
    }
    return plain;
}

// A line cut at its single * and, inside a gap, at its single /: two in a
// row stand for one as text, so that a text can hold them; a longer run
// of an odd length could be read either way. Outside a gap a single / is
// text as well.
struct Cut {
    std::vector<QStringList> parts = {}; // text, gap, text, ...; a gap's forms as written
    QChar ambiguous = {};
    qsizetype run = 0; // of the ambiguous character, 0 where there is none
};

Cut cutAtGaps(const QString& line)
{
    // Text and gaps take turns in parts, beginning with text, so the even places are text and the
    // odd ones gaps. "Ich weiß, *dass/das* er" gives {"Ich weiß, "}, {"dass", "das"}, {" er"}. A
    // line that opens with its gap still has an empty text first.
    Cut cut;
    cut.parts.push_back({QString()});
    for (qsizetype i = 0; i < line.size();) {
        const QChar c = line[i];
        if (c != u'*' && c != u'/') {
            cut.parts.back().back() += c;
            ++i;
            continue;
        }
        // The whole run of equal signs is measured before anything is decided, because its length
        // tells whether it is text, a border or unclear.
        qsizetype run = 1;
        while (i + run < line.size() && line[i + run] == c)
            ++run;
        i += run;
        // The last part is the one being filled; an even number of parts means it is a gap.
        const bool inGap = cut.parts.size() % 2 == 0;
        // Outside a gap no / separates anything, so no run of them is unclear. (run + 1) / 2 keeps
        // a single / as one, makes one of // and two of ///.
        if (c == u'/' && !inGap) {
            cut.parts.back().back() += QString((run + 1) / 2, c);
        } else if (run % 2 == 0) {
            // In an even run each pair stands for one sign of the text, so **** gives ** and the
            // part goes on.
            cut.parts.back().back() += QString(run / 2, c);
        } else if (run > 1) {
            cut.ambiguous = c;
            cut.run = run;
            // Cutting stops here and parts ends in the middle of the line. Callers therefore have
            // to look at run before they count the parts.
            return cut;
        } else if (c == u'*') {
            cut.parts.push_back({QString()});
        } else {
            // A single / in the gap begins the next form. It starts out empty, so "dass/" leaves
            // an empty second form, which item() reports.
            cut.parts.back() << QString();
        }
    }
    return cut;
}

// In the line fields 0 means that the key has not been read yet. They serve both to refuse a
// second one, naming the line of the first, and to tell finish() whether to use the default.
struct DictationState {
    int headingLine = 0;
    int sentenceLines = 0; // faulty ones included
    int passMarkLine = 0;
    std::int32_t passMark = 0;
    int playsLine = 0;
    // The sentence an "Aufnahme:" below belongs to: the last line read as
    // one, faulty or not (0 where none came yet or it was too many).
    int lastSentenceLine = 0;
    SetDictation dictation = {};
};

// The same bookkeeping for one of the parts A to D. The entry is made when the part's heading is
// read, and lines of that part may then rely on it being there.
struct StageState {
    int headingLine = 0;
    int itemLines = 0; // faulty ones included
    int passMarkLine = 0;
    std::int32_t passMark = 0;
    SetStage stage = {};
};

// Reads one file from top to bottom and gathers its faults instead of stopping at the first.
// parse() hands each line to keyLine() or else to item(); keys change the current section, and
// items are stored in it. finish() then checks what can only be known at the end and builds the
// set. Nothing is reset between runs, so each file needs a Parser of its own.
class Parser {
public:
    SetFormat::Read read;

    void parse(const QByteArray& bytes);

private:
    void error(int line, const QString& message)
    {
        // Lines are counted from 1 and the list from 0. The text is looked up in read.lines, so
        // parse() has to fill that before the first error with a line is made.
        const qsizetype index = line - 1;
        read.errors.push_back(
            {line, message, index >= 0 && index < read.lines.size() ? shown(read.lines[index]) : QString()});
    }
    void fileError(const QString& message) { read.errors.push_back({0, message, {}}); }

    void mixedEncodings(const Decoded& decoded);
    void convertedTwice(int number, const QString& line);
    bool usable(int number, const QString& line);
    bool keyLine(int number, const QString& line);
    bool keyWithoutColon(int number, const QString& line);
    bool plausibleValue(Key key, const QString& value) const;
    void keyValue(int number, Key key, const QString& value, const QString& heading);
    void openSection(int number, Section section, const QString& rest, const QString& heading);
    void item(int number, const QString& line);
    void sentence(int number, const QString& line);
    void recording(int number, const QString& value);
    bool itemText(int number, const SetItem& item);
    bool kindsAfter(int number, QString& form, MistakeKinds& kinds);
    void finish();

    // Where the next item goes. Once it is a stage or the dictation, openSection() has made the
    // matching state, which is why the other methods dereference that state without a test.
    Section section = Section::head();
    bool meaningful = false; // any line that is neither blank nor a remark
    int titleLine = 0;
    bool titleSeen = false; // also when its line was faulty
    int divisorLine = 0;
    int practiceLine = 0; // the heading
    int practiceItemLines = 0;
    std::array<std::optional<StageState>, AllStages.size()> stages;
    std::optional<DictationState> dictation;
    QStringList meaningfulLines; // for the id
};

void Parser::parse(const QByteArray& bytes)
{
    if (bytes.size() > SetFormat::MaxFileBytes) {
        fileError(tooLarge());
        return;
    }
    // Asked before the search for null bytes, since UTF-16 has one in each ASCII character and
    // would otherwise get the less helpful message below.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        fileError(u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s);
        return;
    }
    if (bytes.contains('\0')) {
        fileError(u"Die Datei ist keine Textdatei (sie enthält Nullbytes)."_s);
        return;
    }
    const Decoded decoded = decode(bytes);
    read.lines = decoded.lines;
    if (decoded.mixed())
        mixedEncodings(decoded);
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const int number = int(i + 1);
        QString line = read.lines[i];
        // Tabs have to be replaced before usable(), which would refuse them as control characters.
        // This changes only the copy; read.lines keeps the line as it was written.
        line.replace(u'\t', u' ');
        if (!usable(number, line))
            continue;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        meaningful = true;
        // Lines are kept for the id after trimming and without remarks or blank lines, and lines
        // refused by usable() do not get here.
        meaningfulLines << line;
        // Asked only where all lines were valid UTF-8. An error here does not end the line's
        // reading; it is still checked as a key or an item.
        if (!decoded.ansiLine)
            convertedTwice(number, line);
        if (!keyLine(number, line))
            item(number, line);
    }
    // The early returns above skip this on purpose: a file that could not be read as text would
    // otherwise also be told that it lacks a title and parts.
    finish();
}

// Said at the line where the second kind begins. Saving the file as UTF-8
// keeps what the editor shows, so the garbled letters are written anew
// first.
void Parser::mixedEncodings(const Decoded& decoded)
{
    const QString fix = u"bitte die Umlaute, die der Editor falsch zeigt, neu schreiben und die Datei als "
                        u"UTF-8 speichern"_s;
    if (decoded.mark || decoded.utf8Line < decoded.ansiLine) {
        // If the mark is the only sign of UTF-8 before the ANSI line, there is no earlier line to
        // name, so the message points to the mark instead.
        const QString utf8 = decoded.mark && (!decoded.utf8Line || decoded.utf8Line > decoded.ansiLine)
            ? u"die Datei aber als UTF-8 (sie beginnt mit dessen Markierung)"_s
            : u"Zeile %1 aber als UTF-8"_s.arg(decoded.utf8Line);
        error(
            decoded.ansiLine, u"die Zeile ist als ANSI (Windows-1252) gespeichert, %1; %2"_s.arg(utf8, fix));
    } else if (decoded.utf8Line > decoded.ansiLine) {
        error(decoded.utf8Line,
            u"die Zeile ist als UTF-8 gespeichert, Zeile %1 aber als ANSI (Windows-1252); %2"_s
                .arg(decoded.ansiLine)
                .arg(fix));
    } else {
        // Both numbers are the same here: one line holds UTF-8 letters and is still not valid
        // UTF-8 as a whole.
        error(decoded.ansiLine, u"in der Zeile stehen UTF-8 und ANSI (Windows-1252) gemischt; %1"_s.arg(fix));
    }
}

// "GrÃ¶ÃŸe" in a file that is UTF-8: a file of both kinds that an editor
// read as Windows-1252 and saved as UTF-8. Said of its first such word,
// with the word it was.
void Parser::convertedTwice(int number, const QString& line)
{
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        // The word is turned back into the bytes it was misread from. "GrÃ¶ÃŸe" gives 47 72 C3 B6
        // C3 9F 65, which holds UTF-8 letters and reads as "Größe". A correctly written "Größe"
        // gives F6 and DF, which are no such letters, and is passed over.
        const QByteArray bytes = toWindows1252(word);
        if (!hasUtf8Letters(bytes))
            continue;
        QString meant;
        error(number,
            validUtf8(bytes, &meant)
                ? u"»%1« ist wohl »%2«, einmal zu oft umgewandelt; bitte die Umlaute neu schreiben"_s.arg(
                    word, meant)
                : u"»%1« ist wohl ein Wort, dessen Umlaute einmal zu oft umgewandelt wurden; bitte die "
                  u"Umlaute neu schreiben"_s.arg(word));
        return;
    }
}

bool Parser::usable(int number, const QString& line)
{
    if (line.size() > SetLimits::LongestLine) {
        // A refused line still counts as content. Without this, a file holding nothing but such
        // lines would also be reported as empty by finish(). The same goes for the three cases
        // below.
        meaningful = true;
        error(number,
            u"die Zeile ist zu lang (%1 Zeichen, höchstens %2)"_s.arg(line.size())
                .arg(SetLimits::LongestLine));
        return false;
    }
    for (const QChar c : line) {
        if (c == QChar(0xFEFF)) {
            meaningful = true;
            error(number,
                u"die Zeile enthält ein unsichtbares Zeichen (eine Byte-Order-Markierung, U+FEFF), "
                "etwa aus einer angehängten Datei; bitte die Zeile neu schreiben"_s);
            return false;
        }
        // Comes from a byte that Windows-1252 leaves undefined, such as 0x81, or stood in the file
        // as this character.
        if (c == QChar(0xFFFD)) {
            meaningful = true;
            error(number, u"die Zeile enthält ein Zeichen, das sich nicht lesen lässt"_s);
            return false;
        }
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
            meaningful = true;
            // The code is written in hexadecimal with at least four digits, so the bell character
            // 7 appears as U+0007.
            error(number,
                u"die Zeile enthält ein unsichtbares Steuerzeichen (U+%1)"_s.arg(
                    c.unicode(), 4, 16, QChar(u'0')));
            return false;
        }
    }
    return true;
}

// "Titel:", "Teil A:" and the like, in any case, with any spaces; false
// when the line is an item. A key misspelled or without its colon is said
// with its fix and then read as meant, so that the lines after it are
// checked for what they are.
bool Parser::keyLine(int number, const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    const qsizetype star = line.indexOf(u'*');
    // With neither a colon nor a star the line may be a key that lost its colon. With a star it
    // has at least the start of a gap and is left to item().
    if (colon < 0)
        return star < 0 && keyWithoutColon(number, line);
    // A colon behind the first star belongs to the gap or the text after it, so the line is an
    // item.
    if (colon == 0 || (star >= 0 && star < colon))
        return false;
    const QString heading = line.left(colon + 1).simplified();
    // Spaces before the colon and doubled ones inside the key do not matter: "TEIL  a :" becomes
    // "teil a". The heading above keeps the writer's own letters for the messages.
    const QString key = line.left(colon).simplified().toLower();
    const QString value = line.mid(colon + 1).trimmed();
    // The exact name is tried before the star is looked at, so "Titel: Das *" is still a title
    // line although it holds a star.
    if (const KeyWord* word = exactKey(key)) {
        keyValue(number, word->key, value, heading);
        return true;
    }
    if (star >= 0)
        return false; // a prompt before its gap (Teil D)
    if (const KeyWord* word = nearestKey(key, false)) {
        error(number,
            u"»%1« ist falsch geschrieben; gemeint ist wohl »%2:«"_s.arg(heading, word->written.toString()));
        // The corrected name is passed on, so a further message about this line uses the right
        // spelling.
        keyValue(number, word->key, value, word->written.toString() + u':');
        return true;
    }
    // A heading of its own kind ("Teil E:", "Übungen:"); other lines that
    // end in a colon are items that lack their gap.
    if (value.isEmpty() && (key.startsWith(u"teil"_s) || !key.contains(u' '))) {
        error(number,
            u"unbekannter Abschnitt »%1«; es gibt »Probe:«, »Teil A:« bis »Teil D:« und »Diktat:«"_s.arg(
                heading));
        // True even though nothing was opened: the line has had its error, and item() would add a
        // second one about a missing gap.
        return true;
    }
    return false;
}

// "Teil A", "Teil B." or "Notenteiler 44": a line without a gap that is
// a key but for its colon.
bool Parser::keyWithoutColon(int number, const QString& line)
{
    // A full stop, comma or semicolon at the end is taken for a slip of the pen, so "Teil B." is
    // compared as "Teil B".
    QString words = line.simplified();
    while (!words.isEmpty() && QStringView(u".,;").contains(words.back()))
        words.chop(1);
    const QString lower = words.toLower();
    for (const KeyWord& word : KeyWords) {
        const QString written = word.written.toString();
        // A heading has to be the whole line, so a sentence that merely begins with "Probe" is not
        // taken for one.
        if (word.heading && lower == written.toLower()) {
            error(number, u"nach »%1« fehlt der Doppelpunkt: »%2:«"_s.arg(words, written));
            keyValue(number, word.key, {}, written + u':');
            return true;
        }
        if (word.heading || !lower.startsWith(written.toLower() + u' '))
            continue;
        // The value begins after the name and the one space that the test above has just found.
        // For "Notenteiler 44" that is position 12, which gives "44".
        const QString value = words.mid(written.size() + 1);
        if (!plausibleValue(word.key, value))
            continue;
        constexpr qsizetype Shown = 30;
        error(number,
            u"nach »%1« fehlt der Doppelpunkt: »%1: %2«"_s.arg(
                written, value.size() > Shown ? value.left(Shown) + u" …"_s : value));
        keyValue(number, word.key, value, written + u':');
        return true;
    }
    // Only headings are guessed at here. They are the whole line, while a key with a value would
    // have to be compared together with that value.
    if (const KeyWord* word = nearestKey(lower, true)) {
        error(number,
            u"»%1« ist falsch geschrieben und ohne Doppelpunkt; gemeint ist wohl »%2:«"_s.arg(
                words, word->written.toString()));
        keyValue(number, word->key, {}, word->written.toString() + u':');
        return true;
    }
    return false;
}

// Whether a key without its colon is meant: a sentence that lacks its gap
// may begin with "Titel" too.
bool Parser::plausibleValue(Key key, const QString& value) const
{
    bool number = false;
    value.toInt(&number);
    // The less a line looks like an ordinary sentence, the fewer conditions it has to meet: a
    // number is enough for the divisor and the pass mark, while the others also need the section
    // their key belongs to. Headings have no value and end in the default.
    switch (key) {
    case Key::Title:
        return section == Section::head();
    case Key::Divisor:
    case Key::PassMark:
        return number;
    case Key::ExtraWord:
        return section == Section::of(Stage::D) && !value.contains(u' ');
    case Key::Plays:
        return section == Section::dictation() && number;
    case Key::Recording:
        return section == Section::dictation() && !value.contains(u' ')
            && value.endsWith(u".wav"_s, Qt::CaseInsensitive);
    default:
        return false;
    }
}

void Parser::keyValue(int number, Key key, const QString& value, const QString& heading)
{
    // Gives nothing for a text that is no whole number, for one too large for an int, and for
    // anything outside 1 to most. A caller therefore needs only one message for all of these.
    const auto number1to = [](const QString& text, int most) -> std::optional<std::int32_t> {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= 1 && n <= most ? std::optional<std::int32_t>(n) : std::nullopt;
    };
    const auto inHead = [&](const QString& name) {
        if (section == Section::head())
            return true;
        error(number, u"»%1:« gehört an den Anfang, vor den ersten Teil"_s.arg(name));
        return false;
    };

    switch (key) {
    case Key::Title: {
        // Set before the checks, so that a title with a fault is not also reported as missing by
        // finish().
        titleSeen = true;
        if (!inHead(u"Titel"_s))
            return;
        // The length is checked after doubled signs have been reduced, so ** counts as one
        // character.
        const QString title = undoubled(value);
        // titleLine is set only by a title that was accepted. After a faulty one a later line may
        // still give the title, while a second good one is refused and the first stays.
        if (titleLine)
            error(number, u"der Titel steht schon in Zeile %1"_s.arg(titleLine));
        else if (title.isEmpty())
            error(number, u"nach »Titel:« fehlt der Titel"_s);
        else if (title.size() > SetLimits::LongestTitle)
            error(number,
                u"der Titel ist zu lang (%1 Zeichen, höchstens %2)"_s.arg(title.size())
                    .arg(SetLimits::LongestTitle));
        else {
            titleLine = number;
            read.set.title = title;
            read.set.titleLine = number;
        }
        return;
    }
    case Key::Divisor:
        if (!inHead(u"Notenteiler"_s))
            return;
        if (divisorLine) {
            error(number, u"der Notenteiler steht schon in Zeile %1"_s.arg(divisorLine));
        } else if (const auto divisor = number1to(value, SetLimits::LargestGradeDivisor)) {
            divisorLine = number;
            read.set.gradeDivisor = *divisor;
        } else {
            error(number,
                u"nach »Notenteiler:« muss eine ganze Zahl von 1 bis %1 stehen"_s.arg(
                    SetLimits::LargestGradeDivisor));
        }
        return;
    case Key::Practice:
        openSection(number, Section::practice(), value, heading);
        return;
    case Key::A:
    case Key::B:
    case Key::C:
    case Key::D:
        // This arithmetic needs Key::A to Key::D to follow each other in the same order as the
        // values of Stage. A key put between them would send items to the wrong part.
        openSection(number, Section::of(Stage(int(key) - int(Key::A))), value, heading);
        return;
    case Key::PassMark: {
        const std::optional<Stage> stage = stageOf(section);
        if (section == Section::dictation()) {
            if (dictation->passMarkLine) {
                error(number,
                    u"die Punkte zum Weiterkommen stehen für das Diktat schon in Zeile %1"_s.arg(
                        dictation->passMarkLine));
            } else if (const auto mark = number1to(value, SetFormat::MaxSentences)) {
                // Here the mark is only held against the most sentences a dictation may have. The
                // sentences may still follow below, so finish() compares it with their real
                // number.
                dictation->passMarkLine = number;
                dictation->passMark = *mark;
            } else {
                error(number,
                    u"nach »Punkte zum Weiterkommen:« muss eine ganze Zahl von 1 bis %1 stehen"_s.arg(
                        SetFormat::MaxSentences));
            }
            return;
        }
        if (!stage) {
            error(number, u"»Punkte zum Weiterkommen:« gehört in einen Teil A bis D oder ins Diktat"_s);
            return;
        }
        // The section is a stage, so its heading has been read and openSection() has filled this
        // entry.
        StageState& state = *stages[std::size_t(*stage)];
        if (state.passMarkLine) {
            error(number,
                u"die Punkte zum Weiterkommen stehen für %1 schon in Zeile %2"_s.arg(sectionName(section))
                    .arg(state.passMarkLine));
        } else if (const auto mark = number1to(value, SetLimits::mostItems(*stage))) {
            state.passMarkLine = number;
            state.passMark = *mark;
        } else {
            error(number,
                u"nach »Punkte zum Weiterkommen:« muss eine ganze Zahl von 1 bis %1 stehen"_s.arg(
                    SetLimits::mostItems(*stage)));
        }
        return;
    }
    case Key::ExtraWord: {
        bool single = false;
        const QString word = undoubled(value, &single);
        // The section is tested first. Only in Teil D is it certain that the state exists to which
        // the last branch adds the word.
        if (section != Section::of(Stage::D))
            error(number, u"»Zusatzwort:« gibt es nur in Teil D"_s);
        else if (word.isEmpty())
            error(number, u"nach »Zusatzwort:« fehlt das Wort"_s);
        else if (single)
            error(number,
                u"ein Zusatzwort ist ein einzelnes Wort, ohne * und / (ein * wird **, ein / wird // geschrieben)"_s);
        else
            stages[std::size_t(Stage::D)]->stage.extraWords.push_back({number, word});
        return;
    }
    case Key::Dictation:
        openSection(number, Section::dictation(), value, heading);
        return;
    case Key::Recording:
        recording(number, value);
        return;
    case Key::Plays:
        if (section != Section::dictation()) {
            error(number, u"»Wiederholungen:« gibt es nur im Diktat"_s);
        } else if (dictation->playsLine) {
            error(number, u"die Wiederholungen stehen schon in Zeile %1"_s.arg(dictation->playsLine));
        } else if (const auto plays = number1to(value, SetFormat::MaxPlays)) {
            dictation->playsLine = number;
            dictation->dictation.plays = *plays;
        } else {
            error(number,
                u"nach »Wiederholungen:« muss stehen, wie oft ein Satz zu hören ist: eine ganze Zahl von 1 bis %1"_s
                    .arg(SetFormat::MaxPlays));
        }
        return;
    }
}

void Parser::openSection(int number, Section opened, const QString& rest, const QString& heading)
{
    // Text behind the heading is reported, but the section is opened all the same. The lines below
    // would otherwise be checked by the rules of the section before.
    if (!rest.isEmpty())
        error(number,
            u"nach »%1« steht nichts weiter; die Aufgaben folgen in den Zeilen darunter"_s.arg(heading));
    section = opened;
    if (opened == Section::dictation()) {
        // A second heading is an error and leaves the first state as it is. The lines below it are
        // counted and stored together with the earlier ones, so the limits hold for both places
        // taken together. The practice question and the parts below do the same.
        if (dictation)
            error(number, u"das Diktat steht schon in Zeile %1"_s.arg(dictation->headingLine));
        else
            dictation = DictationState {.headingLine = number};
        return;
    }
    if (opened == Section::practice()) {
        if (practiceLine)
            error(number, u"die Probe steht schon in Zeile %1"_s.arg(practiceLine));
        else
            practiceLine = number;
        return;
    }
    // Only a stage is left at this point: the dictation and the practice question have returned,
    // and keyValue() does not open the head. That makes the dereference valid.
    std::optional<StageState>& state = stages[std::size_t(*stageOf(opened))];
    if (state)
        error(number, u"%1 steht schon in Zeile %2"_s.arg(sectionName(opened)).arg(state->headingLine));
    else
        state = StageState {.headingLine = number};
}

void Parser::item(int number, const QString& line)
{
    if (section == Section::head()) {
        error(number,
            u"diese Zeile gehört zu keinem Teil: Aufgaben stehen unter »Probe:«, »Teil A:« bis »Teil D:« "
            u"oder "
            u"»Diktat:«, Bemerkungen beginnen mit #"_s);
        return;
    }
    if (section == Section::dictation()) {
        sentence(number, line);
        return;
    }
    const std::optional<Stage> stage = stageOf(section);
    // A reference, so the count goes into the part's own state. It goes up before the line is
    // checked; a line with a fault thus still counts as a question in the limits and in finish().
    int& itemLines = stage ? stages[std::size_t(*stage)]->itemLines : practiceItemLines;
    ++itemLines;
    if (section == Section::practice() && itemLines > 1) {
        error(number, u"die Probe hat nur eine Frage"_s);
        return;
    }
    if (stage && itemLines > SetLimits::mostItems(*stage)) {
        // Said once, at the first line too many.
        if (itemLines == SetLimits::mostItems(*stage) + 1)
            error(number,
                u"%1 hat höchstens %2 Aufgaben, hier beginnt die %3."_s.arg(sectionName(section))
                    .arg(SetLimits::mostItems(*stage))
                    .arg(itemLines));
        return;
    }

    const Cut cut = cutAtGaps(line);
    // Has to come before the parts are counted, because cutAtGaps() stopped at the unclear run and
    // the parts after it are not there.
    if (cut.run) {
        error(number,
            cut.ambiguous == u'*'
                ? u"hier stehen %1 * hintereinander: ein * im Text wird ** geschrieben, mit einem "
                  u"Leerzeichen "
                  u"zwischen ihm und dem * der Lücke"_s.arg(cut.run)
                : u"in der Lücke stehen %1 / hintereinander: ein / in einer Form wird // geschrieben, mit "
                  u"einem Leerzeichen zwischen ihm und dem / zwischen den Formen"_s.arg(cut.run));
        return;
    }
    // Each single star starts a new part, so there is one star fewer than parts. Exactly two
    // stars, and so three parts, make a proper item.
    const auto stars = qsizetype(cut.parts.size()) - 1;
    if (stars == 0) {
        error(number, u"hier fehlt die Lücke: die Formen stehen zwischen zwei *, etwa *dass/das*"_s);
        return;
    }
    if (stars == 1) {
        error(number,
            u"die Lücke ist nicht geschlossen, es fehlt ein * (ein * des Textes wird ** geschrieben)"_s);
        return;
    }
    if (stars > 2) {
        error(number,
            u"die Zeile hat %1 *, eine Aufgabe hat aber genau eine Lücke zwischen zwei * (ein * des Textes wird ** geschrieben)"_s
                .arg(stars));
        return;
    }
    // The text keeps its spaces next to the gap. Code that puts a form or a box between before and
    // after relies on them.
    SetItem item {.line = number, .before = cut.parts[0].front(), .after = cut.parts[2].front()};
    const QStringList& inside = cut.parts[1];
    // A gap with nothing in it gets its own message here; an empty form next to others is reported
    // further below.
    if (inside.size() == 1 && inside.front().trimmed().isEmpty()) {
        error(number, u"die Lücke ist leer"_s);
        return;
    }
    for (const QString& written : inside) {
        QString form = written.trimmed();
        MistakeKinds given;
        // Shortens the form to what stands before its brackets, so the checks below see the bare
        // word. A kind that is not known has been reported by the time this returns false.
        if (!kindsAfter(number, form, given))
            return;
        item.forms << form;
        // One entry for each form, empty ones too, so that givenKinds[i] belongs to forms[i].
        item.givenKinds.push_back(given);
    }
    // The first form is the right one, and the others are wrong.
    if (!item.givenKinds.front().empty()) {
        error(number,
            u"nach der richtigen Form »%1« steht eine Fehlerart: sie steht nur nach einer falschen"_s.arg(
                item.forms.front()));
        return;
    }
    // An item without a single kind has an empty list instead of a list of empty entries. Readers
    // therefore have to check its size before they use an index, as answerKeyOf() does.
    if (std::ranges::all_of(item.givenKinds, &MistakeKinds::empty))
        item.givenKinds.clear();
    if (item.forms.contains(QString())) {
        error(number,
            u"in der Lücke steht ein / ohne Form davor oder danach (ein / einer Form wird // geschrieben)"_s);
        return;
    }
    const FormCount count = formCount(section);
    const qsizetype forms = item.forms.size();
    if (forms < count.fewest || forms > count.most) {
        const QString wanted = count.fewest == count.most
            ? u"genau %1"_s.arg(numberWord(count.fewest))
            : u"%1 bis %2"_s.arg(numberWord(count.fewest), numberWord(count.most));
        error(number, u"%1 braucht %2 Formen, %3"_s.arg(sectionName(section), wanted, howMany(forms)));
        return;
    }
    for (qsizetype i = 1; i < forms; ++i) {
        // indexOf() finds the first place of a form; if that lies before i, the form has been
        // there already. For dass/das/dass the third form is found at 0, which is less than 2.
        // Case matters, so "Dass" and "dass" are two forms.
        if (item.forms.indexOf(item.forms[i]) < i) {
            error(number, u"die Form »%1« steht zweimal in der Lücke"_s.arg(item.forms[i]));
            return;
        }
    }
    if (!itemText(number, item))
        return;
    if (section == Section::practice()) {
        // In the practice item nothing follows the gap, as itemText() has made sure, so the space
        // before the gap is not needed.
        item.before = item.before.trimmed();
        read.set.practice = item;
    } else {
        stages[std::size_t(*stage)]->stage.items.push_back(item);
    }
}

// A sentence of the dictation: as written, without a gap; ** stands for a
// * as elsewhere.
void Parser::sentence(int number, const QString& line)
{
    DictationState& state = *dictation;
    ++state.sentenceLines;
    // Cleared first, so that an "Aufnahme:" below a sentence too many finds none to belong to, and
    // not the last one that was accepted.
    state.lastSentenceLine = 0;
    if (state.sentenceLines > SetFormat::MaxSentences) {
        if (state.sentenceLines == SetFormat::MaxSentences + 1)
            error(number,
                u"das Diktat hat höchstens %1 Sätze, hier beginnt der %2."_s.arg(SetFormat::MaxSentences)
                    .arg(state.sentenceLines));
        return;
    }
    state.lastSentenceLine = number;
    const Cut cut = cutAtGaps(line);
    // More than one part means there was a single star. A / is fine here, since cutAtGaps() treats
    // it as text outside a gap.
    if (cut.run || cut.parts.size() > 1) {
        error(number, u"ein Satz des Diktats hat keine Lücke; ein * im Satz wird ** geschrieben"_s);
        return;
    }
    const QString text = cut.parts.front().front().simplified();
    if (std::ranges::none_of(text, [](QChar c) { return c.isLetterOrNumber(); })) {
        error(number, u"der Satz ist leer: er hat kein Wort, nur Satzzeichen"_s);
        return;
    }
    state.dictation.sentences.push_back({.line = number, .text = text});
}

// "Aufnahme: hund.wav" below the sentence it records.
void Parser::recording(int number, const QString& value)
{
    if (section != Section::dictation()) {
        error(number, u"»Aufnahme:« gibt es nur im Diktat, unter dem Satz, den sie vorliest"_s);
        return;
    }
    DictationState& state = *dictation;
    if (!state.lastSentenceLine) {
        // Below a sentence beyond the limit nothing is said, because that excess has already been
        // reported once.
        if (state.sentenceLines <= SetFormat::MaxSentences)
            error(number,
                u"»Aufnahme:« steht unter dem Satz, den sie vorliest; hier steht kein Satz darüber"_s);
        return;
    }
    // The sentence is used up by this line, even if the name turns out to be missing. A second
    // "Aufnahme:" below the same sentence is then told that there is no sentence above it.
    const int sentenceLine = std::exchange(state.lastSentenceLine, 0);
    if (value.isEmpty()) {
        error(number, u"nach »Aufnahme:« fehlt der Name der Datei, etwa »Aufnahme: hund.wav«"_s);
        return;
    }
    // A faulty sentence was said at its own line.
    if (state.dictation.sentences.empty() || state.dictation.sentences.back().line != sentenceLine)
        return;
    DictationSentence& sentence = state.dictation.sentences.back();
    // Written as Windows writes a path too, for a set made there.
    sentence.recording = QString(value).replace(u'\\', u'/');
    sentence.recordingLine = number;
}

// A form's kinds of mistake, written after it in brackets:
// "Rytmus (Fremdwort)", several apart by ";". The form keeps what stands
// before them; a bracket without a space before it belongs to the form.
bool Parser::kindsAfter(int number, QString& form, MistakeKinds& kinds)
{
    // The last bracket is looked for, so that earlier ones stay part of the form. Without a
    // closing bracket at the end, or without a space before the opening one, there are no kinds,
    // which is not a fault.
    const qsizetype open = form.lastIndexOf(u" ("_s);
    if (!form.endsWith(u')') || open < 0)
        return true;
    // In "Rytmus (Fremdwort)" the space is at 6, so mid(8) gives "Fremdwort)" and chopped(1)
    // removes the bracket.
    for (const QString& written : form.mid(open + 2).chopped(1).split(u';')) {
        const std::optional<MistakeKind> kind = kindNamed(written.trimmed());
        if (!kind) {
            // The message lists the names from the table itself, so a row added there appears here
            // as well.
            QStringList names;
            for (const KindRow& row : KindTable)
                names << u"„%1“"_s.arg(row.name);
            error(number,
                u"„%1“ ist keine Fehlerart; in Klammern nach einer Form steht eine von: %2"_s.arg(
                    written.trimmed().left(40), names.join(u", "_s)));
            return false;
        }
        kinds.add(*kind);
    }
    form = form.left(open).trimmed();
    return true;
}

// What each kind needs around its gap.
bool Parser::itemText(int number, const SetItem& item)
{
    // A side that holds only spaces counts as empty. The item itself is not changed.
    const bool before = !item.before.trimmed().isEmpty();
    const bool after = !item.after.trimmed().isEmpty();
    if (section == Section::practice()) {
        if (!before) {
            error(number, u"vor der Lücke fehlt die Frage"_s);
            return false;
        }
        if (after) {
            error(number, u"nach der Lücke steht noch Text; bei der Probe steht die Frage vor der Lücke"_s);
            return false;
        }
        return true;
    }
    const std::optional<Stage> stage = stageOf(section);
    if (!stage)
        return false;
    switch (*stage) {
    case Stage::A:
    case Stage::B:
        // Text on one side is enough, so a sentence may begin or end with its gap.
        if (!before && !after) {
            error(number, u"der Satz fehlt: in %1 steht die Lücke in einem Satz"_s.arg(sectionName(section)));
            return false;
        }
        return true;
    case Stage::C:
        if (before || after) {
            error(number, u"in Teil C steht die Lücke allein in der Zeile, ohne Text davor oder danach"_s);
            return false;
        }
        return true;
    case Stage::D:
        // Text after the gap is allowed here but does not replace the description in front of it.
        if (!before) {
            error(number, u"vor der Lücke fehlt die Beschreibung des Wortes"_s);
            return false;
        }
        return true;
    case Stage::Dictation:
        // The dictation's lines are sentences, read as its own section.
        return false;
    }
    return false;
}

void Parser::finish()
{
    // A file without content gets this one message and not also those about a missing title and
    // missing parts.
    if (!meaningful) {
        fileError(u"Die Datei ist leer: sie enthält nur Leerzeilen und Bemerkungen."_s);
        return;
    }
    if (!titleSeen)
        fileError(u"Es fehlt der Titel: die Übung beginnt mit einer Zeile »Titel: …«."_s);
    if (practiceLine && practiceItemLines == 0)
        error(practiceLine, u"die Probe hat keine Frage"_s);
    bool anyStage = false;
    std::int32_t questions = 0;
    for (const Stage stage : SetStages) {
        std::optional<StageState>& state = stages[std::size_t(stage)];
        if (!state)
            continue;
        anyStage = true;
        const QString name = sectionName(Section::of(stage));
        // A heading without items is an error of its own. The part is then left out of the set,
        // but it has counted as a part, so the message about having none does not appear as well.
        if (state->itemLines == 0) {
            error(state->headingLine, u"%1 hat keine Aufgaben"_s.arg(name));
            continue;
        }
        // Faulty lines count up to the limit. If they did not, one mistyped item in a part of six
        // with a pass mark of 6 would also bring up an error about the pass mark.
        const auto items = std::int32_t(std::min(state->itemLines, SetLimits::mostItems(stage)));
        if (state->passMark > items)
            error(state->passMarkLine,
                u"%1 hat nur %2, so viele Punkte kann niemand erreichen"_s.arg(
                    name, counted(items, u"eine Aufgabe"_s, u"Aufgaben"_s)));
        state->stage.line = state->headingLine;
        // passMarkLine tells a given mark from a missing one; the default is worked out from the
        // same count that was checked above.
        state->stage.passMark
            = state->passMarkLine ? state->passMark : SetFormat::defaultPassMark(std::size_t(items));
        questions += items;
        read.set.stages[std::size_t(stage)] = state->stage;
    }
    if (dictation) {
        if (dictation->sentenceLines == 0) {
            error(dictation->headingLine, u"das Diktat hat keine Sätze"_s);
        } else {
            // Sentences are counted like items: faulty ones included, and no more than the limit.
            const auto sentences = std::int32_t(std::min(dictation->sentenceLines, SetFormat::MaxSentences));
            if (dictation->passMark > sentences)
                error(dictation->passMarkLine,
                    u"das Diktat hat nur %1, so viele Punkte kann niemand erreichen"_s.arg(
                        counted(sentences, u"einen Satz"_s, u"Sätze"_s)));
            SetDictation& made = dictation->dictation;
            made.line = dictation->headingLine;
            made.passMark = dictation->passMarkLine ? dictation->passMark
                                                    : SetFormat::defaultPassMark(std::size_t(sentences));
            questions += sentences;
            read.set.dictation = made;
        }
    }
    // A dictation goes with the Teile, not alone: a run's record and the
    // teacher's side know a run by its Teile.
    if (!anyStage)
        fileError(u"Die Übung hat keinen Teil: es braucht mindestens einen von »Teil A:« bis »Teil D:«."_s);
    // Without a "Notenteiler:" the divisor is the number of questions in the parts and the
    // dictation together; the practice question is not among them. Parts with 8 and 6 items and a
    // dictation of 4 sentences give 18. The lower bound keeps it at 1 where nothing was counted.
    if (!divisorLine)
        read.set.gradeDivisor = std::max<std::int32_t>(1, questions);

    // Stage D's list shows every misspelled form and extra word once.
    if (const std::optional<StageState>& d = stages[std::size_t(Stage::D)]) {
        // Maps each word to the line where it first stood. Words from items and extra words go
        // into the same table, so a clash between the two kinds is found as well.
        QHash<QString, int> listed;
        for (const SetItem& item : d->stage.items) {
            // Safe to read, because item() stores a Stage D item only if it has exactly two forms.
            const QString& word = item.forms[1];
            if (const auto seen = listed.constFind(word); seen != listed.cend())
                error(item.line,
                    u"das Wort »%1« steht schon in Zeile %2; die Liste zeigt jedes Wort einmal"_s.arg(word)
                        .arg(*seen));
            else
                listed.insert(word, item.line);
        }
        for (const auto& [line, word] : d->stage.extraWords) {
            if (const auto seen = listed.constFind(word); seen != listed.cend())
                error(line,
                    u"das Wort »%1« steht schon in Zeile %2; die Liste zeigt jedes Wort einmal"_s.arg(word)
                        .arg(*seen));
            else
                listed.insert(word, line);
        }
    }

    // The id depends on the content and not on how the file was saved. Remarks, blank lines,
    // indentation, line ends and the encoding do not change it, and NFC makes an ä written as one
    // character equal to an a with a combining mark. Any change to the words or to the order of
    // lines gives another id.
    const QByteArray normalised
        = meaningfulLines.join(u'\n').normalized(QString::NormalizationForm_C).toUtf8();
    // Sixteen hexadecimal digits are the first eight bytes of the hash.
    read.set.id = QString::fromLatin1(
        QCryptographicHash::hash(normalised, QCryptographicHash::Sha256).toHex().left(16));
}

}

QString SetError::text() const
{
    return line > 0 ? u"Zeile %1: %2"_s.arg(line).arg(message) : message;
}

SetFormat::Read SetFormat::parse(const QByteArray& bytes)
{
    Parser parser;
    parser.parse(bytes);
    std::ranges::stable_sort(parser.read.errors, {}, &SetError::line);
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // result would be copied.
    return std::move(parser.read);
}

SetFormat::Lines SetFormat::decodedLines(const QByteArray& bytes)
{
    Decoded decoded = decode(bytes);
    // The lines are moved out before mixed() is asked, which does no harm because it looks only at
    // the mark and the two line numbers. The second value is the first ANSI line of a mixed file,
    // else 0.
    return {std::move(decoded.lines), decoded.mixed() ? decoded.ansiLine : 0};
}

SetFormat::Read SetFormat::readFile(const QString& path)
{
    TextFile::Read file = TextFile::readAtMost(path, MaxFileBytes, LongestRead);
    if (file.failure || file.tooLarge) {
        Read read;
        // tooLarge is asked first because failure may hold nothing in that case and must not be
        // dereferenced then. The set that is returned stays empty.
        read.errors.push_back({0, file.tooLarge ? tooLarge() : *file.failure, {}});
        return read;
    }
    return parse(file.bytes);
}

namespace {

// Each recording of the dictation, found from the set file's folder: it
// must be a file this user may read, and a WAV file the speech module
// plays, whole.
void checkRecordings(SetFormat::Read& read, const QString& setFile)
{
    if (!read.set.dictation)
        return;
    // Made absolute here, so that the paths stored below do not depend on the program's current
    // folder.
    const QDir folder = QFileInfo(setFile).absoluteDir();
    for (DictationSentence& sentence : read.set.dictation->sentences) {
        if (sentence.recording.isEmpty())
            continue;
        // A relative name is looked up from the set's folder, and an absolute one is kept as it
        // is. cleanPath() then resolves parts such as "..".
        const QString path = QDir::cleanPath(folder.absoluteFilePath(sentence.recording));
        const auto fault = [&](const QString& message) {
            // The line's text is left empty here; checkSetFile() fills it in from the file's
            // lines.
            read.errors.push_back({sentence.recordingLine, message, {}});
        };
        // Read whole, as the set is: a pipe or a device under its name is
        // never waited for, and a file cut short is found.
        const TextFile::Read file = TextFile::readAtMost(path, WaveFile::MaxFileBytes, LongestRead);
        if (file.tooLarge) {
            fault(u"die Aufnahme „%1“ ist zu groß (mehr als %2 MB)"_s.arg(sentence.recording)
                      .arg(WaveFile::MaxFileBytes / (1024 * 1024)));
            continue;
        }
        if (file.failure) {
            fault(u"die Aufnahme „%1“ lässt sich nicht lesen: %2"_s.arg(sentence.recording, *file.failure));
            continue;
        }
        // Gives either the sound or the reason why it cannot be used. Only the reason is needed
        // here, and the sound is dropped again.
        const std::variant<WaveFile::Sound, QString> sound = WaveFile::read(file.bytes, file.bytes.size());
        if (const QString* why = std::get_if<QString>(&sound)) {
            fault(u"„%1“ lässt sich nicht abspielen: %2"_s.arg(sentence.recording, *why));
            continue;
        }
        // Set only for a recording that passed all the checks, so a name without a path means that
        // its fault has been reported.
        sentence.recordingPath = path;
    }
}

}

SetFormat::Read checkSetFile(const QString& path)
{
    // The full check of a file, in an order that matters: the text is read first, because the
    // recordings and the widths are checked on the set it gives. Their faults are added to the
    // same list, then lines still without their text get it, and sorting comes last.
    SetFormat::Read read = SetFormat::readFile(path);
    checkRecordings(read, path);
    for (SetError& fault : SetWidths::check(read.set)) {
        const qsizetype index = fault.line - 1;
        // Where the line exists, the text shown is the file's own, as in the other errors, and
        // replaces whatever the width check had put there.
        if (index >= 0 && index < read.lines.size())
            fault.lineText = shown(read.lines[index]);
        read.errors.push_back(fault);
    }
    for (SetError& fault : read.errors) {
        const qsizetype index = fault.line - 1;
        if (fault.lineText.isEmpty() && index >= 0 && index < read.lines.size())
            fault.lineText = shown(read.lines[index]);
    }
    // Sorted a second time, because the faults of recordings and widths were added behind those
    // that parse() had already put in order.
    std::ranges::stable_sort(read.errors, {}, &SetError::line);
    return read;
}

bool needsVoice(const ExerciseSet& set)
{
    // One sentence without a recording is enough. What counts is whether a name was given, not
    // whether its file could be played.
    return set.dictation
        && std::ranges::any_of(set.dictation->sentences,
            [](const DictationSentence& sentence) { return sentence.recording.isEmpty(); });
}

std::vector<SetError> speechNotes(const ExerciseSet& set, const QString& noVoice)
{
    std::vector<SetError> notes;
    // noVoice is the reason why the computer cannot read aloud; if it is empty, a voice is there
    // and nothing needs to be noted. The notes are returned by themselves and not mixed with the
    // errors of the set.
    if (noVoice.isEmpty() || !set.dictation)
        return notes;
    for (const DictationSentence& sentence : set.dictation->sentences) {
        if (sentence.recording.isEmpty())
            notes.push_back({sentence.line,
                u"der Satz hat keine Aufnahme, und dieser Rechner kann ihn nicht vorlesen: %1"_s.arg(noVoice),
                shown(sentence.text)});
    }
    return notes;
}

namespace {

// "richtig »dass«, falsch »das«, »daß«"
QString formsOf(const SetItem& item)
{
    QStringList wrong;
    // The first form is the right one, so the wrong ones begin at 1.
    for (const QString& form : item.forms.mid(1))
        wrong << u"»%1«"_s.arg(form);
    return u"richtig »%1«, falsch %2"_s.arg(item.right(), wrong.join(u", "_s));
}

// A question as its page shows it, with the right form named: the
// sentence with its gap (Stage A's dots, Stage B's and D's box), then the
// options, the tiles or the word to type.
QString questionLine(std::optional<Stage> stage, const SetItem& item)
{
    // before and after keep their spaces from the file, so the gap is put between them without any
    // of its own.
    const auto around = [&](const QString& gap) { return (item.before + gap + item.after).trimmed(); };
    QString shown;
    // No stage stands for the practice question. The last branch is Stage D, whose items have a
    // second form for the list.
    if (!stage)
        shown = u"%1 – %2"_s.arg((item.before + item.after).trimmed(), formsOf(item));
    else if (*stage == Stage::A)
        shown = u"%1 – %2"_s.arg(item.withDots().trimmed(), formsOf(item));
    else if (*stage == Stage::B)
        shown = u"%1 – %2"_s.arg(around(u"___"_s), formsOf(item));
    else if (*stage == Stage::C)
        shown = formsOf(item);
    else
        shown = u"%1 – getippt wird »%2«, in der Liste steht »%3«"_s.arg(
            around(u"___"_s), item.right(), item.forms[1]);
    // The text goes in last, so that a "%1" or "%2" a teacher wrote in a sentence is not taken for
    // a place to fill.
    return u"  Zeile %1: %2"_s.arg(item.line).arg(shown);
}

}

QString setSummary(const ExerciseSet& set)
{
    QStringList lines;
    lines << u"Titel: %1"_s.arg(set.title) << u"Kennung: %1"_s.arg(set.id);
    if (set.practice)
        lines << u"Probe: eine Frage"_s << questionLine(std::nullopt, *set.practice);
    else
        lines << u"Probe: keine"_s;
    for (const Stage stage : SetStages) {
        const QString name = sectionName(Section::of(stage));
        // A part that is not in the set gets a line too, so the summary names each of them,
        // whether it is there or not.
        const std::optional<SetStage>& part = set.stage(stage);
        if (!part) {
            lines << u"%1: keiner"_s.arg(name);
            continue;
        }
        QString line = u"%1: %2, weiter ab %3"_s.arg(name,
            counted(qsizetype(part->items.size()), u"eine Frage"_s, u"Fragen"_s),
            counted(part->passMark, u"einer richtigen"_s, u"richtigen"_s));
        if (!part->extraWords.empty())
            line += u", dazu %1 in der Liste"_s.arg(
                counted(qsizetype(part->extraWords.size()), u"ein Zusatzwort"_s, u"Zusatzwörter"_s));
        lines << line;
        for (const SetItem& item : part->items)
            lines << questionLine(stage, item);
        for (const ExtraWord& extra : part->extraWords)
            lines << u"  Zeile %1: Zusatzwort »%2« in der Liste"_s.arg(extra.line).arg(extra.word);
    }
    if (const std::optional<SetDictation>& dictation = set.dictation) {
        QString line = u"Diktat: %1, weiter ab %2"_s.arg(
            counted(qsizetype(dictation->sentences.size()), u"ein Satz"_s, u"Sätze"_s),
            counted(dictation->passMark, u"einem Satz ohne Fehler"_s, u"Sätzen ohne Fehler"_s));
        // 0 means no limit. A file cannot ask for it with a number, because keyValue() accepts
        // only 1 and more after "Wiederholungen:".
        if (dictation->plays == 0)
            line += u", jeder Satz so oft wie gewünscht zu hören"_s;
        else if (dictation->plays == 1)
            line += u", jeder Satz nur einmal zu hören"_s;
        else
            line += u", jeder Satz höchstens %1-mal zu hören"_s.arg(dictation->plays);
        lines << line;
        // Sentence and recording are filled in by one call of arg(). With two calls a "%3" inside
        // the sentence would be replaced by the name of the recording.
        for (const DictationSentence& sentence : dictation->sentences)
            lines << u"  Zeile %1: %2 – %3"_s.arg(sentence.line)
                         .arg(sentence.text,
                             sentence.recording.isEmpty() ? u"liest die Stimme des Rechners"_s
                                                          : u"Aufnahme „%1“"_s.arg(sentence.recording));
    }
    // What the set trains: the kinds its wrong forms fall into.
    const std::vector<std::pair<MistakeKind, int>> kinds = kindsOfWrongForms(set);
    if (!kinds.empty()) {
        lines << u"Fehlerarten der falschen Formen:"_s;
        for (const auto& [kind, forms] : kinds)
            lines << u"  %1: %2"_s.arg(rowOf(kind).name).arg(counted(forms, u"eine Form"_s, u"Formen"_s));
    }
    lines << u"Notenteiler: %1"_s.arg(set.gradeDivisor);
    return lines.join(u'\n');
}

QString asTypedFromList(const QString& listed, const QString& right)
{
    // Only a word written all in capitals is changed. The second test returns texts that have no
    // letters with two cases, the empty one among them, which also makes typed[0] below valid.
    if (listed != listed.toUpper() || listed == listed.toLower())
        return listed;
    // The list's capitals do not tell whether the word takes a capital, so the right form decides.
    // "RYTMUS" with "Rhythmus" becomes "Rytmus", and "SPAZIREN" with "spazieren" becomes
    // "spaziren".
    QString typed = listed.toLower();
    const QString word = right.trimmed();
    if (!word.isEmpty() && word.front().isUpper())
        typed[0] = typed[0].toUpper();
    return typed;
}

ExerciseKey answerKeyOf(const ExerciseSet& set)
{
    ExerciseKey key;
    for (Stage stage : AllStages) {
        if (!set.stage(stage))
            continue;
        for (const SetItem& item : set.stage(stage)->items) {
            AnswerKey question {.right = item.right().trimmed()};
            for (qsizetype i = 1; i < item.forms.size(); ++i) {
                // The list is empty for an item without any kinds, so its size is checked before
                // the index is used.
                const MistakeKinds given = item.givenKinds.size() > std::size_t(i)
                    ? item.givenKinds[std::size_t(i)]
                    : MistakeKinds {};
                // Only forms with a kind written in the file are put into the key; the others have
                // no entry in given.
                if (!given.empty())
                    question.given.push_back(
                        {stage == Stage::D ? asTypedFromList(item.forms[i], item.right()) : item.forms[i],
                            given});
            }
            // Added even if nothing was given, so that question q of the key is item q of the
            // part. kindsOfWrongForms() uses the same index for both.
            key[std::size_t(stage)].push_back(std::move(question));
        }
    }
    return key;
}

std::vector<std::pair<MistakeKind, int>> kindsOfWrongForms(const ExerciseSet& set)
{
    const ExerciseKey key = answerKeyOf(set);
    // Indexed by the value of the kind, so those values have to run from 0 and stay below the
    // number of rows in KindTable.
    std::array<int, KindTable.size()> counts {};
    for (Stage stage : AllStages) {
        if (!set.stage(stage))
            continue;
        const std::vector<SetItem>& items = set.stage(stage)->items;
        for (std::size_t q = 0; q < items.size(); ++q) {
            for (const QString& form : items[q].forms.mid(1)) {
                // For Stage D the form is changed in the same way as in answerKeyOf(). Otherwise a
                // kind given for "RYTMUS" would be stored under "Rytmus" and looked up under
                // another spelling.
                const MistakeKinds kinds = key[std::size_t(stage)][q].kindsOf(
                    stage == Stage::D ? asTypedFromList(form, items[q].right()) : form);
                // A form with two kinds is counted under both, so the counts can add up to more
                // than the number of wrong forms.
                for (const KindRow& row : KindTable)
                    counts[std::size_t(row.kind)] += kinds.has(row.kind) ? 1 : 0;
            }
        }
    }
    std::vector<std::pair<MistakeKind, int>> found;
    for (const KindRow& row : KindTable) {
        if (counts[std::size_t(row.kind)] > 0)
            found.emplace_back(row.kind, counts[std::size_t(row.kind)]);
    }
    // Most frequent first. Kinds with equal counts keep the order of KindTable, since the sort is
    // stable: counts of 2, 5 and 2 come out as 5, 2, 2.
    std::ranges::stable_sort(found, [](const auto& a, const auto& b) { return a.second > b.second; });
    return found;
}

PlayedExercise playedExercise(const ExerciseSet& set)
{
    PlayedExercise played {.title = set.title, .id = set.id, .rules = {}, .questions = {}};
    played.rules.gradeDivisor = set.gradeDivisor;
    played.practice = set.practice.has_value();
    for (Stage stage : SetStages) {
        const std::optional<SetStage>& part = set.stage(stage);
        StageRule& rule = played.rules.stages[std::size_t(stage)];
        // A part the set does not have gets a rule with 0 questions and a pass mark of 0, and its
        // list of questions stays empty.
        rule = {
            .questions = part ? std::int32_t(part->items.size()) : 0, .passMark = part ? part->passMark : 0};
        if (!part)
            continue;
        QStringList& questions = played.questions[std::size_t(stage)];
        for (const SetItem& item : part->items) {
            switch (stage) {
            case Stage::A:
            case Stage::B:
                // The text around the gap as it is written ("*Wolken/Wolkken*, bald").
                questions << (item.before + u'[' + item.right() + u']' + item.after).trimmed();
                break;
            case Stage::C:
            case Stage::D:
            case Stage::Dictation:
                // Here the right form alone names the question, and the description in front of a
                // Stage D gap is not taken over.
                questions << item.right();
                break;
            }
        }
    }
    // The dictation's questions are its sentences, as they are written.
    if (set.dictation) {
        const std::vector<DictationSentence>& sentences = set.dictation->sentences;
        // The dictation is stored apart from the parts in the set, so its rule and questions are
        // filled in after the loop, at its own place in the same arrays.
        played.rules.stages[std::size_t(Stage::Dictation)]
            = {.questions = std::int32_t(sentences.size()), .passMark = set.dictation->passMark};
        for (const DictationSentence& sentence : sentences)
            played.questions[std::size_t(Stage::Dictation)] << sentence.text;
    }
    return played;
}
