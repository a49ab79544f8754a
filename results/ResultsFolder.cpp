// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsFolder.h"

#include "Statements.h"
#include "Table.h"
#include "screenkit/Printing.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Longest name part of a file name; names longer than this are cut.
constexpr qsizetype LongestName = 60;

// A name or date as part of a file name: never a path, never hidden, and
// nothing that a Windows share refuses.
QString fileNamePart(const QString& text)
{
    static const QString refused = u"/\\:*?\"<>|"_s;
    QString part;
    // Each refused character becomes one underscore, so the length stays the same: "A/B" gives
    // "A_B". The second trim is for a cut that ends on a blank.
    for (const QChar c : text.trimmed())
        part += c.category() == QChar::Other_Control || refused.contains(c) ? u'_' : c;
    return part.left(LongestName).trimmed();
}

}

ResultsFolder::ResultsFolder(const QString& folder)
    : dir(folder)
{
}

void ResultsFolder::writeRow(const Session& session)
{
    // The callback gets the table's present bytes and returns the whole new table, with this run's
    // row merged in.
    report(Files::rewrite(dir, Table::FileName,
        [&session](const QByteArray& table) { return Table::withRow(table, session); }));
}

void ResultsFolder::append(const QJsonObject& statement)
{
    report(Files::appendLine(dir, Statements::FileName, Statements::line(statement)));
}

std::optional<QString> ResultsFolder::keepCertificate(
    const QString& name, const QString& date, const std::function<void(Printer&)>& draw)
{
    const QString pupil = fileNamePart(name);
    const QString stem = u"Urkunde "_s + (pupil.isEmpty() ? QString() : pupil + u' ') + fileNamePart(date);
    // The number makes names differ when a certificate is printed again: 1 gives "Urkunde Ada
    // 2024.pdf", 2 gives "Urkunde Ada 2024 (2).pdf". An empty pupil part also drops its blank, so
    // no double space is left.
    const Files::Written written = Files::writeNew(
        dir,
        [&stem](int number) { return stem + (number == 1 ? QString() : u" (%1)"_s.arg(number)) + u".pdf"_s; },
        [&draw](QIODevice& out) {
            const std::unique_ptr<Printer> pdf = pdfPrinter(out);
            pdf->beginJob();
            draw(*pdf);
            pdf->endJob();
        });
    report(written.failure);
    if (written.failure)
        return std::nullopt;
    return written.path;
}

void ResultsFolder::report(const std::optional<Files::Failure>& failure)
{
    // An absent failure means success, so callers pass their result on unchecked. Once `told` is
    // set it stays set, and later failures are silent even if writing worked in between.
    if (!failure || told)
        return;
    told = true;
    if (failed)
        failed(
            u"Die Ergebnisse können nicht im Ordner „%1“ gespeichert werden. %2\n\nDu kannst trotzdem weitermachen."_s
                .arg(QDir::toNativeSeparators(dir.absolutePath()), failure->reason));
}
