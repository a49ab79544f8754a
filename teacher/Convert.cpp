// SPDX-License-Identifier: GPL-3.0-or-later
#include "Convert.h"

#include "SetText.h"

#include "exercises/SetFormat.h"
#include "platform/Disk.h"
#include "platform/GermanDictionary.h"
#include "platform/TextFile.h"
#include "session/Limits.h"
#include "session/Misspellings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTextStream>
#include <QXmlStreamReader>
#include <array>
#include <optional>
#include <tuple>

using namespace Qt::Literals::StringLiterals;
using namespace SetText;

namespace {

// A quiz of a few hundred questions with their pictures.
constexpr qsizetype MostXmlBytes = 16 * 1024 * 1024;

// Teil C holds a right form and at most three misspelled ones.
constexpr qsizetype MostWrongForms = 3;

// One row split up. Where `open` is true the last cell has run on to the line's end, separators
// included, so the cells cannot be trusted to be the row's columns.
struct Cells {
    QStringList cells;
    bool open = false; // a quote not closed by the line's end
};

// One line of a CSV as Excel writes it: a cell with the separator or a
// quote in it stands in quotes, a quote inside doubled.
Cells cellsOf(const QString& line, QChar separator)
{
    Cells row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a separator is ordinary text. The cell "a ""b""" in its outer quotes comes
        // out as a "b": a doubled quote adds one and skips its twin, a single one ends the quoted
        // part.
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            // Drops the blanks typed before the opening quote. A quote that follows other text in
            // the cell does not get here and is kept as a character.
            cell.clear();
            quoted = true;
        } else if (c == separator) {
            row.cells << cell.trimmed();
            cell.clear();
        } else
            cell += c;
    }
    // The last cell has no separator after it, so it is added here. Even an empty line gives one
    // cell, and "a;" gives two.
    row.cells << cell.trimmed();
    row.open = quoted;
    return row;
}

// The separator the first row uses most, outside quotes; `;` where none
// does (a list of one column), as a German Excel saves it.
QChar separatorOf(const QString& line)
{
    QChar best = u';';
    // Starts at 1 because a line without the separator still splits into one cell. The comparison
    // is strict, so on a tie the earlier candidate stays: "Wort;falsch, oft" gives two cells for
    // both the semicolon and the comma, and the semicolon is kept.
    qsizetype most = 1;
    for (const QChar separator : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
        if (const qsizetype count = cellsOf(line, separator).cells.size(); count > most) {
            best = separator;
            most = count;
        }
    }
    return best;
}

