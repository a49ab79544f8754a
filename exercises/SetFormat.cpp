// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetFormat.h"

#include "SetWidths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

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

// Turns single bytes into characters one for one, so the text is as long as the bytes. The cast to
// unsigned matters: plain char may be signed, and 0x80 and up would then fail the range test. Byte
// 0x80 takes table entry 0 and becomes U+20AC; 0xE4 lies outside the table and becomes U+00E4, the
// "ä", as it stands.
QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte <= 0x9F ? QChar(Windows1252High[byte - 0x80]) : QChar(char16_t(byte));
    }
    return text;
}

// Old editors write Windows-1252 ("ANSI"); a file that is not valid UTF-8
// is one of those.
QString decode(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // A second mark stays in the text, where the line check finds it.
    QStringDecoder utf8(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    // The decoder does its work when its result is turned into a QString, so hasError() means
    // something only after this line. Being stateless, it counts a sequence cut off at the end as
    // an error instead of keeping it for a next call.
    QString text = utf8.decode(view);
    // One bad sequence is enough to read the whole file again from its bytes; the two encodings
    // are never mixed within one text.
    if (utf8.hasError())
        return fromWindows1252(view);
    return text;
}

// Feminine forms, to stand with "Form" or "Aufgabe". Outside 0 to 12 the number is written in
// digits, so 13 gives "13".
QString numberWord(qsizetype n)
{
    static const std::array<QString, 13> words {u"keine"_s, u"eine"_s, u"zwei"_s, u"drei"_s, u"vier"_s,
        u"fünf"_s, u"sechs"_s, u"sieben"_s, u"acht"_s, u"neun"_s, u"zehn"_s, u"elf"_s, u"zwölf"_s};
    return n >= 0 && n < qsizetype(words.size()) ? words[std::size_t(n)] : QString::number(n);
}

// "eine Aufgabe", "12 Aufgaben"
QString counted(qsizetype n, const QString& one, const QString& many)
{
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
    // Cutting comes first, so the loop touches 120 characters at most. It swaps character for
    // character and keeps the length. The mark for a cut line depends on the uncut line: 121
    // characters get it, 120 do not.
    constexpr qsizetype Shown = 120;
    QString text = line.left(Shown);
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c == QChar(0xFEFF))
            c = QChar(0xFFFD);
    }
    if (line.size() > Shown)
        text += u" …"_s;
    return text;
}

// Where the parser stands in the file. None holds until the first heading of the practice question
// or a stage, and it is what makes the title and the divisor acceptable.
enum class Section { None, Practice, A, B, C, D };

// Like the other arrays indexed by a stage here, this needs Stage::A to D to have the values 0 to
// 3. stageOf() is the way back and gives nothing for None and Practice.
Section stageSection(Stage stage)
{
    return std::array {Section::A, Section::B, Section::C, Section::D}[std::size_t(stage)];
}

std::optional<Stage> stageOf(Section section)
{
    switch (section) {
    case Section::A:
        return Stage::A;
    case Section::B:
        return Stage::B;
    case Section::C:
        return Stage::C;
    case Section::D:
        return Stage::D;
    default:
        return std::nullopt;
    }
}

QString sectionName(Section section)
{
    switch (section) {
    case Section::Practice:
        return u"die Probe"_s;
    case Section::A:
        return u"Teil A"_s;
    case Section::B:
        return u"Teil B"_s;
    case Section::C:
        return u"Teil C"_s;
    case Section::D:
        return u"Teil D"_s;
    case Section::None:
        break;
    }
    return {};
}

// Both ends are allowed; where they are equal, the error message says "genau" instead of a range.
struct FormCount {
    qsizetype fewest;
    qsizetype most;
};

FormCount formCount(Section section)
{
    switch (section) {
    case Section::Practice:
        return {2, 5};
    case Section::A:
    case Section::C:
        return {2, 4};
    default:
        // Teil B and Teil D need exactly two forms, the right one and a wrong one. finish() and
        // the width check read forms[1] of Teil D's items without asking, and rely on this count.
        return {2, 2};
    }
}

