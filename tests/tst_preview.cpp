// SPDX-License-Identifier: GPL-3.0-or-later
// A set's preview as a teacher makes it over ssh, with no display: the
// program's --vorschau writes the checker's findings, then every page of
// the road in its order with its name and the set's lines, read back here
// with pdftotext; a set the checker refuses gets its findings alone, and
// the PDF is never written over a file unasked nor through a link.
#include "Suite.h"
#include "exercises/SetFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

ToolOutput run(const QStringList& arguments)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The PDF's pages as pdftotext reads their text, blanks run together.
QStringList pagesOf(const QString& pdf)
{
    QStringList pages
        = runTool(u"pdftotext"_s, {pdf, u"-"_s}, QProcess::SeparateChannels).output.split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The page of the road a pupil sees of each question and step of the set,
// from its content as the set's reader gives it: the title, the
// instructions, the practice question and a box for each of its forms,
// each question of Teil A and C and their checkpoints, Teil B and D
// before and after they are filled in, each dictated sentence before and
// after "prüfen", the result before and after "Ergebnis:", the
// certificate's page and its printed page.
qsizetype roadPages(const ExerciseSet& set)
{
    qsizetype pages = 2 + 2 + 2;
    if (set.practice)
        pages += 1 + set.practice->forms.size();
    for (const Stage stage : SetStages) {
        if (const std::optional<SetStage>& part = set.stage(stage))
            pages += 1 + (stage == Stage::A || stage == Stage::C ? qsizetype(part->items.size()) : 2);
    }
    if (set.dictation)
        pages += 1 + 2 * qsizetype(set.dictation->sentences.size());
    return pages;
}

}

class PreviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // No voice here: a preview never speaks, and the checker's note on a
    // sentence nobody can read aloud is among the findings.
    void initTestCase()
    {
        QVERIFY(voiceless.isValid());
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(voiceless.filePath(u"niemand.sock"_s)));
    }

    void everyPageOfAnExampleSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("page"); // a page of the road
        QTest::addColumn<QString>("lines"); // the set's lines it names
        QTest::addColumn<QString>("shows"); // a text it shows
        QTest::addColumn<QString>("hint"); // of the checker's, on the findings' page
        QTest::newRow("the built-in exercise's set")
            << u"standard.txt"_s << u"Teil A, Frage 1 von 15"_s << u"Zeilen 14, 15"_s
            << u"jeder Schultag so langweilig"_s
            << u"Hinweis: Zeile 51: »Kohlendioxyd« steht nicht im Wörterbuch"_s;
        QTest::newRow("s, ss or ß: Teil B's page of gaps")
            << u"s-ss-sz.txt"_s << u"Teil B"_s << u"Zeilen 22–30"_s << u"liegt auf dem Tisch."_s << QString();
        QTest::newRow("capitals: the practice question's box")
            << u"gross-klein.txt"_s << u"Probe, Meldung zu „heute abend“"_s << u"Zeile 7"_s
            << u"leider nicht richtig"_s << QString();
        QTest::newRow("a dictation, checked")
            << u"diktat.txt"_s << u"Diktat, Satz 1 von 2, nach „prüfen“"_s << u"Zeilen 14–16"_s
            << u"Der Hund bellt laut im Garten. prüfen Ohne Fehler: ein Punkt!"_s
            << u"Hinweis: Zeile 17: der Satz hat keine Aufnahme, und dieser Rechner kann ihn nicht vorlesen"_s;
    }

    void everyPageOfAnExampleSet()
    {
        QFETCH(QString, name);
        QFETCH(QString, page);
        QFETCH(QString, lines);
        QFETCH(QString, shows);
        QFETCH(QString, hint);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // The dictation's recording lies beside its set.
        for (const QFileInfo& file : QDir(u"" MELVARO_SOURCE_DIR "/uebungen"_s).entryInfoList(QDir::Files))
            QVERIFY(QFile::copy(file.filePath(), folder.filePath(file.fileName())));
        const QString set = folder.filePath(name);
        const SetFormat::Read read = SetFormat::parse(contents(set));
        QVERIFY(read.errors.empty());

        const ToolOutput made = run({u"--vorschau"_s, set});
        QCOMPARE(made.exitCode, 0);
        const QString pdf = folder.filePath(QFileInfo(name).completeBaseName() + u" (Vorschau).pdf"_s);
        QVERIFY2(made.output.contains(pdf + u": "_s), qPrintable(made.output));
        const QStringList pages = pagesOf(pdf);
        QVERIFY2(
            made.output.contains(u"%1 Seiten geschrieben."_s.arg(pages.size())), qPrintable(made.output));

        // The findings first, on a page or two, with what each Teil trains.
        QVERIFY2(pages[0].startsWith(u"Vorschau: Befunde der Prüfung "_s + set + u": in Ordnung"_s),
            qPrintable(pages[0]));
        static const QRegularExpression title(u"^Seite \\d+: Titel "_s);
        const qsizetype findings = std::ranges::find_if(pages, [](const QString& text) {
            return title.match(text).hasMatch();
        }) - pages.begin();
        QVERIFY(findings == 1 || findings == 2);
        const QString findingsText = pages.mid(0, findings).join(u' ');
        QVERIFY(findingsText.contains(u"Fehlerarten der falschen Formen nach Teilen: Teil A, "_s));
        QVERIFY2(findingsText.contains(hint), qPrintable(findingsText));
        QCOMPARE(pages.size(), findings + roadPages(read.set));

        // Each page of the road named and numbered, the title first with its line.
        for (qsizetype i = findings; i < pages.size(); ++i)
            QVERIFY2(pages[i].startsWith(u"Seite %1: "_s.arg(i + 1)), qPrintable(pages[i]));
        QVERIFY(pages[findings].startsWith(
            u"Seite %1: Titel Zeile %2 "_s.arg(findings + 1).arg(read.set.titleLine)));
        QVERIFY(pages[findings].contains(read.set.title));
        const QString wanted = u": %1 %2 "_s.arg(page, lines);
        const auto shown
            = std::ranges::find_if(pages, [&](const QString& text) { return text.contains(wanted); });
        QVERIFY2(shown != pages.end(), qPrintable(wanted));
        QVERIFY2(shown->contains(shows), qPrintable(*shown));

        // The certificate as the printer gets it, with the figures of a
        // run answered right: five seconds an answer.
        qsizetype questions = read.set.dictation ? qsizetype(read.set.dictation->sentences.size()) : 0;
        for (const Stage stage : SetStages)
            questions += read.set.stage(stage) ? qsizetype(read.set.stage(stage)->items.size()) : 0;
        const QString printed = pages.back();
        QVERIFY2(printed.startsWith(u"Seite %1: Urkunde, wie sie gedruckt wird"_s.arg(pages.size())),
            qPrintable(printed));
        for (const QString& line : {u"hat beim heutigen Übungsprogramm"_s, read.set.title,
                 u"für die richtige Beantwortung einer Frage: %1 Sekunden benötigt."_s.arg(
                     5 * questions / read.set.gradeDivisor),
                 u"Das entspricht der Note"_s})
            QVERIFY2(printed.contains(line), qPrintable(printed));
    }

    // A set with faults is never played, nor is a class's list of words:
    // their findings alone, status 1.
    void aRefusedSetGetsItsFindingsAlone_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("findings");
        QTest::addColumn<QString>("said");
        QTest::newRow("a set with a fault")
            << QByteArray("Titel: Fehler\n\nTeil B:\nIch kann *einigermaßen/einigermassen/x* gut.\n")
            << u"fehler.txt: ein Fehler Zeile 4: Teil B braucht genau zwei Formen"_s
            << u"die Übung hat Fehler"_s;
        QTest::newRow("a class's list of learning words")
            << QByteArray("Rhythmus\nKakao\n") << u"fehler.txt: in Ordnung Eine Liste mit 2 Lernwörtern."_s
            << u"eine Liste von Lernwörtern, keine Übung"_s;
    }

    void aRefusedSetGetsItsFindingsAlone()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, findings);
        QFETCH(QString, said);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString set = folder.filePath(u"fehler.txt"_s);
        QVERIFY(put(set, file));
        const ToolOutput refused = run({u"--vorschau"_s, set});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(said + u"; die Vorschau "_s), qPrintable(refused.output));
        QVERIFY2(refused.output.contains(u"zeigt nur die Befunde der Prüfung"_s), qPrintable(refused.output));
        const QStringList pages = pagesOf(folder.filePath(u"fehler (Vorschau).pdf"_s));
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains(findings), qPrintable(pages[0]));
        QVERIFY(!pages[0].contains(u"Seite "_s));
    }

    // A file that cannot be read has nothing to show: no PDF, status 2.
    void anUnreadableFileGetsNoPreview()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString& unreadable : {folder.filePath(u"fehlt.txt"_s), folder.path()}) {
            const ToolOutput missing = run({u"--vorschau"_s, unreadable, folder.filePath(u"x.pdf"_s)});
            QCOMPARE(missing.exitCode, 2);
            QVERIFY2(missing.output.contains(u"keine Vorschau geschrieben"_s), qPrintable(missing.output));
            QVERIFY(!QFileInfo::exists(folder.filePath(u"x.pdf"_s)));
        }
    }

    // A file at the target, or a link there, stays as it is unless
    // --ersetzen is given; then the name gets the PDF, and what a link
    // led to stays untouched.
    void theTargetIsReplacedOnlyWhenAskedAndNeverThroughALink_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("a file") << false;
        QTest::newRow("a link") << true;
    }

    void theTargetIsReplacedOnlyWhenAskedAndNeverThroughALink()
    {
        QFETCH(bool, link);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString set = folder.filePath(u"kurz.txt"_s);
        QVERIFY(put(set, "Titel: Kurz\n\nTeil C:\n*Rhythmus/Rytmus*\n"));
        const QString target = folder.filePath(u"ziel.pdf"_s);
        const QString other = folder.filePath(u"anderes.pdf"_s);
        QVERIFY(put(link ? other : target, "mine"));
        if (link)
            QVERIFY(QFile::link(other, target));

        const ToolOutput kept = run({u"--vorschau"_s, set, target});
        QCOMPARE(kept.exitCode, 2);
        QVERIFY2(kept.output.contains(u"mit --ersetzen wird sie ersetzt"_s), qPrintable(kept.output));
        QCOMPARE(contents(target), QByteArray("mine"));
        QCOMPARE(QFileInfo(target).isSymLink(), link);

        const ToolOutput replaced = run({u"--vorschau"_s, set, target, u"--ersetzen"_s});
        QCOMPARE(replaced.exitCode, 0);
        QVERIFY(!QFileInfo(target).isSymLink());
        QVERIFY(contents(target).startsWith("%PDF-"));
        QVERIFY(pagesOf(target).back().contains(u"Kurz"_s));
        if (link)
            QCOMPARE(contents(other), QByteArray("mine"));
        QCOMPARE(
            QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), link ? 3 : 2);
    }

private:
    QTemporaryDir voiceless;
};

MELVARO_GUILESS_TEST_MAIN(PreviewTest)
#include "tst_preview.moc"