bool isHeading(const QString& cell, std::initializer_list<const char16_t*> names)
{
    // The whole cell has to match, whatever its case; a cell that merely contains one of the names
    // is no heading.
    for (const char16_t* name : names)
        if (cell.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}

Convert::Made Convert::fromWordList(const QByteArray& bytes, const QString& sourceName, const Known& known)
{
    Made made;
    // A file with NUL bytes is no text (a picture or a document renamed).
    if (bytes.contains('\0'))
        return made;
    const SetFormat::Lines decoded = SetFormat::decodedLines(bytes);
    QStringList lines = decoded.lines;
    // The index of the first row to read. Rows are skipped by moving it rather than by removing
    // lines, so that the line numbers in messages stay those of the file.
    int first = 0;
    // Excel's own mark of the separator, "sep=;", on the first line.
    std::optional<QChar> separator;
    // Exactly five characters: the four of "sep=" and the separator itself at index 4. A longer
    // line is read as an ordinary row.
    if (!lines.isEmpty() && lines[0].startsWith(u"sep="_s, Qt::CaseInsensitive) && lines[0].size() == 5) {
        separator = lines[0][4];
        first = 1;
    }
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (!separator)
        separator = first < lines.size() ? separatorOf(lines[first]) : QChar(u';');

    // A first row of headings names the columns; without it the first
    // column is the right form and every other one a misspelled form.
    qsizetype descriptionColumn = -1;
    QList<qsizetype> wrongColumns;
    if (first < lines.size()) {
        // One cell that matches a heading is enough to make the whole row a heading, and it is
        // then not read as a word.
        const QStringList headings = cellsOf(lines[first], *separator).cells;
        bool isHead = false;
        for (qsizetype column = 0; column < headings.size(); ++column) {
            if (isHeading(headings[column], {u"Beschreibung", u"Erklärung", u"Umschreibung"})) {
                descriptionColumn = column;
                isHead = true;
            } else if (isHeading(headings[column],
                           {u"richtig", u"richtige Form", u"Wort", u"Lösung", u"falsch", u"falsche Form",
                               u"Fehler", u"falsch geschrieben"}))
                isHead = true;
        }
        if (isHead)
            ++first;
        else
            descriptionColumn = -1;
    }

    // The lines of each Teil, remarks on made forms among them.
    QStringList partC;
    QStringList partD;
    int itemsC = 0;
    int itemsD = 0;
    // Each misspelled form taken into Teil D, with the line it came from, so that a repeat can
    // name the earlier line.
    QHash<QString, int> listedInD;
    QStringList remarks;
    // Records a refused row twice: in `leftOut` for the caller to report, and as a remark that is
    // written into the finished set, where the teacher can see what is missing.
    const auto leaveOut = [&](int number, const QString& reason, const QString& line) {
        made.leftOut << u"Zeile %1: %2"_s.arg(number).arg(reason);
        remarks << u"# nicht übernommen, Zeile %1 (%2): %3"_s.arg(number).arg(safely(reason), safely(line));
    };
    for (qsizetype i = first; i < lines.size(); ++i) {
        // Lines are counted from 1 and from the top of the file, a "sep=" line and headings
        // included.
        const int number = int(i) + 1;
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        // Checked before the line is split. Only its first 80 characters go into the remark, so
        // the set does not take in the overlong line.
        if (line.size() > SetLimits::LongestLine) {
            leaveOut(number, u"die Zeile ist länger als %1 Zeichen"_s.arg(SetLimits::LongestLine),
                line.left(80) + u'…');
            continue;
        }
        const Cells row = cellsOf(line, *separator);
        // Each line is split on its own, so a quoted cell that runs over a line break is not put
        // together; the row it starts in is left out.
        if (row.open) {
            leaveOut(number, u"ein Anführungszeichen wird nicht geschlossen"_s, line);
            continue;
        }
        QString right;
        QString description;
        QStringList wrong;
        // The right form comes from the first column, or from the second where the description
        // stands in the first. Under the headings "Beschreibung;Wort;falsch", the row
        // "Haustier;Katze;Kaze" gives the description "Haustier", the right form "Katze" and one
        // wrong form. Empty cells, repeats and copies of the right form are passed over.
        for (qsizetype column = 0; column < row.cells.size(); ++column) {
            const QString& cell = row.cells[column];
            if (column == descriptionColumn)
                description = cell;
            else if (right.isEmpty() && column == (descriptionColumn == 0 ? 1 : 0))
                right = cell;
            else if (!cell.isEmpty() && cell != right && !wrong.contains(cell))
                wrong << cell;
        }
        if (right.isEmpty()) {
            // A row of empty cells, as Excel pads a sheet, is no word.
            if (!description.isEmpty() || !wrong.isEmpty())
                leaveOut(number, u"die richtige Form fehlt"_s, line);
            continue;
        }
        // A right form alone gets misspellings by the rules: one for Teil
        // D's list, up to Teil C's three.
        std::vector<Misspellings::Made> generated;
        // Made only where the Teil has room: each form made is aligned with
        // the right one letter by letter.
        const Stage stage = description.isEmpty() ? Stage::C : Stage::D;
        // Concerns only rows that need forms made. A row with its own wrong forms goes on, because
        // their number decides its Teil, and meets the checks for a full Teil further down.
        if (wrong.isEmpty() && (stage == Stage::C ? itemsC : itemsD) >= SetLimits::mostItems(stage)) {
            // The letter is counted on from A, so it is right only as long as Stage numbers the
            // Teile in order from 0.
            leaveOut(number,
                u"Teil %1 ist voll (höchstens %2 Wörter)"_s.arg(QChar(u'A' + int(stage)))
                    .arg(SetLimits::mostItems(stage)),
                line);
            continue;
        }
        if (wrong.isEmpty()) {
            // A described word asks for a single form, which sends it to Teil D below; a word
            // without a description asks for as many as Teil C can hold.
            generated = Misspellings::of(right, {}, known, stage == Stage::C ? int(MostWrongForms) : 1);
            if (generated.empty()) {
                leaveOut(number, noRuleFits(), line);
                continue;
            }
            wrong = formsOf(generated);
        }
        // Writes the note on made forms directly before its item, so the two stay together in the
        // set. `madeForms` goes up by one for the item, however many forms were made for it.
        const auto add = [&](QStringList& part, const QString& item) {
            if (!generated.empty()) {
                part << madeNote(generated);
                ++made.madeForms;
            }
            part << item;
            ++made.taken;
        };
        // Teil D takes a description with exactly one wrong form. A described word with two or
        // three goes on to Teil C, whose item is built from the forms alone.
        if (!description.isEmpty() && wrong.size() == 1) {
            // Needed although a full Teil was tested above, since that test lets rows with their
            // own wrong form through.
            if (itemsD >= SetLimits::mostItems(Stage::D)) {
                leaveOut(number,
                    u"Teil D ist voll (höchstens %1 Wörter)"_s.arg(SetLimits::mostItems(Stage::D)), line);
                continue;
            }
            // Teil D's list shows each misspelled form once.
            if (const auto seen = listedInD.constFind(wrong[0]); seen != listedInD.cend()) {
                leaveOut(number, u"die falsche Form »%1« steht schon in Zeile %2"_s.arg(wrong[0]).arg(*seen),
                    line);
                continue;
            }
            // "Haustier", "Katze" and "Kaze" become "Haustier: *Katze/Kaze*", with the right form
            // first.
            const QString item = u"%1: *%2/%3*"_s.arg(inText(description), inGap(right), inGap(wrong[0]));
            // The finished line is tested before anything is counted or listed, so a refused row
            // uses up no place and its wrong form stays free for a later row.
            if (const std::optional<QString> fault = faultIn(u"Teil D"_s, item)) {
                leaveOut(number, *fault, line);
                continue;
            }
            add(partD, item);
            ++itemsD;
            listedInD.insert(wrong[0], number);
            continue;
        }
        // Only a row's own cells can bring more than three, as made forms are asked for within
        // that limit.
        if (wrong.size() > MostWrongForms) {
            leaveOut(number,
                u"%1 falsche Formen; Teil C nimmt höchstens %2"_s.arg(wrong.size()).arg(MostWrongForms),
                line);
            continue;
        }
        if (itemsC >= SetLimits::mostItems(Stage::C)) {
            leaveOut(
                number, u"Teil C ist voll (höchstens %1 Wörter)"_s.arg(SetLimits::mostItems(Stage::C)), line);
            continue;
        }
        // The right form has to lead the list; the wrong ones follow in the order of their
        // columns, as in "*Katze/Kaze/Kattze*".
        QStringList forms {inGap(right)};
        for (const QString& form : wrong)
            forms << inGap(form);
        const QString item = u'*' + forms.join(u'/') + u'*';
        if (const std::optional<QString> fault = faultIn(u"Teil C"_s, item)) {
            leaveOut(number, *fault, line);
            continue;
        }
        add(partC, item);
        ++itemsC;
    }
    // The text stays empty when no row was taken; the reasons in `leftOut` still reach the caller.
    if (made.taken == 0)
        return made;

    // Only the last suffix is cut off: "tiere.5b.csv" gives the title "tiere.5b". A name with
    // nothing before its suffix falls back to a fixed title.
    QString title = QFileInfo(sourceName).completeBaseName().trimmed();
    if (title.isEmpty())
        title = u"Wortliste"_s;
    title = title.left(SetLimits::LongestTitle);
    QStringList text {
        u"# Umgewandelt aus der Wortliste „%1“ mit Melvaro2 --umwandeln."_s.arg(safely(sourceName)),
        u"Titel: %1"_s.arg(safely(title))};
    // The remarks stand before the first Teil, and a Teil without items gets no heading.
    text << remarks;
    if (!partC.isEmpty())
        text << QString() << u"Teil C:"_s << partC;
    if (!partD.isEmpty())
        text << QString() << u"Teil D:"_s << partD;
    made.text = text.join(u'\n') + u'\n';
    return made;
}

namespace {

// A GIFT text with its escapes (\~ \= \# \{ \} \:) as the characters.
QString unescaped(const QString& text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            ++i;
            plain += text[i] == u'n' ? QChar(u' ') : text[i];
        } else
            plain += text[i];
    }
    return plain;
}