// What is gathered about one stage while its lines are read. It exists from the stage's first
// heading on, and finish() fills in the stage's line and pass mark and copies it to the result. A
// line of 0 means "not seen"; passMarkLine is set only by a pass mark that was accepted.
struct StageState {
    int headingLine = 0;
    int itemLines = 0; // faulty ones included
    int passMarkLine = 0;
    std::int32_t passMark = 0;
    SetStage stage = {};
};

// Reads one file from top to bottom and collects faults instead of stopping at the first. parse()
// sends each usable line to keyLine() and, if that does not claim it, to item(); finish() then
// checks what can be judged only with the whole file known. The object holds state from its run,
// so each file needs a new one.
class Parser {
public:
    SetFormat::Read read;

    void parse(const QByteArray& bytes);

private:
    // Adds a fault in the order of discovery; SetFormat::parse() sorts them later. Line numbers
    // start at 1 and the list at 0, hence the subtraction, and a number without a line gives an
    // empty text.
    void error(int line, const QString& message)
    {
        const qsizetype index = line - 1;
        read.errors.push_back(
            {line, message, index >= 0 && index < read.lines.size() ? shown(read.lines[index]) : QString()});
    }
    void fileError(const QString& message) { read.errors.push_back({0, message, {}}); }

    bool usable(int number, const QString& line);
    bool keyLine(int number, const QString& line);
    void openSection(int number, Section section, const QString& rest, const QString& heading);
    void item(int number, const QString& line);
    bool itemText(int number, const SetItem& item);
    void finish();

    Section section = Section::None;
    bool meaningful = false; // any line that is neither blank nor a remark
    int titleLine = 0;
    // Kept apart from titleLine so that a faulty title does not also bring the message that the
    // title is missing.
    bool titleSeen = false; // also when its line was faulty
    int divisorLine = 0;
    int practiceLine = 0; // the heading
    int practiceItemLines = 0;
    // Filled by openSection(). While section is one of A to D, its entry here has a value, and
    // keyLine() and item() dereference it on that ground.
    std::array<std::optional<StageState>, 4> stages;
    QStringList meaningfulLines; // for the id
};

void Parser::parse(const QByteArray& bytes)
{
    // The refusals up to the split end the run with a single fault and without lines, since line
    // by line messages would be of no use for such a file.
    if (bytes.size() > SetFormat::MaxFileBytes) {
        fileError(u"Die Datei ist zu groß (mehr als 1 MB); eine Übung ist eine kleine Textdatei."_s);
        return;
    }
    // Must come before the test for null bytes: UTF-16 text in Latin letters is full of them, and
    // the teacher would be told that it is no text file instead of how to save it.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        fileError(u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s);
        return;
    }
    if (bytes.contains('\0')) {
        fileError(u"Die Datei ist keine Textdatei (sie enthält Nullbytes)."_s);
        return;
    }
    read.lines = decode(bytes).split(u'\n');
    // "a\nb\n" splits into "a", "b" and an empty piece, which is no line of the file. An empty
    // file splits into one empty piece, is left with no lines, and finish() reports it as empty.
    if (!read.lines.isEmpty() && read.lines.back().isEmpty())
        read.lines.removeLast(); // the last line's own line end
    // Has to happen before usable(), which would report the carriage return of every CRLF line as
    // a control character. One in the middle of a line stays and is reported.
    for (QString& line : read.lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        const int number = int(i + 1);
        // Works on a copy, so read.lines keeps the line as read for the error messages. Tabs
        // become spaces before usable() sees them, because it refuses characters below 0x20.
        QString line = read.lines[i];
        line.replace(u'\t', u' ');
        // Stands before the test for blank lines and remarks, so a remark with an unreadable
        // character is a fault too. A refused line reaches neither the section logic nor the id.
        if (!usable(number, line))
            continue;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        meaningful = true;
        // Trimmed and with tabs as spaces, so indenting a line does not change the id; spaces
        // inside the line do count.
        meaningfulLines << line;
        // keyLine() also returns true for a key line that it found faulty, which keeps item() from
        // reporting the same line again.
        if (!keyLine(number, line))
            item(number, line);
    }
    finish();
}

