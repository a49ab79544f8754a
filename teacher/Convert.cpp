// SPDX-License-Identifier: GPL-3.0-or-later
#include "Convert.h"

#include "exercises/SetFormat.h"
#include "platform/Disk.h"
#include "platform/TextFile.h"
#include "session/Limits.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Teil C holds a right form and at most three misspelled ones.
constexpr qsizetype MostWrongForms = 3;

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
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (c == u'"')
                quoted = false;
            else
                cell += c;
        } else if (c == u'"' && cell.trimmed().isEmpty()) {
            cell.clear();
            quoted = true;
        } else if (c == separator) {
            row.cells << cell.trimmed();
            cell.clear();
        } else
            cell += c;
    }
    row.cells << cell.trimmed();
    row.open = quoted;
    return row;
}

// The separator the first row uses most, outside quotes; `;` where none
// does (a list of one column), as a German Excel saves it.
QChar separatorOf(const QString& line)
{
    QChar best = u';';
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
    for (const char16_t* name : names)
        if (cell.compare(QString::fromUtf16(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A form as a gap writes it: `*` and `/` doubled.
QString inGap(QString form)
{
    return form.replace(u'*', u"**"_s).replace(u'/', u"//"_s);
}

// The fault the set's own reader finds in one line of a Teil (a form
// with a bracket after a space, which names a kind of mistake, say), or
// nothing: a row that a set could not hold is left out, not written.
std::optional<QString> faultIn(const QString& part, const QString& line)
{
    const SetFormat::Read read
        = SetFormat::parse((u"Titel: x\n"_s + part + u":\n"_s + line + u'\n').toUtf8());
    if (read.errors.empty())
        return std::nullopt;
    return read.errors.front().message;
}

// A description as the text before a gap writes it.
QString inText(QString text)
{
    return text.replace(u'*', u"**"_s);
}

}

Convert::Made Convert::fromWordList(const QByteArray& bytes, const QString& sourceName)
{
    Made made;
    const SetFormat::Lines decoded = SetFormat::decodedLines(bytes);
    QStringList lines = decoded.lines;
    int first = 0;
    // Excel's own mark of the separator, "sep=;", on the first line.
    std::optional<QChar> separator;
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

    QStringList partC;
    QStringList partD;
    QStringList remarks;
    const auto leaveOut = [&](int number, const QString& reason, const QString& line) {
        made.leftOut << u"Zeile %1: %2"_s.arg(number).arg(reason);
        remarks << u"# nicht übernommen, Zeile %1 (%2): %3"_s.arg(number).arg(reason, line);
    };
    for (qsizetype i = first; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (line.size() > SetLimits::LongestLine) {
            leaveOut(number, u"die Zeile ist länger als %1 Zeichen"_s.arg(SetLimits::LongestLine),
                line.left(80) + u'…');
            continue;
        }
        const Cells row = cellsOf(line, *separator);
        if (row.open) {
            leaveOut(number, u"ein Anführungszeichen wird nicht geschlossen"_s, line);
            continue;
        }
        QString right;
        QString description;
        QStringList wrong;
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
        if (wrong.isEmpty()) {
            leaveOut(number, u"keine falsch geschriebene Form"_s, line);
            continue;
        }
        if (!description.isEmpty() && wrong.size() == 1) {
            if (partD.size() >= SetLimits::mostItems(Stage::D)) {
                leaveOut(number,
                    u"Teil D ist voll (höchstens %1 Wörter)"_s.arg(SetLimits::mostItems(Stage::D)), line);
                continue;
            }
            const QString item = u"%1: *%2/%3*"_s.arg(inText(description), inGap(right), inGap(wrong[0]));
            if (const std::optional<QString> fault = faultIn(u"Teil D"_s, item)) {
                leaveOut(number, *fault, line);
                continue;
            }
            partD << item;
            ++made.taken;
            continue;
        }
        if (wrong.size() > MostWrongForms) {
            leaveOut(number,
                u"%1 falsche Formen; Teil C nimmt höchstens %2"_s.arg(wrong.size()).arg(MostWrongForms),
                line);
            continue;
        }
        if (partC.size() >= SetLimits::mostItems(Stage::C)) {
            leaveOut(
                number, u"Teil C ist voll (höchstens %1 Wörter)"_s.arg(SetLimits::mostItems(Stage::C)), line);
            continue;
        }
        QStringList forms {inGap(right)};
        for (const QString& form : wrong)
            forms << inGap(form);
        const QString item = u'*' + forms.join(u'/') + u'*';
        if (const std::optional<QString> fault = faultIn(u"Teil C"_s, item)) {
            leaveOut(number, *fault, line);
            continue;
        }
        partC << item;
        ++made.taken;
    }
    if (made.taken == 0)
        return made;

    QString title = QFileInfo(sourceName).completeBaseName().trimmed();
    if (title.isEmpty())
        title = u"Wortliste"_s;
    title = title.left(SetLimits::LongestTitle);
    QStringList text {u"# Umgewandelt aus der Wortliste „%1“ mit Melvaro2 --umwandeln."_s.arg(sourceName),
        u"Titel: %1"_s.arg(title)};
    text << remarks;
    if (!partC.isEmpty())
        text << QString() << u"Teil C:"_s << partC;
    if (!partD.isEmpty())
        text << QString() << u"Teil D:"_s << partD;
    made.text = text.join(u'\n') + u'\n';
    return made;
}

int Convert::convertFile(
    const QString& path, const QString& target, bool replace, QTextStream& out, QTextStream& errors)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo source(path);
    const QString suffix = source.suffix().toLower();
    if (suffix != u"csv"_s && suffix != u"tsv"_s && suffix != u"txt"_s) {
        errors
            << shown
            << u": dieses Format kann --umwandeln nicht lesen; es liest Wortlisten als CSV (.csv, .tsv, .txt)."_s
            << u'\n';
        return 2;
    }
    const TextFile::Read file = TextFile::readAtMost(path, SetFormat::MaxFileBytes, std::chrono::seconds(10));
    if (file.failure || file.tooLarge) {
        errors << shown << u": "_s
               << (file.tooLarge ? u"die Datei ist größer als 1 MB, so groß ist keine Wortliste."_s
                                 : *file.failure)
               << u'\n';
        return 2;
    }
    const Made made = fromWordList(file.bytes, source.fileName());
    for (const QString& row : made.leftOut)
        errors << shown << u": nicht übernommen: "_s << row << u'\n';
    if (made.taken == 0) {
        errors << shown << u": kein Wort ließ sich übernehmen; keine Übung geschrieben."_s << u'\n';
        return 2;
    }
    QString into = target;
    if (into.isEmpty())
        into = source.path() == u"."_s ? source.completeBaseName() + u".txt"_s
                                       : source.dir().filePath(source.completeBaseName() + u".txt"_s);
    const QString shownInto = QDir::toNativeSeparators(into);
    if (QFileInfo(into).absoluteFilePath() == source.absoluteFilePath()) {
        errors << shownInto << u": das Ziel ist die Wortliste selbst; bitte ein anderes Ziel nennen."_s
               << u'\n';
        return 2;
    }
    const QFileInfo existing(into);
    if ((existing.exists() || existing.isSymLink()) && !replace) {
        errors << shownInto << u": die Datei gibt es schon; mit --ersetzen wird sie ersetzt."_s << u'\n';
        return 2;
    }
    Disk disk;
    if (const Disk::Failure failure = disk.replaceWhole(into, made.text.toUtf8())) {
        errors << shownInto << u": "_s << *failure << u'\n';
        return 2;
    }
    out << shownInto << u": "_s
        << (made.taken == 1 ? u"ein Wort übernommen"_s : u"%1 Wörter übernommen"_s.arg(made.taken));
    if (!made.leftOut.isEmpty())
        out << u", "_s
            << (made.leftOut.size() == 1 ? u"eine Zeile nicht"_s
                                         : u"%1 Zeilen nicht"_s.arg(made.leftOut.size()));
    out << u". Prüfen mit: Melvaro2 --pruefen \""_s << shownInto << u"\"\n"_s;
    return made.leftOut.isEmpty() ? 0 : 1;
}