// Where `c` first stands unescaped from `from` on, or -1.
qsizetype unescapedAt(const QString& text, QChar c, qsizetype from = 0)
{
    // Steps over the character after a backslash: in \{a{ the brace at index 3 is found, not the
    // one at 1. `from` must not point between a backslash and its character, or an escaped mark
    // would count as a bare one.
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == u'\\')
            ++i;
        else if (text[i] == c)
            return i;
    }
    return -1;
}

// A question's text as Moodle exports it: [html] marks text whose tags
// and entities are dropped; a picture in it cannot be taken.
struct Plain {
    // The text on one line, with runs of white space reduced to single blanks.
    QString text;
    bool picture = false;
};
Plain plainText(QString text, bool html)
{
    Plain plain;
    if (!html) {
        // Without the HTML mark, angle brackets and entities are the author's own characters and
        // stay as they are.
        plain.text = unescaped(text).simplified();
        return plain;
    }
    // Has to be looked for before the tags are removed, as the removal takes the picture's tag
    // with it.
    plain.picture = text.contains(u"<img"_s, Qt::CaseInsensitive);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    // Tags go before the entities are read. The other way round, a written "&lt;b&gt;" would turn
    // into a tag and vanish; so it survives as "<b>".
    text = unescaped(text.remove(tag));
    // "&amp;" is last in the list on purpose of order: "&amp;lt;" becomes "&lt;" and stops there.
    // Replaced first, it would be read a second time and end as "<".
    for (const auto& [entity, c] :
        std::initializer_list<std::pair<const char16_t*, const char16_t*>> {{u"&nbsp;", u" "},
            {u"&lt;", u"<"}, {u"&gt;", u">"}, {u"&quot;", u"\""}, {u"&#39;", u"'"}, {u"&amp;", u"&"}})
        text.replace(QString::fromUtf16(entity), QString::fromUtf16(c));
    plain.text = text.simplified();
    return plain;
}

}

bool Convert::looksLikeGift(const QByteArray& bytes)
{
    // A question's answers in braces, as no word list has them.
    static const QRegularExpression answers(u"\\{\\s*[=~]|\\{\\s*(T|F|TRUE|FALSE)\\s*\\}"_s);
    // Looks for an opening brace followed by = or ~, or for braces that hold only a true-or-false
    // answer. Questions with numbers or empty braces do not match, so a .txt file with nothing
    // else is read as a word list.
    return answers.match(QString::fromUtf8(bytes)).hasMatch();
}

