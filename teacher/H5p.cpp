// SPDX-License-Identifier: GPL-3.0-or-later
// The content of an H5P package as a set: h5p.json names the content's
// type (its main library), content/content.json holds it.
#include "Convert.h"
#include "SetText.h"
#include "platform/WaveFile.h"
#include "platform/ZipArchive.h"
#include "session/Limits.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace SetText;

namespace {

// A column in a question set in a column is as deep as a teacher goes.
constexpr int DeepestContent = 4;

// The text of a piece of H5P's HTML, a line per paragraph or line break,
// its tags dropped and its entities read.
QStringList htmlLines(QString html)
{
    // The line breaks must be turned into newlines before the other tags go, or paragraphs would
    // run together. An opening <p> matches only the second pattern and vanishes, while </p>, </li>
    // and <br/> each leave a newline.
    static const QRegularExpression breaks(
        u"<\\s*(br|/p|/div|/li|/h[1-6])\\b[^>]*>"_s, QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(u"<[^>]*>"_s);
    // The digit counts keep the number within what toUInt can hold. Seven decimal digits can still
    // exceed 0x10FFFF, as &#9999999; does, and the range check below then leaves that entity as
    // written.
    static const QRegularExpression entity(u"&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,8});"_s);
    // Tags go before the entities are read, so &lt;b&gt; ends up as the visible text <b> and is
    // not taken for a tag.
    html.replace(breaks, u"\n"_s).remove(tag);
    QString text;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = entity.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        text += QStringView(html).mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        const QString name = match.captured(1);
        char32_t code = 0;
        if (name.startsWith(u"#x"_s, Qt::CaseInsensitive))
            code = name.mid(2).toUInt(nullptr, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt();
        else {
            // The comparison is exact, since auml and Auml are different letters. A name that is
            // not listed leaves code at 0, which fails the range check below, so the entity stays
            // in the text as it was written.
            static const std::initializer_list<std::pair<const char16_t*, char32_t>> named {{u"nbsp", U' '},
                {u"amp", U'&'}, {u"lt", U'<'}, {u"gt", U'>'}, {u"quot", U'"'}, {u"apos", U'\''},
                {u"auml", U'ä'}, {u"ouml", U'ö'}, {u"uuml", U'ü'}, {u"Auml", U'Ä'}, {u"Ouml", U'Ö'},
                {u"Uuml", U'Ü'}, {u"szlig", U'ß'}, {u"ndash", U'–'}, {u"bdquo", U'„'}, {u"ldquo", U'“'}};
            for (const auto& [known, c] : named)
                if (name == QStringView(known))
                    code = c;
        }
        // A control or a character that is none stays as written.
        if (code >= 0x20 && code != 0x7F && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            text += QString::fromUcs4(&code, 1);
        else
            text += match.captured(0);
    }
    text += QStringView(html).mid(at);
    // Lines are cut only after the entities are read, and simplified() collapses runs of white
    // space. A line holding nothing but blanks, such as an empty paragraph with &nbsp;, is
    // dropped, so callers never get an empty line.
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            lines << simple;
    return lines;
}

QString htmlText(const QString& html)
{
    return htmlLines(html).join(u' ');
}

// A text with its gaps between stars, as H5P's fill in the blanks and
// drag the words write them: the text around each gap and what stands in
// it.
struct Gapped {
    QStringList texts; // one more than gaps
    QStringList gaps;
};
// Cuts a line at pairs of stars. "Der *Hund* bellt." gives the texts "Der " and " bellt." and the
// gap "Hund". A gap at the start or end of the line still gets an empty text beside it, which is
// why texts[0] and texts[1] exist whenever there is exactly one gap.
Gapped gapsOf(const QString& line)
{
    Gapped gapped;
    QString text;
    qsizetype at = 0;
    for (qsizetype open = line.indexOf(u'*'); open >= 0; open = line.indexOf(u'*', at)) {
        const qsizetype close = line.indexOf(u'*', open + 1);
        // A star without a partner opens no gap. The loop ends and the rest of the line, star
        // included, becomes the last text.
        if (close < 0)
            break;
        gapped.texts << text + line.mid(at, open - at);
        text.clear();
        gapped.gaps << line.mid(open + 1, close - open - 1);
        at = close + 1;
    }
    gapped.texts << text + line.mid(at);
    return gapped;
}

// A line with more than one gap, cut into its sentences so that each
// holds one where it can.
QStringList sentencesOf(const QString& line)
{
    // The lookbehind keeps the punctuation with the sentence it ends, and only the white space
    // between sentences is consumed.
    static const QRegularExpression end(u"(?<=[.!?])\\s+(?=\\S)"_s);
    // A line with one gap or none is returned whole, so "Am 3. Mai kam *er*." is not cut after
    // "3.".
    if (gapsOf(line).gaps.size() <= 1)
        return {line};
    return line.split(end);
}

// What stands in a gap: its accepted answers, the tip after ':' aside.
QStringList answersOf(const QString& gap)
{
    QString inside = gap;
    // The tip starts at the first colon and is cut off before the answers are split:
    // "Haus/Heim:Gebäude" gives "Haus" and "Heim". Empty and repeated answers are dropped, so a
    // gap written as "/" or as a tip alone gives an empty list, which the callers report as an
    // empty gap.
    if (const qsizetype tip = inside.indexOf(u':'); tip >= 0)
        inside = inside.left(tip);
    QStringList answers;
    for (const QString& answer : inside.split(u'/'))
        if (const QString trimmed = answer.trimmed(); !trimmed.isEmpty() && !answers.contains(trimmed))
            answers << trimmed;
    return answers;
}

// The number of letters to insert, drop or replace to get from a to b, upper and lower case
// counting as equal. Only one row of the usual table is kept: before row[j] is overwritten it
// holds the value from above, row[j - 1] already holds the one from the left, and diagonal saves
// the one above left. "Haus" and "haus" are 0 apart, "Haus" and "Hauß" 1.
int editDistance(const QString& a, const QString& b)
{
    std::vector<int> row(std::size_t(b.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[std::size_t(j)];
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1,
                diagonal + (a[i - 1].toLower() == b[j - 1].toLower() ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// A version as H5P writes it: a number, or a number in a string.
QString versionPart(const QJsonValue& value)
{
    // toInt() gives 0 for a number that is not whole. A missing value is no number either and
    // gives an empty string through the last line.
    if (value.isDouble())
        return QString::number(value.toInt());
    return value.toString().trimmed();
}

// Walks the package's content and hands each exercise it finds to `taken`, which counts what it
// accepts and collects what is left out. One Reader serves the whole package, because content()
// calls itself for columns and question sets while `dictated` gathers the sentences of all of
// them. partsFromDictation() has to come after the outermost content() call, since it looks at the
// final counts.
class Reader {
public:
    Reader(Questions& taken, const Convert::Recordings& recordings)
        : taken(taken)
        , recordings(recordings)
    {
    }

    // A content of `library` (its machine name) with its parameters;
    // `prefix` names where it stands among several.
    void content(const QString& library, const QJsonObject& params, const QString& prefix, int depth)
    {
        // Parts inside a column or question set can name their library with a version, as in
        // "H5P.Blanks 1.14", whereas the package's main library comes as the bare name. Taking
        // what stands before the first space covers both.
        const QString name = library.section(u' ', 0, 0);
        if (name == u"H5P.Blanks"_s)
            blanks(params, prefix);
        else if (name == u"H5P.DragText"_s)
            dragText(params, prefix);
        else if (name == u"H5P.SingleChoiceSet"_s)
            singleChoiceSet(params, prefix);
        else if (name == u"H5P.MultiChoice"_s)
            multiChoice(params, prefix);
        else if (name == u"H5P.Dictation"_s)
            dictation(params, prefix);
        else if ((name == u"H5P.Column"_s || name == u"H5P.QuestionSet"_s) && depth < DeepestContent) {
            // The outermost content has depth 0, so containers at depths 0 to 3 are opened. One at
            // depth 4 falls through to the last branch and is reported like a type that no
            // exercise can show, which also bounds the recursion.
            const bool column = name == u"H5P.Column"_s;
            const QJsonArray parts = params.value(column ? u"content"_s : u"questions"_s).toArray();
            for (qsizetype i = 0; i < parts.size(); ++i) {
                // A column holds {content: {library, params}}, a question
                // set {library, params}.
                const QJsonObject part
                    = column ? parts[i].toObject().value(u"content"_s).toObject() : parts[i].toObject();
                // The prefix grows with each level and ends in a comma and a space, as in "Inhalt
                // 2, Inhalt 1, ", so that "Frage 3" can follow it directly. Code that uses the
                // prefix alone cuts these two characters off with chopped(2).
                content(part.value(u"library"_s).toString(), part.value(u"params"_s).toObject(),
                    u"%1Inhalt %2, "_s.arg(prefix).arg(i + 1), depth + 1);
            }
        } else {
            const QString where = prefix.isEmpty() ? u"der Inhalt"_s : prefix.chopped(2);
            taken.leaveOut(where,
                name.isEmpty() ? u"ein Inhalt ohne Typ"_s
                               : u"ein Inhalt vom Typ „%1“, den keine Übung zeigen kann"_s.arg(name.left(80)),
                QString());
        }
    }

    // Once all is read: a dictation alone is no set, so its sentences give
    // Teil B, a word of each with a misspelled twin made by the rules.
    void partsFromDictation()
    {
        // Nothing is made if there are no sentences, or if any other exercise was taken for one of
        // the three parts.
        if (taken.sentences == 0 || taken.itemsA + taken.itemsB + taken.itemsC > 0)
            return;
        taken.remarks
            << u"# Ein Diktat braucht einen Teil dazu: Teil B ist aus den Sätzen des Diktats gebildet."_s;
        for (qsizetype i = 0; i < dictated.size(); ++i) {
            const QString& sentence = dictated[i];
            // The longest word a rule misspells, a capital only where no
            // other rule does.
            static const QRegularExpression word(u"\\p{L}{4,}"_s);
            QRegularExpressionMatch best;
            std::vector<Misspellings::Made> made;
            // Pairs compare by their first member, then by their second. A five-letter word with a
            // twin of another kind therefore beats a ten-letter word that only a capital letter
            // can misspell, and length decides only between words that are equal in the first.
            const auto rank = [](const QRegularExpressionMatch& match, const Misspellings::Made& twin) {
                return std::pair {twin.kind != MistakeKind::Capitals, match.capturedLength()};
            };
            for (QRegularExpressionMatchIterator it = word.globalMatch(sentence); it.hasNext();) {
                const QRegularExpressionMatch match = it.next();
                std::vector<Misspellings::Made> twin = Misspellings::of(match.captured(), {}, taken.known, 1);
                // The test for a match comes first because `made` is empty until a word has been
                // chosen. `best` and `made` are set together, so made[0] exists whenever `best`
                // has a match. On a tie the earlier word stays.
                if (!twin.empty() && (!best.hasMatch() || rank(match, twin[0]) > rank(best, made[0]))) {
                    best = match;
                    made = std::move(twin);
                }
            }
            // The sentence is cut around the chosen word: if that is "schläft" in "Der Hund
            // schläft fest.", then "Der Hund" stands before the gap and "fest." after it. A
            // sentence in which no word of four or more letters gets a twin adds no line.
            if (best.hasMatch())
                taken.takeTwin(u"Satz %1"_s.arg(i + 1), sentence.left(best.capturedStart()).trimmed(),
                    best.captured(), made[0].form, sentence.mid(best.capturedEnd()).trimmed(), sentence,
                    made);
        }
    }

private:
    // Fill in the blanks: each question a line of Teil A, its gap's right
    // form alone given, so the misspelled ones are made.
    void blanks(const QJsonObject& params, const QString& prefix)
    {
        const QJsonArray questions = params.value(u"questions"_s).toArray();
        for (qsizetype q = 0; q < questions.size(); ++q) {
            const QString where = u"%1Frage %2"_s.arg(prefix).arg(q + 1);
            for (const QString& line : htmlLines(questions[q].toString()))
                for (const QString& sentence : sentencesOf(line))
                    blank(where, sentence);
        }
    }

    void blank(const QString& where, const QString& sentence)
    {
        // The checks run from no gap to several gaps to the number of answers, so the last branch
        // can rely on exactly two texts and one answer. Text without a gap is skipped silently;
        // the other refusals are reported with the sentence.
        const Gapped gapped = gapsOf(sentence);
        if (gapped.gaps.isEmpty())
            return; // a text around the questions
        if (gapped.gaps.size() > 1) {
            taken.leaveOut(
                where, u"mehr als eine Lücke in einem Satz; eine Zeile hat genau eine"_s, sentence);
            return;
        }
        const QStringList answers = answersOf(gapped.gaps[0]);
        if (answers.isEmpty())
            taken.leaveOut(where, u"eine leere Lücke"_s, sentence);
        else if (answers.size() > 1)
            taken.leaveOut(
                where, u"%1 richtige Antworten; eine Lücke hat genau eine"_s.arg(answers.size()), sentence);
        else
            taken.takeRightOnly(
                where, gapped.texts[0].trimmed(), answers[0], gapped.texts[1].trimmed(), sentence);
    }

    // Drag the words: each gap with the distractors that are misspellings
    // of its word, one a line of Teil B, two or three of Teil A, none a
    // twin made by the rules.
    void dragText(const QJsonObject& params, const QString& prefix)
    {
        // The gaps are gathered first and handed on only at the end, because a distractor belongs
        // to no particular gap in the file and has to be compared with the words of all of them.
        struct Line {
            QString where, before, right, after, shown;
            QStringList twins;
        };
        std::vector<Line> lines;
        // The text is split at its newlines and not read as HTML, unlike the questions of
        // blanks(). Blank lines are skipped but still counted, so the reported number matches the
        // line in the text field.
        const QStringList text = params.value(u"textField"_s).toString().split(u'\n');
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QString where = u"%1Zeile %2"_s.arg(prefix).arg(i + 1);
            const QString line = text[i].simplified();
            if (line.isEmpty())
                continue;
            for (const QString& sentence : sentencesOf(line)) {
                const Gapped gapped = gapsOf(sentence);
                if (gapped.gaps.isEmpty())
                    continue;
                if (gapped.gaps.size() > 1) {
                    taken.leaveOut(
                        where, u"mehr als eine Lücke in einem Satz; eine Zeile hat genau eine"_s, sentence);
                    continue;
                }
                const QStringList answers = answersOf(gapped.gaps[0]);
                if (answers.isEmpty()) {
                    taken.leaveOut(where, u"eine leere Lücke"_s, sentence);
                    continue;
                }
                // More than one answer is no reason to leave the line out here, unlike in blank():
                // the answers are joined again with slashes and stand as one right form.
                lines.push_back({where, gapped.texts[0].trimmed(), answers.join(u'/'),
                    gapped.texts[1].trimmed(), sentence, {}});
            }
        }
        const QString distractors = htmlText(params.value(u"distractors"_s).toString());
        for (const QString& gap : gapsOf(distractors).gaps) {
            const QStringList forms = answersOf(gap);
            if (forms.isEmpty())
                continue;
            // Only the first form of a distractor is used; others after a slash are ignored.
            const QString& form = forms[0];
            Line* nearest = nullptr;
            // The comparison below is strict, so the 1 added makes the limit itself still count. A
            // form of five letters may differ from the word in up to 2 places (5 / 3 is 1, raised
            // to 2), one of nine letters in up to 3. A distance of 0 is excluded, since a form
            // equal to the word apart from its capitals is no misspelling here. Among equally near
            // words the first in the text wins.
            int distance = std::max(2, int(form.size()) / 3) + 1;
            // `nearest` points into the vector, so no line may be added to it while the
            // distractors are being matched.
            for (Line& line : lines)
                if (const int d = editDistance(line.right, form); d < distance && d > 0) {
                    nearest = &line;
                    distance = d;
                }
            if (!nearest)
                taken.leaveOut(u"%1Ablenkwörter"_s.arg(prefix),
                    u"»%1« ist keine Falschschreibung eines Worts in einer Lücke"_s.arg(form), form);
            else if (nearest->twins.size() >= 3)
                taken.leaveOut(u"%1Ablenkwörter"_s.arg(prefix),
                    u"»%1« wäre die vierte falsche Form für »%2«; eine Lücke hat höchstens 4 Formen"_s.arg(
                        form, nearest->right),
                    form);
            else if (!nearest->twins.contains(form))
                nearest->twins << form;
        }
        // From here the number of twins decides the call: one goes to takeTwin(), two or three to
        // take() as a choice of forms. With none, a twin is made by the rules, unless parts A and
        // B are both full, in which case no misspelling is looked for.
        for (const Line& line : lines) {
            if (line.twins.size() == 1) {
                taken.takeTwin(line.where, line.before, line.right, line.twins[0], line.after, line.shown);
            } else if (!line.twins.isEmpty()) {
                taken.take(line.where, line.before, line.right, line.twins, line.after, line.shown);
            } else if (taken.itemsB >= SetLimits::mostItems(Stage::B)
                && taken.itemsA >= SetLimits::mostItems(Stage::A)) {
                taken.leaveOut(line.where, u"Teil A und B sind voll"_s, line.shown);
            } else {
                const std::vector<Misspellings::Made> made = Misspellings::of(line.right, {}, taken.known, 1);
                if (made.empty())
                    taken.leaveOut(line.where, noRuleFits(), line.shown);
                else
                    taken.takeTwin(
                        line.where, line.before, line.right, made[0].form, line.after, line.shown, made);
            }
        }
    }

    // A choice of forms, the first right: its gap at "___" in the
    // question or after it; Teil C where the question has no text.
    void choice(const QString& where, const QString& question, const QString& right, const QStringList& wrong)
    {
        // Both singleChoiceSet() and multiChoice() end here, so the limits hold for both. No wrong
        // form leads to takeRightOnly(), one to three are taken as given, and four are left out
        // and reported as "5 Formen", since the right form counts too.
        const auto [before, after] = SetText::aroundBlank(question);
        if (right.isEmpty())
            taken.leaveOut(where, u"keine richtige Antwort"_s, question);
        else if (wrong.isEmpty())
            taken.takeRightOnly(where, before, right, after, question);
        else if (wrong.size() > 3)
            taken.leaveOut(where, u"%1 Formen; eine Lücke hat höchstens 4"_s.arg(wrong.size() + 1), question);
        else
            taken.take(where, before, right, wrong, after, question);
    }

    void singleChoiceSet(const QJsonObject& params, const QString& prefix)
    {
        const QJsonArray choices = params.value(u"choices"_s).toArray();
        for (qsizetype q = 0; q < choices.size(); ++q) {
            const QJsonObject question = choices[q].toObject();
            // The order of the answers matters: the first is the right one. When no answer is
            // left, value(0) gives an empty string and mid(1) an empty list, which choice()
            // reports as a missing right answer.
            QStringList answers;
            for (const QJsonValue& answer : question.value(u"answers"_s).toArray())
                if (const QString text = htmlText(answer.toString());
                    !text.isEmpty() && !answers.contains(text))
                    answers << text;
            const QString where = u"%1Frage %2"_s.arg(prefix).arg(q + 1);
            choice(
                where, htmlText(question.value(u"question"_s).toString()), answers.value(0), answers.mid(1));
        }
    }

    void multiChoice(const QJsonObject& params, const QString& prefix)
    {
        const QString where = prefix.isEmpty() ? u"die Frage"_s : prefix.chopped(2);
        const QString question = htmlText(params.value(u"question"_s).toString());
        QStringList right;
        QStringList wrong;
        for (const QJsonValue& value : params.value(u"answers"_s).toArray()) {
            const QJsonObject answer = value.toObject();
            const QString text = htmlText(answer.value(u"text"_s).toString());
            // An answer whose "correct" is missing or not a boolean counts as wrong.
            QStringList& list = answer.value(u"correct"_s).toBool() ? right : wrong;
            if (!text.isEmpty() && !list.contains(text))
                list << text;
        }
        // Only several right answers are refused here. With none, value(0) is empty and choice()
        // reports it.
        if (right.size() > 1)
            taken.leaveOut(
                where, u"%1 richtige Antworten; eine Lücke hat genau eine"_s.arg(right.size()), question);
        else
            choice(where, question, right.value(0), wrong);
    }

    // Dictation: its sentences, each with its recording where the set's
    // reader plays it.
    void dictation(const QJsonObject& params, const QString& prefix)
    {
        const QJsonArray sentences = params.value(u"sentences"_s).toArray();
        for (qsizetype i = 0; i < sentences.size(); ++i) {
            const QJsonObject sentence = sentences[i].toObject();
            const QString where = u"%1Satz %2"_s.arg(prefix).arg(i + 1);
            const QString text = htmlText(sentence.value(u"text"_s).toString());
            if (text.isEmpty()) {
                taken.leaveOut(where, u"ein leerer Satz"_s, QString());
                continue;
            }
            // An audio field holds a list of files, an older one a file.
            const QJsonValue sample = sentence.value(u"sample"_s);
            // An empty list gives an undefined first value and so an empty object without a path.
            // The sentence is then taken without a recording, and nothing is reported.
            const QJsonObject file
                = sample.isArray() ? sample.toArray().first().toObject() : sample.toObject();
            const QString path = file.value(u"path"_s).toString();
            QString recording;
            // The caller may pass an empty function for the recordings, so it is tested before the
            // call.
            if (!path.isEmpty() && recordings) {
                // An empty reason means the recording was accepted. Otherwise only the recording
                // is reported as left out: the sentence itself is still taken below, with an empty
                // recording name.
                const Convert::Recording found = recordings(path, file.value(u"mime"_s).toString());
                if (found.reason.isEmpty())
                    recording = found.setName;
                else
                    taken.leaveOut(where,
                        u"die Aufnahme „%1“: %2; den Satz liest die Stimme des Rechners"_s.arg(
                            path.left(120), found.reason),
                        text);
            }
            // takeSentence() may turn a sentence down, and a growing count is the sign that it did
            // not. Only accepted sentences are remembered, so partsFromDictation() builds no line
            // from one that is not in the set.
            const int before = taken.sentences;
            taken.takeSentence(where, text, recording);
            if (taken.sentences > before)
                dictated << text;
        }
    }

    // Both members are references, so the Questions and the function passed in must outlive the
    // Reader.
    Questions& taken;
    const Convert::Recordings& recordings;
    QStringList dictated;
};

}

Convert::Made Convert::fromH5p(const QByteArray& h5pJson, const QByteArray& contentJson,
    const QString& sourceName, const Known& known, const Recordings& recordings, QString* unreadable)
{
    // Every refusal returns an empty result and puts its reason into `unreadable`. The pointer may
    // be null if the caller does not want the reason.
    const auto refuse = [&](const QString& why) {
        if (unreadable)
            *unreadable = why;
        return Made {};
    };
    QJsonParseError error;
    const QJsonDocument package = QJsonDocument::fromJson(h5pJson, &error);
    // Covers broken JSON as well as valid JSON of another shape: after a parse error the document
    // is null, and a list at the top is no object either.
    if (!package.isObject())
        return refuse(u"kein H5P-Paket: h5p.json ist kein lesbares JSON"_s);
    const QJsonObject about = package.object();
    const QString library = about.value(u"mainLibrary"_s).toString().trimmed();
    if (library.isEmpty())
        return refuse(u"kein H5P-Paket: h5p.json nennt keinen Inhalt (mainLibrary)"_s);
    const QJsonDocument content = QJsonDocument::fromJson(contentJson, &error);
    if (!content.isObject())
        return refuse(u"content/content.json ist kein lesbares JSON"_s);
    // The main library's version, as H5P writes it (numbers, or numbers in
    // strings), names the source.
    QString version;
    // Without a dependency of the main library's name, the version stays empty and the source is
    // named by the library alone. With major 1 and minor 14 the result is " 1.14", its leading
    // space separating it from the name.
    for (const QJsonValue& value : about.value(u"preloadedDependencies"_s).toArray()) {
        const QJsonObject dependency = value.toObject();
        if (dependency.value(u"machineName"_s).toString() == library)
            version = u" %1.%2"_s.arg(versionPart(dependency.value(u"majorVersion"_s)),
                versionPart(dependency.value(u"minorVersion"_s)));
    }
    Questions taken {.known = known};
    Reader reader(taken, recordings);
    reader.content(library, content.object(), QString(), 0);
    reader.partsFromDictation();
    return taken.finish(u"dem H5P-Paket (%1)"_s.arg(safely((library + version).left(100))), sourceName,
        about.value(u"title"_s).toString());
}

namespace {

// What no H5P package comes near: a package past them is a zip bomb.
constexpr std::size_t MostEntries = 5000;
// The zip library reads the whole directory before its entries can be
// counted: the file's size bounds what that takes.
constexpr qint64 LargestPackage = 128 * 1024 * 1024;
constexpr quint64 MostEntryBytes = 512ull * 1024 * 1024;
// The ull suffix is needed: 2048 * 1024 * 1024 is 2^31, one more than a 32-bit int can hold.
constexpr quint64 MostPackageBytes = 2048ull * 1024 * 1024;
// Text and pictures pack to a tenth at best, silence to a few hundredths;
// a bomb to a thousandth and less.
constexpr quint64 MostPacking = 200;
// Entries up to this size are not tested for how densely they are packed, so a small file of
// repeated text passes. Above it, 3 MB packed into 10 KB is a ratio of 307 and refused, while 3 MB
// in 20 KB is 153 and allowed.
constexpr quint64 PackedFreely = 1024 * 1024;
// What is read of it: its two JSON files and the dictation's recordings.
constexpr qint64 MostJsonBytes = 4 * 1024 * 1024;
// This bounds all recordings of one package together; a single one is bounded by
// WaveFile::MaxFileBytes.
constexpr qint64 MostRecordingBytes = 256 * 1024 * 1024;

// Why an entry's name cannot be unpacked anywhere safely, or nothing.
QString nameFault(const ZipArchive::Entry& entry)
{
    const QString& name = entry.name;
    if (entry.link)
        return u"ein Eintrag ist eine Verknüpfung (ein symbolischer Link)"_s;
    if (name.isEmpty())
        return u"ein Eintrag ohne Namen"_s;
    if (std::ranges::any_of(name, [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        return u"ein Eintrag mit einem Steuerzeichen im Namen"_s;
    // Refusing backslashes here means that the checks below need to know only '/' as a separator.
    if (name.contains(u'\\'))
        return u"ein Eintrag mit einem umgekehrten Schrägstrich im Namen"_s;
    if (name.startsWith(u'/'))
        return u"ein Eintrag mit einem absoluten Pfad"_s;
    if (name.size() >= 2 && name[0].isLetter() && name[1] == u':')
        return u"ein Eintrag mit einem Laufwerksbuchstaben"_s;
    // Only a whole path component counts, so "a/../b" is refused and "a..b" is not.
    if (name.split(u'/').contains(u".."_s))
        return u"ein Eintrag, dessen Pfad aus dem Ordner hinausführt (..)"_s;
    return {};
}

QString megabytes(quint64 bytes)
{
    // Rounds down to whole units of 1024 * 1024 bytes, which suits the limits it is mostly given.
    return QString::number(bytes / (1024 * 1024));
}

}

// Opens the archive, checks every entry's name and stated size, then reads the two JSON files and
// hands them to fromH5p(), which calls back for each recording as it meets a dictation sentence. A
// package that is turned down comes back with `refused` filled, and callers have to look at that
// before using the rest.
Convert::Package Convert::fromH5pPackage(
    const QString& path, const QString& sourceName, const QString& folder, const Known& known)
{
    Package package;
    ZipArchive::Opened opened = ZipArchive::open(path, LargestPackage);
    if (std::holds_alternative<ZipArchive::NoModule>(opened)) {
        package.refused
            = u"diese Ausgabe von Melvaro 2 kann keine H5P-Pakete lesen (ihr fehlt die Bibliothek für Zip-Archive)"_s;
        return package;
    }
    if (const QString* failure = std::get_if<QString>(&opened)) {
        package.refused = u"das H5P-Paket lässt sich nicht lesen: %1"_s.arg(*failure);
        return package;
    }
    // The other two outcomes have returned above, so the archive is there. `opened` owns it and
    // has to stay in scope as long as the functions below use `zip`.
    ZipArchive& zip = *std::get<std::unique_ptr<ZipArchive>>(opened);
    // Recordings already gathered are dropped, because a refusal can still come after fromH5p()
    // has collected some. The entry's name is shortened and passed through safely() before it goes
    // into the message.
    const auto refuse = [&](const QString& why, const QString& entry = {}) {
        package.refused = u"das H5P-Paket wird nicht gelesen: %1"_s.arg(why);
        if (!entry.isEmpty())
            package.refused += u" („%1“)"_s.arg(safely(entry.left(200)));
        package.recordings.clear();
        return package;
    };

    // Every entry is looked at before anything is read or written.
    if (zip.count() > MostEntries)
        return refuse(u"es hat %1 Einträge, mehr als %2"_s.arg(zip.count()).arg(MostEntries));
    const std::vector<ZipArchive::Entry>& entries = zip.entries();
    if (entries.size() != zip.count()) {
        package.refused
            = u"das H5P-Paket lässt sich nicht lesen: das Verzeichnis des Zip-Archivs ist beschädigt"_s;
        return package;
    }
    // The sum cannot overflow: each entry is held to 512 MB before it is added, and the loop ends
    // as soon as the sum passes 2048 MB.
    quint64 total = 0;
    QHash<QString, std::size_t> byName;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ZipArchive::Entry& entry = entries[i];
        if (const QString fault = nameFault(entry); !fault.isEmpty())
            return refuse(fault, entry.name);
        if (entry.size > MostEntryBytes)
            return refuse(u"ein Eintrag ist größer als %1 MB"_s.arg(megabytes(MostEntryBytes)), entry.name);
        // The lower bound of 1 avoids a division by zero for an entry that claims a compressed
        // size of 0.
        if (entry.size > PackedFreely
            && entry.size / std::max<quint64>(entry.compressedSize, 1) > MostPacking)
            return refuse(u"ein Eintrag ist so dicht gepackt wie eine Zip-Bombe"_s, entry.name);
        total += entry.size;
        if (total > MostPackageBytes)
            return refuse(u"es ist ausgepackt größer als %1 MB"_s.arg(megabytes(MostPackageBytes)));
        // If two entries share a name, the later one replaces the earlier in this table.
        byName.insert(entry.name, i);
    }

    // An entry read whole: at most what its header says and `most`.
    QString bomb;
    const auto readEntry = [&](std::size_t index, qint64 most) -> std::optional<QByteArray> {
        const ZipArchive::Entry& entry = entries[index];
        // The sizes checked so far are only what the headers say; this limit makes the reading
        // itself hold to them. Callers must compare entry.size with `most` first, as both do,
        // since only then does tooLarge mean that the entry holds more than its header states.
        const qint64 said = qint64(std::min<quint64>(entry.size, quint64(most)));
        ZipArchive::Read read = zip.read(index, said);
        if (read.tooLarge) {
            bomb = entry.name;
            return std::nullopt;
        }
        // Failing with `bomb` still empty is how callers tell a damaged entry from an oversized
        // one.
        if (!read.failure.isEmpty())
            return std::nullopt;
        return std::move(read.bytes);
    };
    const auto json = [&](const QString& name, QString& fault) -> QByteArray {
        const auto found = byName.constFind(name);
        if (found == byName.cend()) {
            fault = u"kein H5P-Paket: %1 fehlt"_s.arg(name);
            return {};
        }
        if (entries[*found].size > quint64(MostJsonBytes)) {
            fault = u"%1 ist größer als %2 MB"_s.arg(name, megabytes(MostJsonBytes));
            return {};
        }
        std::optional<QByteArray> bytes = readEntry(*found, MostJsonBytes);
        if (!bytes && bomb.isEmpty())
            fault = u"%1 lässt sich nicht auspacken: das Paket ist beschädigt"_s.arg(name);
        return bytes.value_or(QByteArray());
    };
    QString fault;
    const QByteArray about = json(u"h5p.json"_s, fault);
    // content.json is read only if h5p.json came through, so the first failure is the one
    // reported.
    const QByteArray content
        = fault.isEmpty() && bomb.isEmpty() ? json(u"content/content.json"_s, fault) : QByteArray();
    // Has to be asked before `fault`, because json() leaves `fault` empty when the entry was too
    // large.
    if (!bomb.isEmpty())
        return refuse(u"ein Eintrag ist größer, als sein Kopf sagt (eine Zip-Bombe)"_s, bomb);
    if (!fault.isEmpty()) {
        package.refused = fault;
        return package;
    }

    // Each recording read and checked as the set's reader plays it.
    qint64 read = 0;
    QStringList names;
    // Called from within fromH5p() for each sentence that names a recording. It answers with
    // either a reason or the name the set will use, and adds the bytes to the package on success.
    // The MIME type is ignored, since WaveFile::read() judges the bytes themselves.
    const Recordings recordings = [&](const QString& at, const QString&) -> Recording {
        // Paths in content.json are relative to the content folder, while the table holds full
        // names: "audios/a.wav" is looked up as "content/audios/a.wav".
        const QString name = u"content/"_s + at;
        const auto found = byName.constFind(name);
        if (at.contains(u'\\') || at.split(u'/').contains(u".."_s) || found == byName.cend())
            return {.reason = u"sie fehlt im Paket"_s};
        const ZipArchive::Entry& entry = entries[*found];
        if (entry.size > quint64(WaveFile::MaxFileBytes))
            return {.reason = u"sie ist größer als %1 MB"_s.arg(megabytes(WaveFile::MaxFileBytes))};
        // The stated size is tested before reading, so a recording that would pass the limit is
        // never unpacked. The bytes really read are added afterwards.
        if (read + qint64(entry.size) > MostRecordingBytes)
            return {.reason
                = u"die Aufnahmen sind zusammen größer als %1 MB"_s.arg(megabytes(MostRecordingBytes))};
        std::optional<QByteArray> bytes = readEntry(*found, WaveFile::MaxFileBytes);
        if (!bytes)
            return {.reason = bomb.isEmpty() ? u"sie lässt sich nicht auspacken"_s : u"eine Zip-Bombe"_s};
        read += bytes->size();
        const std::variant<WaveFile::Sound, QString> sound = WaveFile::read(*bytes, bytes->size());
        if (const QString* why = std::get_if<QString>(&sound))
            return {.reason = *why};
        // Named by its own name, once in the folder.
        const QFileInfo file(at);
        QString unique = file.fileName();
        if (unique.isEmpty() || unique.startsWith(u'.'))
            return {.reason = u"sie hat keinen Dateinamen"_s};
        // Recordings from different folders can share a file name, and all end up in one folder. A
        // second "satz.wav" becomes "satz-2.wav", a third "satz-3.wav". Case is ignored so that
        // "Satz.wav" and "satz.wav" do not meet on a file system that treats them as the same.
        for (int n = 2; names.contains(unique, Qt::CaseInsensitive); ++n)
            unique = u"%1-%2.%3"_s.arg(file.completeBaseName()).arg(n).arg(file.suffix());
        names << unique;
        package.recordings.push_back({unique, std::move(*bytes)});
        return {.setName = folder + u'/' + unique};
    };
    QString unreadable;
    package.made = fromH5p(about, content, sourceName, known, recordings, &unreadable);
    // A recording may have turned out too large while fromH5p() ran, which only noted it for that
    // sentence. The whole package is refused for it now, and the recordings gathered so far go
    // with it.
    if (!bomb.isEmpty())
        return refuse(u"ein Eintrag ist größer, als sein Kopf sagt (eine Zip-Bombe)"_s, bomb);
    if (!unreadable.isEmpty())
        package.refused = unreadable;
    return package;
}