// Reports the first fault of a line and leaves it at that. Each refusal sets meaningful, since
// otherwise a file made up of such lines would also be called empty by finish().
bool Parser::usable(int number, const QString& line)
{
    if (line.size() > SetFormat::MaxLineCharacters) {
        meaningful = true;
        error(number,
            u"die Zeile ist zu lang (%1 Zeichen, höchstens %2)"_s.arg(line.size())
                .arg(SetFormat::MaxLineCharacters));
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
        // Comes from a byte Windows-1252 leaves undefined, or stands in the file itself as U+FFFD.
        if (c == QChar(0xFFFD)) {
            meaningful = true;
            error(number, u"die Zeile enthält ein Zeichen, das sich nicht lesen lässt"_s);
            return false;
        }
        // The C0 and C1 control characters and DEL. The code is shown as four hex digits filled up
        // with zeros, so DEL reads "U+007f".
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
            meaningful = true;
            error(number,
                u"die Zeile enthält ein unsichtbares Steuerzeichen (U+%1)"_s.arg(
                    c.unicode(), 4, 16, QChar(u'0')));
            return false;
        }
    }
    return true;
}

// "Titel:", "Teil A:" and the like, in any case, with any spaces; false
// when the line is an item.
bool Parser::keyLine(int number, const QString& line)
{
    const qsizetype colon = line.indexOf(u':');
    const qsizetype star = line.indexOf(u'*');
    // A colon after the first star belongs to an item's sentence. With the colon first, as in "Er
    // sagte: *dass/das*", the line goes on, but "er sagte" matches no key and the star rules out
    // an unknown heading, so it ends up as an item.
    if (colon <= 0 || (star >= 0 && star < colon))
        return false;
    // The heading keeps its capitals for the messages, while the key is compared in lower case
    // with runs of spaces reduced to one: "TEIL   A :" gives the key "teil a".
    const QString heading = line.left(colon + 1).simplified();
    const QString key = line.left(colon).simplified().toLower();
    const QString value = line.mid(colon + 1).trimmed();

    // The whole text has to be a number: "12 Punkte" is refused just like 0 or a value above the
    // limit.
    const auto number1to = [](const QString& text, int most) -> std::optional<std::int32_t> {
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= 1 && n <= most ? std::optional<std::int32_t>(n) : std::nullopt;
    };
    // Reports the misplaced line itself; the caller then just returns true.
    const auto inHead = [&](const QString& name) {
        if (section == Section::None)
            return true;
        error(number, u"»%1:« gehört an den Anfang, vor den ersten Teil"_s.arg(name));
        return false;
    };

    if (key == u"titel"_s) {
        titleSeen = true;
        if (!inHead(u"Titel"_s))
            return true;
        // titleLine is set only by an accepted title, so after a faulty one a later line may still
        // supply it.
        if (titleLine)
            error(number, u"der Titel steht schon in Zeile %1"_s.arg(titleLine));
        else if (value.isEmpty())
            error(number, u"nach »Titel:« fehlt der Titel"_s);
        else if (value.size() > SetFormat::MaxTitleCharacters)
            error(number,
                u"der Titel ist zu lang (%1 Zeichen, höchstens %2)"_s.arg(value.size())
                    .arg(SetFormat::MaxTitleCharacters));
        else {
            titleLine = number;
            read.set.title = value;
        }
        return true;
    }
    if (key == u"notenteiler"_s) {
        if (!inHead(u"Notenteiler"_s))
            return true;
        if (divisorLine) {
            error(number, u"der Notenteiler steht schon in Zeile %1"_s.arg(divisorLine));
        } else if (const auto divisor = number1to(value, 999)) {
            divisorLine = number;
            read.set.gradeDivisor = *divisor;
        } else {
            error(number, u"nach »Notenteiler:« muss eine ganze Zahl von 1 bis 999 stehen"_s);
        }
        return true;
    }
    if (key == u"probe"_s) {
        openSection(number, Section::Practice, value, heading);
        return true;
    }
    for (const Stage stage : {Stage::A, Stage::B, Stage::C, Stage::D}) {
        // Stage::C has the value 2, and 'a' + 2 makes the key "teil c".
        if (key == u"teil "_s + QChar(u'a' + int(stage))) {
            openSection(number, stageSection(stage), value, heading);
            return true;
        }
    }
    if (key == u"punkte zum weiterkommen"_s) {
        // Empty before the first heading and under the practice question, where there is nothing
        // to pass.
        const std::optional<Stage> stage = stageOf(section);
        if (!stage) {
            error(number, u"»Punkte zum Weiterkommen:« gehört in einen Teil A bis D"_s);
            return true;
        }
        StageState& state = *stages[std::size_t(*stage)];
        if (state.passMarkLine) {
            error(number,
                u"die Punkte zum Weiterkommen stehen für %1 schon in Zeile %2"_s.arg(sectionName(section))
                    .arg(state.passMarkLine));
        } else if (const auto mark = number1to(value, SetFormat::maxItems(*stage))) {
            // The number of items is not known yet, as this line may stand above them, so the
            // limit is the most the stage can hold. In Teil B a 12 is accepted here even if 10
            // items follow; finish() reports that.
            state.passMarkLine = number;
            state.passMark = *mark;
        } else {
            error(number,
                u"nach »Punkte zum Weiterkommen:« muss eine ganze Zahl von 1 bis %1 stehen"_s.arg(
                    SetFormat::maxItems(*stage)));
        }
        return true;
    }
    if (key == u"zusatzwort"_s) {
        if (section != Section::D)
            error(number, u"»Zusatzwort:« gibt es nur in Teil D"_s);
        else if (value.isEmpty())
            error(number, u"nach »Zusatzwort:« fehlt das Wort"_s);
        else if (value.contains(u'/') || value.contains(u'*'))
            error(number, u"ein Zusatzwort ist ein einzelnes Wort, ohne * und /"_s);
        else {
            // The entry exists, since section can be D only after openSection() has filled it.
            // Extra words do not count as items, neither for the limit nor for the pass mark.
            stages[std::size_t(Stage::D)]->stage.extraWords.push_back({number, value});
        }
        return true;
    }
    // A heading of its own kind ("Teil E:", "Übungen:"); other lines that
    // end in a colon are items that lack their gap.
    if (star < 0 && value.isEmpty() && (key.startsWith(u"teil"_s) || !key.contains(u' '))) {
        error(number,
            u"unbekannter Abschnitt »%1«; es gibt »Probe:« und »Teil A:« bis »Teil D:«"_s.arg(heading));
        return true;
    }
    return false;
}