Convert::Made Convert::fromGift(const QByteArray& bytes, const QString& sourceName, const Known& known)
{
    // Gathers the lines taken and the reasons for those left out, across the whole file; finish()
    // turns them into the result at the end.
    Questions taken {.known = known};
    // A file with NUL bytes is no text (a picture or a document renamed).
    if (bytes.contains('\0'))
        return {};
    const QStringList lines = SetFormat::decodedLines(bytes).lines;
    const auto leaveOut
        = [&](int line, const QString& reason, const QString& shown) { taken.leaveOut(line, reason, shown); };
    // The questions, apart by empty lines; Moodle's remarks and categories
    // belong to none.
    struct Question {
        // Where the question's first line stands in the file, for messages.
        int line = 0;
        QString text;
    };
    std::vector<Question> questions;
    bool inQuestion = false;
    // Gathers each block of lines into one question. A remark or category line is skipped without
    // closing the block, so a remark in the middle of a question does not split it.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed.isEmpty()) {
            inQuestion = false;
            continue;
        }
        if (trimmed.startsWith(u"//"_s) || trimmed.startsWith(u"$CATEGORY:"_s))
            continue;
        if (!inQuestion)
            questions.push_back({int(i) + 1, {}});
        inQuestion = true;
        questions.back().text += (questions.back().text.isEmpty() ? QString() : u"\n"_s) + trimmed;
    }
    for (const Question& question : questions) {
        QString text = question.text;
        // Kept before the name and the format mark are cut off, so a message shows the question as
        // it stands in the file.
        const QString shownText = text.simplified();
        // "::Name::" first.
        if (text.startsWith(u"::"_s)) {
            // The search starts at 2 to pass the opening colons. Without a closing pair the text
            // becomes empty, and the question is then reported as one without answers.
            const qsizetype end = text.indexOf(u"::"_s, 2);
            text = end < 0 ? QString() : text.mid(end + 2).trimmed();
        }
        bool html = false;
        static const QRegularExpression format(u"^\\[(html|moodle|plain|markdown)\\]"_s);
        // Only "html" changes how the text is read; the other marks are cut off and their text is
        // treated as plain.
        if (const QRegularExpressionMatch match = format.match(text); match.hasMatch()) {
            html = match.captured(1) == u"html"_s;
            text = text.mid(match.capturedLength());
        }
        // Both braces are sought unescaped, so \{ in the question's text opens no gap. The closing
        // one is sought only after the opening one.
        const qsizetype open = unescapedAt(text, u'{');
        const qsizetype close = open < 0 ? -1 : unescapedAt(text, u'}', open + 1);
        if (open < 0 || close < 0) {
            leaveOut(question.line, u"keine Antworten (ein Text ohne Frage)"_s, shownText);
            continue;
        }
        if (unescapedAt(text, u'{', close + 1) >= 0) {
            leaveOut(question.line, u"mehr als eine Lücke; eine Zeile hat genau eine"_s, shownText);
            continue;
        }
        // The text on both sides of the braces is what the exercise shows around its gap; either
        // side may be empty.
        const Plain before = plainText(text.left(open), html);
        const Plain after = plainText(text.mid(close + 1), html);
        if (before.picture || after.picture) {
            leaveOut(question.line, u"ein Bild; Bilder kann eine Übung nicht zeigen"_s, shownText);
            continue;
        }
        const QString inside = text.mid(open + 1, close - open - 1).trimmed();
        // The word boundary lets feedback follow, as in "T#gut", but keeps a longer word that
        // begins with T or F from matching.
        static const QRegularExpression trueFalse(u"^(T|F|TRUE|FALSE)\\b"_s);
        if (inside.isEmpty()) {
            leaveOut(question.line, u"eine Freitext-Frage"_s, shownText);
            continue;
        }
        if (trueFalse.match(inside).hasMatch()) {
            leaveOut(question.line, u"eine Wahr-falsch-Frage"_s, shownText);
            continue;
        }
        if (inside.startsWith(u'#')) {
            leaveOut(question.line, u"eine Zahlenfrage"_s, shownText);
            continue;
        }
        // The answers, each after an unescaped = (right) or ~ (wrong).
        QStringList right;
        QStringList wrong;
        QString reason;
        qsizetype at = 0;
        // At the top of each round `at` stands on the mark of an answer, or the text is refused.
        // "=Katze ~Kaze#nein" gives "Katze" as right and then "Kaze" as wrong, its feedback cut.
        // The first answer with a reason against it ends the loop.
        while (at < inside.size() && reason.isEmpty()) {
            const QChar mark = inside[at];
            if (mark != u'=' && mark != u'~') {
                reason = u"eine Antwort ohne = oder ~"_s;
                break;
            }
            qsizetype next = inside.size();
            // The answer reaches to the nearer of the next two unescaped marks, or to the end of
            // the text.
            for (const QChar c : {QChar(u'='), QChar(u'~')})
                if (const qsizetype found = unescapedAt(inside, c, at + 1); found >= 0 && found < next)
                    next = found;
            QString answer = inside.mid(at + 1, next - at - 1);
            at = next;
            // Feedback is cut before the weight and the form are read, so a percentage or an arrow
            // in it has no effect.
            if (const qsizetype feedback = unescapedAt(answer, u'#'); feedback >= 0)
                answer = answer.left(feedback);
            // A weight: 100 % is right, none or a penalty wrong, a share of
            // the points is what no Teil gives.
            static const QRegularExpression weight(u"^\\s*%(-?[0-9.]+)%"_s);
            // A weight overrules the mark: "~%100%Katze" counts as right and "=%0%Katze" as wrong.
            QChar kind = mark;
            if (const QRegularExpressionMatch match = weight.match(answer); match.hasMatch()) {
                const double share = match.captured(1).toDouble();
                answer = answer.mid(match.capturedLength());
                if (share >= 100)
                    kind = u'=';
                else if (share <= 0)
                    kind = u'~';
                else
                    reason = u"eine Antwort mit Teilpunkten"_s;
            }
            if (answer.contains(u"->"_s))
                reason = u"eine Zuordnungsfrage"_s;
            const Plain form = plainText(answer, html);
            if (form.picture)
                reason = u"ein Bild; Bilder kann eine Übung nicht zeigen"_s;
            else if (form.text.isEmpty())
                reason = u"eine leere Antwort"_s;
            else if (!(kind == u'=' ? right : wrong).contains(form.text))
                (kind == u'=' ? right : wrong) << form.text;
        }
        // The counts are judged only when no answer was refused, because the loop stops early
        // otherwise and the lists are incomplete. The limit of 4 covers the right form and three
        // wrong ones.
        if (reason.isEmpty() && right.size() > 1)
            reason = u"%1 richtige Antworten; eine Lücke hat genau eine"_s.arg(right.size());
        else if (reason.isEmpty() && right.isEmpty())
            reason = u"keine richtige Antwort"_s;
        else if (reason.isEmpty() && right.size() + wrong.size() > 4)
            reason = u"%1 Formen; eine Lücke hat höchstens 4"_s.arg(right.size() + wrong.size());
        if (!reason.isEmpty()) {
            leaveOut(question.line, reason, shownText);
            continue;
        }
        // A question with a right answer alone offers no wrong form to choose from, so it takes a
        // path of its own.
        if (wrong.isEmpty()) {
            taken.takeRightOnly(question.line, before.text, right[0], after.text, shownText);
            continue;
        }
        taken.take(question.line, before.text, right[0], wrong, after.text, shownText);
    }
    return taken.finish(u"den GIFT-Fragen"_s, sourceName);
}

