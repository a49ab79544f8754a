// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordList.h"

#include "SetFormat.h"
#include "platform/TextFile.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// Turns a teacher's file into numbered words and a list of faults, and goes on after a bad line so
// that one reading finds them all. readFile() limits size and time and hands the bytes to parse(),
// which decodes them as a set is decoded, tests line by line and sorts the faults at the end. A
// line that fails a test adds no word, but the words around it are kept, so a caller has to look
// at the errors too. looksLikeList() works on the raw bytes and needs no parse() before it.
constexpr std::chrono::seconds LongestRead {10};

// A line's text as the teacher may find it again, cut where it is long.
QString shown(const QString& line)
{
    return line.size() > 80 ? line.left(80) + u'…' : line;
}

}

WordList::Read WordList::parse(const QByteArray& bytes)
{
    Read read;
    // Read byte by byte, such a file would be a fault on every line.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        read.errors.push_back(
            {0, u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s, {}});
        return read;
    }
    const SetFormat::Lines decoded = SetFormat::decodedLines(bytes);
    // Reported once, at the first such line; the words are still read, so their own faults show as
    // well.
    if (decoded.mixedFrom > 0)
        read.errors.push_back({decoded.mixedFrom,
            u"in der Datei stehen UTF-8 und ANSI (Windows-1252) gemischt; bitte die ganze Datei als UTF-8 speichern"_s,
            {}});
    // Each accepted word with the line it first stood on.
    QHash<QString, int> seen;
    for (qsizetype i = 0; i < decoded.lines.size(); ++i) {
        const int line = int(i + 1);
        QString text = decoded.lines[i];
        // The remark goes before the ends are trimmed: "Haus # neu" becomes "Haus", and a line
        // with only a remark becomes empty and is skipped.
        if (const qsizetype remark = text.indexOf(u'#'); remark >= 0)
            text.truncate(remark);
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        // Quotes the line as it stands in the file, with its remark, not the shortened text.
        const auto fault = [&](const QString& message) {
            read.errors.push_back({line, message, shown(decoded.lines[i])});
        };
        // A word has no colon: the line says how the boxes are practised.
        static const QRegularExpression practise(u"^Üben\\s*:\\s*(.*)$"_s);
        if (const QRegularExpressionMatch asked = practise.match(text); asked.hasMatch()) {
            // Extra spaces between the two words do not matter. Right or wrong, the line ends here
            // and never counts as a word.
            if (asked.captured(1).simplified() == u"nach Fehlerarten"_s)
                read.byKind = true;
            else
                fault(u"nach „Üben:“ steht „nach Fehlerarten“ oder nichts davon"_s);
            continue;
        }
        if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); })) {
            fault(u"in einer Zeile steht genau ein Wort, hier stehen mehrere"_s);
            continue;
        }
        // By code point: the tags that follow a flag's emoji, say, are
        // invisible too, and lie beyond the first 65,536.
        const QList<uint> codePoints = text.toUcs4();
        // The replacement character needs a test of its own, because Unicode files it under
        // symbols and not under control or format characters.
        if (std::ranges::any_of(codePoints, [](uint c) {
                return QChar::category(c) == QChar::Other_Control || QChar::category(c) == QChar::Other_Format
                    || c == uint(QChar::ReplacementCharacter);
            })) {
            fault(u"das Wort enthält ein unsichtbares Zeichen oder eines, das nicht lesbar war"_s);
            continue;
        }
        if (text.size() > LongestWord) {
            fault(u"das Wort ist länger als %1 Zeichen"_s.arg(LongestWord));
            continue;
        }
        // Composed before the comparison, so that "Ä" as one character and "A" with a combining
        // diaeresis are the same word. typedAnswer() composes what a pupil types in the same way.
        text = text.normalized(QString::NormalizationForm_C);
        // The first occurrence stays in the list; a third one is also reported against the first,
        // not the second.
        if (const auto first = seen.constFind(text); first != seen.cend()) {
            fault(u"„%1“ steht schon in Zeile %2"_s.arg(text).arg(*first));
            continue;
        }
        seen.insert(text, line);
        read.words.push_back({line, text});
    }
    // One fault for the whole excess, at the first word too many: index 2000 is the 2001st word.
    if (int(read.words.size()) > MostWords)
        read.errors.push_back({read.words[MostWords].line,
            u"mehr als %1 Wörter; eine Liste hält höchstens so viele"_s.arg(MostWords), {}});
    // Said only when nothing else is wrong; otherwise the other faults already explain why no word
    // was found.
    if (read.words.empty() && read.errors.empty())
        read.errors.push_back({0, u"In der Liste steht kein Wort."_s, {}});
    // The faults for mixed encodings and for too many words were added out of turn. A stable sort
    // keeps the order of those that share a line.
    std::ranges::stable_sort(read.errors, {}, &SetError::line);
    return read;
}

WordList::Read WordList::readFile(const QString& path)
{
    const TextFile::Read file = TextFile::readAtMost(path, SetFormat::MaxFileBytes, LongestRead);
    if (file.failure || file.tooLarge) {
        Read read;
        // The size is asked first: `failure` is read only when the file was not too large, and
        // then the condition above ensures it is set.
        read.errors.push_back({0,
            file.tooLarge ? u"Die Datei ist größer als 1 MB; eine Liste von Lernwörtern ist viel kleiner."_s
                          : *file.failure,
            {}});
        return read;
    }
    return parse(file.bytes);
}

// A single heading decides against a list, so a file without lines counts as one. Case and spaces
// do not matter: "teil b :" is a heading, "Teil E:" is not.
bool WordList::looksLikeList(const QByteArray& bytes)
{
    static const QRegularExpression heading(
        u"^\\s*(Titel|Probe|Teil\\s+[A-Da-d]|Notenteiler|Punkte zum Weiterkommen)\\s*:"_s,
        QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : SetFormat::decodedLines(bytes).lines) {
        if (heading.match(line).hasMatch())
            return false;
    }
    return true;
}