// Opens the section even when the heading is faulty, so that the lines below are judged by the
// right rules and do not cause further faults.
void Parser::openSection(int number, Section opened, const QString& rest, const QString& heading)
{
    if (!rest.isEmpty())
        error(number,
            u"nach »%1« steht nichts weiter; die Aufgaben folgen in den Zeilen darunter"_s.arg(heading));
    // Set for a repeated heading as well. Its items then join those of the first one, whose state
    // is kept, and count towards the same limit.
    section = opened;
    if (opened == Section::Practice) {
        if (practiceLine)
            error(number, u"die Probe steht schon in Zeile %1"_s.arg(practiceLine));
        else
            practiceLine = number;
        return;
    }
    std::optional<StageState>& state = stages[std::size_t(*stageOf(opened))];
    if (state)
        error(number, u"%1 steht schon in Zeile %2"_s.arg(sectionName(opened)).arg(state->headingLine));
    else
        state = StageState {.headingLine = number};
}

void Parser::item(int number, const QString& line)
{
    if (section == Section::None) {
        error(number,
            u"diese Zeile gehört zu keinem Teil: Aufgaben stehen unter »Probe:« oder »Teil A:« bis »Teil "
            u"D:«, "
            "Bemerkungen beginnen mit #"_s);
        return;
    }
    const std::optional<Stage> stage = stageOf(section);
    int& itemLines = stage ? stages[std::size_t(*stage)]->itemLines : practiceItemLines;
    // Counted before any check, so that finish() does not say a stage has no items when its only
    // one is faulty.
    ++itemLines;
    if (section == Section::Practice && itemLines > 1) {
        error(number, u"die Probe hat nur eine Frage"_s);
        return;
    }
    // Teil B holds 14: its 15th line is reported, and from the 16th on lines are passed over in
    // silence. None of them is checked further.
    if (stage && itemLines > SetFormat::maxItems(*stage)) {
        // Said once, at the first line too many.
        if (itemLines == SetFormat::maxItems(*stage) + 1)
            error(number,
                u"%1 hat höchstens %2 Aufgaben, hier beginnt die %3."_s.arg(sectionName(section))
                    .arg(SetFormat::maxItems(*stage))
                    .arg(itemLines));
        return;
    }

    const qsizetype stars = line.count(u'*');
    if (stars == 0) {
        error(number, u"hier fehlt die Lücke: die Formen stehen zwischen zwei *, etwa *dass/das*"_s);
        return;
    }
    if (stars == 1) {
        error(number, u"die Lücke ist nicht geschlossen, es fehlt ein *"_s);
        return;
    }
    if (stars > 2) {
        error(number,
            u"die Zeile hat %1 *, eine Aufgabe hat aber genau eine Lücke zwischen zwei *"_s.arg(stars));
        return;
    }
    const qsizetype open = line.indexOf(u'*');
    const qsizetype close = line.indexOf(u'*', open + 1);
    // The spaces next to the gap are kept, because the widths are measured with them. "Ich weiß,
    // *dass/das* er kommt." gives "Ich weiß, " before and " er kommt." after.
    SetItem item {.line = number, .before = line.left(open), .after = line.mid(close + 1)};
    const QString inside = line.mid(open + 1, close - open - 1);
    // Tested before splitting, since an empty gap would split into one empty form and get the
    // message about a stray slash.
    if (inside.trimmed().isEmpty()) {
        error(number, u"die Lücke ist leer"_s);
        return;
    }
    // split() keeps empty pieces, which is how "a//b", "/a" and "a/ " are found by the next test.
    for (const QString& form : inside.split(u'/'))
        item.forms << form.trimmed();
    if (item.forms.contains(QString())) {
        error(number, u"in der Lücke steht ein / ohne Form davor oder danach"_s);
        return;
    }
    // Past this check the item has at least two forms, none of them empty, so right() has
    // something to return.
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
        // indexOf() gives the first place of a form; if that lies before i, the form is a repeat.
        // In "a/b/a" the form at 2 is first found at 0. Capitals make a difference.
        if (item.forms.indexOf(item.forms[i]) < i) {
            error(number, u"die Form »%1« steht zweimal in der Lücke"_s.arg(item.forms[i]));
            return;
        }
    }
    if (!itemText(number, item))
        return;
    if (section == Section::Practice) {
        // The question stands alone, without a gap after it, so the space before the star would
        // only add to its width.
        item.before = item.before.trimmed();
        // Goes straight into the result, whereas stage items wait in their StageState for
        // finish().
        read.set.practice = item;
    } else {
        stages[std::size_t(*stage)]->stage.items.push_back(item);
    }
}