namespace {

struct XmlQuestion {
    int line = 0;
    QString type = {};
    QString name = {};
    QString text = {};
    bool textHtml = false;
    // Starts as "true", so a question without this element counts as having one right answer.
    QString single = u"true"_s;
    std::vector<std::pair<double, QString>> answers = {}; // fraction, text
};

// A cloze gap's answers: `=` or `%100%` right, `%0%`, a penalty or
// nothing wrong, feedback after `#`.
struct Answers {
    QStringList right;
    QStringList wrong;
    QString reason;
};
Answers clozeAnswers(const QString& inside)
{
    Answers answers;
    qsizetype at = 0;
    // The bound includes the size itself, so an empty text, or one that ends in ~, still yields
    // one empty answer, which is refused. For "=Katze~Kaze" the rounds start at 0 and 7; then `at`
    // is 12, past the size of 11, and the loop ends.
    while (at <= inside.size()) {
        qsizetype next = unescapedAt(inside, u'~', at);
        if (next < 0)
            next = inside.size();
        QString answer = inside.mid(at, next - at);
        at = next + 1;
        // An answer with neither = nor a weight keeps 0 and so counts as wrong.
        double share = 0;
        static const QRegularExpression weight(u"^\\s*%(-?[0-9.]+)%"_s);
        if (answer.startsWith(u'=')) {
            share = 100;
            answer = answer.mid(1);
        } else if (const QRegularExpressionMatch match = weight.match(answer); match.hasMatch()) {
            share = match.captured(1).toDouble();
            answer = answer.mid(match.capturedLength());
        }
        if (const qsizetype feedback = unescapedAt(answer, u'#'); feedback >= 0)
            answer = answer.left(feedback);
        // Answers inside a gap are read as HTML whatever format the question's text has.
        const Plain form = plainText(answer, true);
        if (form.picture)
            answers.reason = u"ein Bild; Bilder kann eine Übung nicht zeigen"_s;
        else if (form.text.isEmpty())
            answers.reason = u"eine leere Antwort"_s;
        else if (share > 0 && share < 100)
            answers.reason = u"eine Antwort mit Teilpunkten"_s;
        else if (!(share >= 100 ? answers.right : answers.wrong).contains(form.text))
            (share >= 100 ? answers.right : answers.wrong) << form.text;
    }
    return answers;
}

// Why a gap of these answers cannot be taken, or nothing.
QString gapFault(const Answers& answers, bool typed)
{
    // Comes first because a refused answer is missing from both lists, so counting them would give
    // a misleading reason.
    if (!answers.reason.isEmpty())
        return answers.reason;
    if (answers.right.size() > 1)
        return u"%1 richtige Antworten; eine Lücke hat genau eine"_s.arg(answers.right.size());
    if (answers.right.isEmpty())
        return u"keine richtige Antwort"_s;
    // Moodle reads * in a typed answer as standing for any characters, so it is no single form. In
    // a choice it is an ordinary character and passes.
    if (typed && answers.right[0].contains(u'*'))
        return u"eine Antwort mit Platzhalter (*)"_s;
    if (answers.right.size() + answers.wrong.size() > 4)
        return u"%1 Formen; eine Lücke hat höchstens 4"_s.arg(answers.right.size() + answers.wrong.size());
    return {};
}

}

Convert::Made Convert::fromMoodleXml(
    const QByteArray& bytes, const QString& sourceName, QString* unreadable, const Known& known)
{
    Questions taken {.known = known};
    std::vector<XmlQuestion> questions;
    QXmlStreamReader xml(bytes);
    // <question type=…> holds <name><text>, <questiontext format=…><text>,
    // <single> and <answer fraction=…><text>; everything else is skipped.
    QStringList path;
    // `path` holds the names of the open elements, and its size tells the level: 2 for a question,
    // 3 for its parts, 4 for the text inside a part. Checking the level keeps a text nested
    // elsewhere, such as in feedback to an answer, out of the question.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            path << name;
            if (name == u"question"_s && path.size() == 2)
                questions.push_back({int(xml.lineNumber()), xml.attributes().value(u"type"_s).toString()});
            else if (questions.empty() || path.size() < 3 || path[1] != u"question"_s)
                ;
            else if (name == u"answer"_s && path.size() == 3)
                questions.back().answers.push_back({xml.attributes().value(u"fraction"_s).toDouble(), {}});
            else if (name == u"questiontext"_s && path.size() == 3)
                questions.back().textHtml = xml.attributes().value(u"format"_s) != u"plain_text"_s;
            else if (name == u"text"_s && path.size() == 4) {
                // readElementText also reads the closing tag, so the branch for closing tags below
                // does not see it. The name must be taken off the path here, or the levels after
                // it would be one too deep.
                const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                path.removeLast();
                XmlQuestion& question = questions.back();
                if (path[2] == u"name"_s)
                    question.name = text;
                else if (path[2] == u"questiontext"_s)
                    question.text = text;
                else if (path[2] == u"answer"_s && !question.answers.empty())
                    question.answers.back().second = text;
            } else if (name == u"single"_s && path.size() == 3) {
                // The closing tag is used up here as well, so the path is shortened by hand.
                questions.back().single = xml.readElementText().trimmed();
                path.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement && !path.isEmpty())
            path.removeLast();
    }
    // A reading error refuses the whole file, even when questions were read before it. A quiz
    // without questions is readable; it simply yields nothing to take.
    if (xml.hasError() || (path.isEmpty() && questions.empty() && !bytes.contains("<quiz"))) {
        // The caller may pass no place for the reason; the empty result is then the only sign.
        if (unreadable)
            *unreadable = xml.hasError()
                ? u"kein lesbares Moodle-XML (Zeile %1: %2)"_s.arg(xml.lineNumber()).arg(xml.errorString())
                : u"kein Moodle-XML: es fehlt <quiz>"_s;
        return {};
    }
    for (const XmlQuestion& question : questions) {
        // A category only sorts questions, so it is passed over without a message.
        if (question.type == u"category"_s)
            continue;
        // Messages show the question's name, or its text where it has none.
        const QString shown = question.name.isEmpty() ? plainText(question.text, true).text : question.name;
        const auto leaveOut = [&](const QString& reason) { taken.leaveOut(question.line, reason, shown); };
        // Tested on the raw text once for every type; pictures in answers are found when those are
        // read.
        if (question.text.contains(u"<img"_s, Qt::CaseInsensitive)) {
            leaveOut(u"ein Bild; Bilder kann eine Übung nicht zeigen"_s);
            continue;
        }
        Answers answers;
        QString before;
        QString after;
        bool typed = false;
        if (question.type == u"multichoice"_s || question.type == u"shortanswer"_s) {
            typed = question.type == u"shortanswer"_s;
            // A choice that allows several right answers cannot be a gap with one. Typed answers
            // have no such setting, so it is not asked for them.
            if (!typed && question.single != u"true"_s && question.single != u"1"_s) {
                leaveOut(u"eine Frage mit mehreren richtigen Antworten"_s);
                continue;
            }
            // Sorts the answers by their share: 100 and up is right, 0 and below wrong. A part
            // share refuses a choice, but in a typed question that answer alone is passed over and
            // the rest still count. Repeats within a list are dropped.
            for (const auto& [share, text] : question.answers) {
                const Plain form = plainText(text, true);
                if (form.picture)
                    answers.reason = u"ein Bild; Bilder kann eine Übung nicht zeigen"_s;
                else if (form.text.isEmpty())
                    answers.reason = u"eine leere Antwort"_s;
                else if (share > 0 && share < 100 && !typed)
                    answers.reason = u"eine Antwort mit Teilpunkten"_s;
                else if (share > 0 && share < 100)
                    ;
                else if (!(share >= 100 ? answers.right : answers.wrong).contains(form.text))
                    (share >= 100 ? answers.right : answers.wrong) << form.text;
            }
            // A gap marked in the text ("___") is where the forms go.
            std::tie(before, after) = SetText::aroundBlank(plainText(question.text, question.textHtml).text);
        } else if (question.type == u"cloze"_s) {
            // Matches a gap such as "{1:MULTICHOICE:=Katze~Kaze}": an optional number, the type in
            // capitals, then the answers up to the first brace that is not escaped. The type is
            // capture 1, the answers capture 2.
            static const QRegularExpression gap(u"\\{[0-9]*:([A-Z_]+):((?:[^}\\\\]|\\\\.)*)\\}"_s);
            QRegularExpressionMatchIterator gaps = gap.globalMatch(question.text);
            if (!gaps.hasNext()) {
                leaveOut(u"eine Lückentextfrage ohne Lücke"_s);
                continue;
            }
            // The first match is taken before asking for another, so a second gap is noticed
            // without being read.
            const QRegularExpressionMatch match = gaps.next();
            if (gaps.hasNext()) {
                leaveOut(u"mehr als eine Lücke; eine Zeile hat genau eine"_s);
                continue;
            }
            const QString kind = match.captured(1);
            // The long and short names of the gap types in which the pupil picks from a list.
            static const QStringList choice {u"MULTICHOICE"_s, u"MC"_s, u"MULTICHOICE_V"_s, u"MCV"_s,
                u"MULTICHOICE_H"_s, u"MCH"_s, u"MULTICHOICE_S"_s, u"MCS"_s, u"MULTICHOICE_VS"_s, u"MCVS"_s,
                u"MULTICHOICE_HS"_s, u"MCHS"_s};
            static const QStringList shortAnswer {
                u"SHORTANSWER_C"_s, u"SAC"_s, u"MWC"_s, u"SHORTANSWER"_s, u"SA"_s, u"MW"_s};
            if (!choice.contains(kind) && !shortAnswer.contains(kind)) {
                leaveOut(u"eine Lücke vom Typ %1"_s.arg(kind));
                continue;
            }
            typed = shortAnswer.contains(kind);
            answers = clozeAnswers(match.captured(2));
            // Cut out of the raw text by the match's own positions, and only then made plain; the
            // positions would not fit the text once tags are gone.
            before = plainText(question.text.left(match.capturedStart()), question.textHtml).text;
            after = plainText(question.text.mid(match.capturedEnd()), question.textHtml).text;
        } else {
            leaveOut(question.type == u"description"_s ? u"eine Beschreibung, keine Frage"_s
                                                       : u"eine Frage vom Typ „%1“"_s.arg(question.type));
            continue;
        }
        // Choice, typed and cloze questions meet here with their answers in the same form, so one
        // set of rules judges them.
        if (const QString fault = gapFault(answers, typed); !fault.isEmpty()) {
            leaveOut(fault);
            continue;
        }
        if (answers.wrong.isEmpty())
            taken.takeRightOnly(question.line, before, answers.right[0], after, shown);
        else
            taken.take(question.line, before, answers.right[0], answers.wrong, after, shown);
    }
    return taken.finish(u"den Moodle-Fragen"_s, sourceName);
}