// What each kind needs around its gap.
bool Parser::itemText(int number, const SetItem& item)
{
    const bool before = !item.before.trimmed().isEmpty();
    const bool after = !item.after.trimmed().isEmpty();
    switch (section) {
    case Section::Practice:
        if (!before) {
            error(number, u"vor der Lücke fehlt die Frage"_s);
            return false;
        }
        if (after) {
            error(number, u"nach der Lücke steht noch Text; bei der Probe steht die Frage vor der Lücke"_s);
            return false;
        }
        return true;
    case Section::A:
    case Section::B:
        if (!before && !after) {
            error(number, u"der Satz fehlt: in %1 steht die Lücke in einem Satz"_s.arg(sectionName(section)));
            return false;
        }
        return true;
    case Section::C:
        if (before || after) {
            error(number, u"in Teil C steht die Lücke allein in der Zeile, ohne Text davor oder danach"_s);
            return false;
        }
        return true;
    case Section::D:
        if (!before) {
            error(number, u"vor der Lücke fehlt die Beschreibung des Wortes"_s);
            return false;
        }
        // Text after the gap is optional in Teil D and is shown behind the field.
        return true;
    case Section::None:
        break;
    }
    return false;
}

void Parser::finish()
{
    // Returns at once, so an empty file gets this one message and not those about a missing title
    // and missing stages as well.
    if (!meaningful) {
        fileError(u"Die Datei ist leer: sie enthält nur Leerzeilen und Bemerkungen."_s);
        return;
    }
    if (!titleSeen)
        fileError(u"Es fehlt der Titel: die Übung beginnt mit einer Zeile »Titel: …«."_s);
    // The practice question may be left out, but a heading without a question under it is a fault.
    if (practiceLine && practiceItemLines == 0)
        error(practiceLine, u"die Probe hat keine Frage"_s);
    bool anyStage = false;
    std::int32_t questions = 0;
    for (const Stage stage : {Stage::A, Stage::B, Stage::C, Stage::D}) {
        std::optional<StageState>& state = stages[std::size_t(stage)];
        if (!state)
            continue;
        anyStage = true;
        const QString name = sectionName(stageSection(stage));
        if (state->itemLines == 0) {
            error(state->headingLine, u"%1 hat keine Aufgaben"_s.arg(name));
            continue;
        }
        // Taken from the lines counted, not the items stored. If one of five items is faulty, a
        // pass mark of 5 still fits and brings no second, misleading message.
        const auto items = std::int32_t(std::min(state->itemLines, SetFormat::maxItems(stage)));
        if (state->passMark > items)
            error(state->passMarkLine,
                u"%1 hat nur %2, so viele Punkte kann niemand erreichen"_s.arg(
                    name, counted(items, u"eine Aufgabe"_s, u"Aufgaben"_s)));
        state->stage.line = state->headingLine;
        // Without a pass mark of its own, a stage with 10 items needs 9 points and a stage with
        // one item needs 1.
        state->stage.passMark
            = state->passMarkLine ? state->passMark : SetFormat::defaultPassMark(std::size_t(items));
        questions += items;
        // A copy, not a move: the check of Teil D's words further down still reads the items from
        // the state.
        read.set.stages[std::size_t(stage)] = state->stage;
    }
    if (!anyStage)
        fileError(u"Die Übung hat keinen Teil: es braucht mindestens einen von »Teil A:« bis »Teil D:«."_s);
    // By default the divisor is the number of questions in the stages, without the practice
    // question: 20 in Teil A and 14 in Teil B give 34. The lower bound of 1 keeps it from being 0
    // when no stage has items.
    if (!divisorLine)
        read.set.gradeDivisor = std::max<std::int32_t>(1, questions);

    // Stage D's list shows every misspelled form and extra word once.
    if (const std::optional<StageState>& d = stages[std::size_t(Stage::D)]) {
        // Maps a word to the line where it was first met. A repeat is not entered, so a third use
        // names the first line too.
        QHash<QString, int> listed;
        for (const SetItem& item : d->stage.items) {
            const QString& word = item.forms[1];
            if (const auto seen = listed.constFind(word); seen != listed.cend())
                error(item.line,
                    u"das Wort »%1« steht schon in Zeile %2; die Liste zeigt jedes Wort einmal"_s.arg(word)
                        .arg(*seen));
            else
                listed.insert(word, item.line);
        }
        // Extra words come after the items whatever their place in the file, so where the two
        // clash the fault is put on the extra word's line.
        for (const auto& [line, word] : d->stage.extraWords) {
            if (const auto seen = listed.constFind(word); seen != listed.cend())
                error(line,
                    u"das Wort »%1« steht schon in Zeile %2; die Liste zeigt jedes Wort einmal"_s.arg(word)
                        .arg(*seen));
            else
                listed.insert(word, line);
        }
    }

    // Composing the characters first makes an "ä" written as one character and an "a" with a
    // combining mark give the same id. The order of the lines counts.
    const QByteArray normalised
        = meaningfulLines.join(u'\n').normalized(QString::NormalizationForm_C).toUtf8();
    read.set.id = QString::fromLatin1(
        QCryptographicHash::hash(normalised, QCryptographicHash::Sha256).toHex().left(16));
}

}