// Returns 0 when everything was taken, 1 when the set was written but something was left out, and
// 2 when no set was written. Reasons go to `errors`, the closing summary to `out`.
int Convert::convertFile(
    const QString& path, const QString& target, bool replace, QTextStream& out, QTextStream& errors)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo source(path);
    const QString suffix = source.suffix().toLower();
    const bool xml = suffix == u"xml"_s;
    const bool h5p = suffix == u"h5p"_s;
    if (suffix != u"csv"_s && suffix != u"tsv"_s && suffix != u"txt"_s && suffix != u"gift"_s && !xml
        && !h5p) {
        errors
            << shown
            << u": dieses Format kann --umwandeln nicht lesen; es liest Wortlisten als CSV (.csv, .tsv, .txt), GIFT-Fragen (.gift, .txt), Moodle-XML (.xml) und H5P-Pakete (.h5p)."_s
            << u'\n';
        return 2;
    }
    // Without a target the set goes beside its source, with the suffix .txt. For a source in the
    // current folder the bare name is used, so messages show no "./" before it.
    QString into = target;
    if (into.isEmpty())
        into = source.path() == u"."_s ? source.completeBaseName() + u".txt"_s
                                       : source.dir().filePath(source.completeBaseName() + u".txt"_s);
    // GIFT is often saved as .txt: the set then takes a name of its own.
    if (target.isEmpty() && QFileInfo(into).absoluteFilePath() == source.absoluteFilePath())
        into = source.path() == u"."_s ? source.completeBaseName() + u" (Übung).txt"_s
                                       : source.dir().filePath(source.completeBaseName() + u" (Übung).txt"_s);
    // A dictation's recordings go into a folder beside the set, named after it.
    const QString recordingsFolder = QFileInfo(into).completeBaseName() + u"-aufnahmen"_s;

    // The dictionary is opened only when a form made needs looking up.
    std::optional<GermanDictionary::Opened> dictionary;
    // Filled when the dictionary fails to open, which is tried only once a word is looked up; it
    // stays empty if none was.
    QString noDictionary;
    // The result of the first opening is kept, failures included, so the dictionary is opened at
    // most once. Without one, the answer is that the word is not known, and the conversion goes
    // on.
    const Known known = [&](const QString& word) {
        if (!dictionary) {
            dictionary = GermanDictionary::open();
            if (std::holds_alternative<GermanDictionary::NoModule>(*dictionary))
                noDictionary = u"Kein Wörterbuch in diesem Programm"_s;
            else if (const QString* why = std::get_if<QString>(&*dictionary))
                noDictionary = *why;
        }
        const auto* opened = std::get_if<std::unique_ptr<GermanDictionary>>(&*dictionary);
        return opened && (*opened)->knows(word);
    };

    Made made;
    std::vector<Package::File> recordings;
    if (h5p) {
        // A package is read from its path and may bring recordings besides its questions; the
        // other formats are read into memory below and give text alone.
        Package package = fromH5pPackage(path, source.fileName(), recordingsFolder, known);
        if (!package.refused.isEmpty()) {
            errors << shown << u": "_s << package.refused << u'\n';
            return 2;
        }
        made = std::move(package.made);
        recordings = std::move(package.recordings);
    } else {
        // Moodle's XML carries its pictures inside, in base64.
        const qsizetype most = xml ? MostXmlBytes : SetFormat::MaxFileBytes;
        const TextFile::Read file = TextFile::readAtMost(path, most, std::chrono::seconds(10));
        // An oversized file is reported as such first; the failure is read only where that is not
        // the reason, because it may be empty then.
        if (file.failure || file.tooLarge) {
            errors << shown << u": "_s
                   << (file.tooLarge
                              ? u"die Datei ist größer als %1 MB, so groß ist keine Sammlung von Aufgaben."_s
                                    .arg(most / (1024 * 1024))
                              : *file.failure)
                   << u'\n';
            return 2;
        }
        // XML is exempt because a file saved as UTF-16 has NUL bytes in its plain letters; the XML
        // reader judges it instead. For the others this gives a clear message, where the
        // converters would only return nothing.
        if (!xml && file.bytes.contains('\0')) {
            errors << shown << u": die Datei ist keine Textdatei (sie enthält Nullbytes)."_s << u'\n';
            return 2;
        }
        QString unreadable;
        // The suffix decides, except for .txt, where the content does: braces with answers make it
        // GIFT, anything else a word list. A .csv with such braces remains a word list.
        made = xml ? fromMoodleXml(file.bytes, source.fileName(), &unreadable, known)
            : suffix == u"gift"_s || (suffix == u"txt"_s && looksLikeGift(file.bytes))
            ? fromGift(file.bytes, source.fileName(), known)
            : fromWordList(file.bytes, source.fileName(), known);
        if (!unreadable.isEmpty()) {
            errors << shown << u": "_s << unreadable << u'\n';
            return 2;
        }
    }
    // Said only where it matters: forms were made and a lookup found no dictionary.
    if (made.madeForms > 0 && !noDictionary.isEmpty())
        errors
            << shown << u": Hinweis: "_s << noDictionary
            << u"; die gebildeten falschen Formen sind nicht nachgeschlagen und können richtig geschriebene Wörter sein."_s
            << u'\n';
    // Reported before the test for an empty result, so the reasons are shown even when nothing
    // could be taken.
    for (const QString& row : made.leftOut)
        errors << shown << u": nicht übernommen: "_s << row << u'\n';
    if (made.taken == 0) {
        errors << shown << u": nichts ließ sich übernehmen; keine Übung geschrieben."_s << u'\n';
        return 2;
    }
    const QString shownInto = QDir::toNativeSeparators(into);
    // Stands before the test for an existing file, so that permission to replace does not let the
    // source be overwritten by its own conversion.
    if (QFileInfo(into).absoluteFilePath() == source.absoluteFilePath()) {
        errors << shownInto
               << u": das Ziel ist die umzuwandelnde Datei selbst; bitte ein anderes Ziel nennen."_s << u'\n';
        return 2;
    }
    const QFileInfo existing(into);
    // exists() follows a link and is false when its target is gone, so the link itself has to be
    // asked for as well.
    if ((existing.exists() || existing.isSymLink()) && !replace) {
        errors << shownInto << u": die Datei gibt es schon; mit --ersetzen wird sie ersetzt."_s << u'\n';
        return 2;
    }
    Disk disk;
    if (!recordings.empty()) {
        // Each into the folder beside the set, never through a link, and
        // not over a file there unless told.
        const QString folder = existing.dir().filePath(recordingsFolder);
        const QFileInfo folderInfo(folder);
        // A link is refused even when it leads to a folder, and permission to replace does not
        // change that.
        if (folderInfo.isSymLink() || (folderInfo.exists() && !folderInfo.isDir())) {
            errors
                << QDir::toNativeSeparators(folder)
                << u": dort kann der Ordner für die Aufnahmen nicht stehen (eine Datei oder Verknüpfung)."_s
                << u'\n';
            return 2;
        }
        // Goes through the whole list before the first recording is written, so a name already in
        // use stops the work with the folder untouched.
        for (const Package::File& file : recordings) {
            const QFileInfo there(QDir(folder).filePath(file.name));
            if ((there.exists() || there.isSymLink()) && !replace) {
                errors << QDir::toNativeSeparators(there.filePath())
                       << u": die Datei gibt es schon; mit --ersetzen wird sie ersetzt."_s << u'\n';
                return 2;
            }
        }
        if (!folderInfo.exists()) {
            if (const Disk::Failure failure = disk.makeFolder(folder)) {
                errors << QDir::toNativeSeparators(folder) << u": "_s << *failure << u'\n';
                return 2;
            }
        }
        // Recordings are written before the set. If one fails, no set is written, though the
        // recordings before it stay in the folder.
        for (const Package::File& file : recordings) {
            const QString at = QDir(folder).filePath(file.name);
            if (const Disk::Failure failure = disk.replaceWhole(at, file.bytes)) {
                errors << QDir::toNativeSeparators(at) << u": "_s << *failure << u'\n';
                return 2;
            }
        }
    }
    // The last step that can fail; the summary below is printed only once the set is in place.
    if (const Disk::Failure failure = disk.replaceWhole(into, made.text.toUtf8())) {
        errors << shownInto << u": "_s << *failure << u'\n';
        return 2;
    }
    out << shownInto << u": "_s
        << (made.taken == 1 ? u"eine Aufgabe übernommen"_s : u"%1 Aufgaben übernommen"_s.arg(made.taken));
    if (!made.leftOut.isEmpty())
        out << u", "_s
            << (made.leftOut.size() == 1 ? u"eine nicht"_s : u"%1 nicht"_s.arg(made.leftOut.size()));
    if (!recordings.empty())
        out << u", "_s
            << (recordings.size() == 1 ? u"eine Aufnahme"_s : u"%1 Aufnahmen"_s.arg(recordings.size()))
            << u" in „"_s << recordingsFolder << u"“"_s;
    out << u". Prüfen mit: Melvaro2 --pruefen \""_s << shownInto << u"\"\n"_s;
    // Rows left out do not undo the conversion, but the caller can tell from the 1 that the set is
    // not the whole source.
    return made.leftOut.isEmpty() ? 0 : 1;
}