QString SetError::text() const
{
    // The message goes in last, so a percent sign in a text it quotes is not taken for a
    // placeholder.
    return line > 0 ? u"Zeile %1: %2"_s.arg(line).arg(message) : message;
}

SetFormat::Read SetFormat::parse(const QByteArray& bytes)
{
    Parser parser;
    parser.parse(bytes);
    std::ranges::stable_sort(parser.read.errors, {}, &SetError::line);
    // A member of a local object is not moved on return by itself; without std::move the lines and
    // faults would be copied.
    return std::move(parser.read);
}

SetFormat::Read SetFormat::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Read read;
        read.errors.push_back({0, u"Die Datei lässt sich nicht lesen: %1"_s.arg(file.errorString()), {}});
        return read;
    }
    // The extra byte is how parse() notices a file over the limit: it then gets 1048577 bytes,
    // more than MaxFileBytes, and refuses them. Without it, a large file would be cut off and read
    // as if complete.
    return parse(file.read(MaxFileBytes + 1));
}

SetFormat::Read checkSetFile(const QString& path)
{
    SetFormat::Read read = SetFormat::readFile(path);
    // Runs even when parsing found faults, on the items that were accepted, so the teacher sees
    // both kinds together. The measuring has no access to the lines, so their text is filled in
    // here.
    for (SetError& fault : SetWidths::check(read.set)) {
        const qsizetype index = fault.line - 1;
        if (index >= 0 && index < read.lines.size())
            fault.lineText = shown(read.lines[index]);
        read.errors.push_back(fault);
    }
    // The measured faults were added at the end and have to be sorted in; on the same line they
    // follow those from parsing.
    std::ranges::stable_sort(read.errors, {}, &SetError::line);
    return read;
}

QString setSummary(const ExerciseSet& set)
{
    QStringList lines;
    lines << u"Titel: %1"_s.arg(set.title) << u"Kennung: %1"_s.arg(set.id);
    if (set.practice)
        lines << u"Probe: eine Frage mit %1 Formen"_s.arg(numberWord(set.practice->forms.size()));
    else
        lines << u"Probe: keine"_s;
    for (const Stage stage : {Stage::A, Stage::B, Stage::C, Stage::D}) {
        const QString name = sectionName(stageSection(stage));
        const std::optional<SetStage>& part = set.stage(stage);
        if (!part) {
            lines << u"%1: keiner"_s.arg(name);
            continue;
        }
        // The singular is a phrase of its own: a pass mark of 1 gives "weiter ab einer richtigen",
        // a 9 gives "weiter ab 9 richtigen".
        QString line = u"%1: %2, weiter ab %3"_s.arg(name,
            counted(qsizetype(part->items.size()), u"eine Frage"_s, u"Fragen"_s),
            counted(part->passMark, u"einer richtigen"_s, u"richtigen"_s));
        if (!part->extraWords.empty())
            line += u", dazu %1 in der Liste"_s.arg(
                counted(qsizetype(part->extraWords.size()), u"ein Zusatzwort"_s, u"Zusatzwörter"_s));
        lines << line;
    }
    lines << u"Notenteiler: %1"_s.arg(set.gradeDivisor);
    return lines.join(u'\n');
}

PlayedExercise playedExercise(const ExerciseSet& set)
{
    PlayedExercise played {.title = set.title, .id = set.id, .rules = {}, .questions = {}};
    played.rules.gradeDivisor = set.gradeDivisor;
    played.practice = set.practice.has_value();
    for (Stage stage : AllStages) {
        const std::optional<SetStage>& part = set.stage(stage);
        StageRule& rule = played.rules.stages[std::size_t(stage)];
        // A stage the set does not have gets 0 questions and a pass mark of 0, and its list of
        // questions stays empty.
        rule = {
            .questions = part ? std::int32_t(part->items.size()) : 0, .passMark = part ? part->passMark : 0};
        if (!part)
            continue;
        QStringList& questions = played.questions[std::size_t(stage)];
        for (const SetItem& item : part->items) {
            switch (stage) {
            case Stage::A:
            case Stage::B:
                // Gives "Ich weiß, [dass] er kommt." The texts go in through one arg() call, so a
                // "%1" inside a sentence is left alone. The outer trimming removes the space left
                // over when the gap begins or ends the sentence.
                questions << u"%1 [%2] %3"_s.arg(item.before.trimmed(), item.right(), item.after.trimmed())
                                 .trimmed();
                break;
            case Stage::C:
            case Stage::D:
                questions << item.right();
                break;
            }
        }
    }
    return played;
}
