// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's word list turned into a set: the cells as Excel and other
// spreadsheets save them, which row goes to which Teil, every row that
// cannot be taken kept as a remark and named; and the program's
// --umwandeln writing the set whole, never over a file unasked and never
// through a link, its set then accepted by --pruefen.
#include "Suite.h"
#include "exercises/SetFormat.h"
#include "teacher/Convert.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opening for writing truncates, so a second put on the same path replaces the content;
// excelListIsConvertedAndChecked uses this to stand in for a set changed by hand. Content given as
// a string literal ends at its first NUL, so bytes that hold a NUL need a QByteArray with an
// explicit length.
bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure, so a test never goes on with half an input file.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as empty, just like an empty one; the checks compare with
// text that is not empty, so a missing file fails them.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the set that are no remark and not empty.
QStringList setLines(const QString& text)
{
    // The order and any repeated line are kept, so comparing the result checks which Teil a line
    // stands under, not just that it is there.
    QStringList lines;
    for (const QString& line : text.split(u'\n'))
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    return lines;
}

// Goes through the built program and so covers the command line, the exit status and the files
// written, while tests that call Convert directly see only the set's text and its counts.
ToolOutput run(const QStringList& arguments)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments);
}

// An H5P package of tests/convert/make_h5p.py: one in H5P's own shape, or
// a hostile zip.
bool makePackage(const QString& kind, const QString& path)
{
    // Needs python3 with the script from the source tree. The script's status and the file are
    // both checked, so a missing interpreter fails the test here and not later as a puzzling
    // refusal by the program.
    return runWithoutDisplay(
               u"python3"_s, {QStringLiteral(MELVARO_SOURCE_DIR "/tests/convert/make_h5p.py"), kind, path})
               .exitCode
        == 0
        && QFileInfo::exists(path);
}

// Every file under `folder`, as paths from it.
QStringList filesUnder(const QString& folder)
{
    // Hidden and system entries are included so that a temporary file left behind shows up in the
    // comparison. Folders are not listed themselves, so an empty one goes unnoticed.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order. Sorted by character code, "dictation-aufnahmen/…" comes
    // before "dictation.h5p", as '-' is 0x2D and '.' is 0x2E; expected lists must follow that.
    files.sort();
    return files;
}

}

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data, where there is one. The class has no fields, and tests that need files make
// their own temporary folder, so they do not depend on each other's files.
class ConvertTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsBecomeTeile_data()
    {
        // The columns are the raw bytes of the list, the set's lines without remarks, and how many
        // rows must be refused with a reason. Headings and rows of empty cells are no refused rows
        // and do not count in leftOut.
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("leftOut");
        QTest::newRow("semicolons, no headings") << QByteArray("Rhythmus;Rytmus;Rhytmus\nKakao;Kackao\n")
                                                 << QStringList {u"Titel: liste"_s, u"Teil C:"_s,
                                                        u"*Rhythmus/Rytmus/Rhytmus*"_s, u"*Kakao/Kackao*"_s}
                                                 << 0;
        // A doubled quote inside quotes is one quote, and a comma inside quotes does not split the
        // cell. The slash in "km/h" comes out as "//", because a single slash separates the forms
        // of a line in the set.
        QTest::newRow("commas, cells in quotes")
            << QByteArray("\"Rhythmus\",\"Ryt\"\"mus\"\n\"km/h, schnell\",kmh\n")
            << QStringList {u"Titel: liste"_s, u"Teil C:"_s, u"*Rhythmus/Ryt\"mus*"_s,
                   u"*km//h, schnell/kmh*"_s}
            << 0;
        // The sep line names the separator and is not taken as a word. Empty cells between two
        // forms are skipped, and the row holding only tabs vanishes without a remark.
        QTest::newRow("tabs, Excel's sep line, padded cells")
            << QByteArray("sep=\t\nRhythmus\t\tRytmus\t\t\n\t\t\t\n")
            << QStringList {u"Titel: liste"_s, u"Teil C:"_s, u"*Rhythmus/Rytmus*"_s} << 0;
        // Ökologie has a description and one wrong form, so it goes to Teil D; Rhythmus has two
        // wrong forms, so it goes to Teil C and its description is dropped. Teil C comes first in
        // the set although its row came second.
        QTest::newRow("a description column: one wrong form to Teil D, more to Teil C")
            << QByteArray(
                   "Wort;Beschreibung;falsch;falsch\nÖkologie;Lehre vom Haushalt der Natur;Öckologie;\n"
                   "Rhythmus;Takt;Rytmus;Rhytmus\n")
            << QStringList {u"Titel: liste"_s, u"Teil C:"_s, u"*Rhythmus/Rytmus/Rhytmus*"_s, u"Teil D:"_s,
                   u"Lehre vom Haushalt der Natur: *Ökologie/Öckologie*"_s}
            << 0;
        // The first row uses "wider" as a misspelled form, so the third row, which would show
        // "wider" again, is left out. A right form may still be another row's misspelled one, as
        // "wider" and "wieder" are here.
        QTest::newRow("Teil D's list shows each misspelled form once")
            << QByteArray("richtig;Erklärung;falsch\nwieder;noch "
                          "einmal;wider\nwider;gegen;wieder\nWider;Wort;wider\n")
            << QStringList {u"Titel: liste"_s, u"Teil D:"_s, u"noch einmal: *wieder/wider*"_s,
                   u"gegen: *wider/wieder*"_s}
            << 1;
        // Five of the six rows are refused: a number, four wrong forms, a form with brackets, a
        // quote never closed and a row without a right form. The open quote costs only its own
        // line, so Haus is still read, and its second wrong form is dropped for being equal to the
        // right one.
        QTest::newRow("rows a set cannot hold")
            << QByteArray("42;;\nEins;a;b;c;d\nTag;Tag (e)\n\"offen;x\n;nur falsch\nHaus;haus;Haus\n")
            << QStringList {u"Titel: liste"_s, u"Teil C:"_s, u"*Haus/haus*"_s} << 5;
        // Without a description Fahrrad goes to Teil C with three made forms; Straße has one and
        // goes to Teil D, which shows a single wrong form, so only "Strasse" is used.
        QTest::newRow("right forms alone get misspellings by the rules")
            << QByteArray("Wort;Beschreibung;falsch\nFahrrad;;\nStraße;Weg in der Stadt;\n")
            << QStringList {u"Titel: liste"_s, u"Teil C:"_s, u"*Fahrrad/Fahrad/Farrad/Fahrrat*"_s,
                   u"Teil D:"_s, u"Weg in der Stadt: *Straße/Strasse*"_s}
            << 0;
    }
    void rowsBecomeTeile()
    {
        QFETCH(QByteArray, list);
        QFETCH(QStringList, lines);
        QFETCH(int, leftOut);
        // The name is used only for the title and the opening remark; the content is passed in, so
        // no file of that name has to exist.
        const Convert::Made made = Convert::fromWordList(list, u"liste.csv"_s);
        QCOMPARE(setLines(made.text), lines);
        QCOMPARE(made.leftOut.size(), leftOut);
        // Each row left out is a remark of the set with its reason.
        QCOMPARE(made.text.count(u"# nicht übernommen, Zeile "_s), leftOut);
        // The remark that marks made forms must occur as often as madeForms says, which is zero
        // times where the list brought its own wrong forms.
        QCOMPARE(
            made.text.count(u"# Falsche Formen nach den Regeln der Fehlerarten gebildet"_s), made.madeForms);
        QVERIFY(made.text.startsWith(u"# Umgewandelt aus der Wortliste „liste.csv“"_s));
        // The text goes back through the set parser, so a line that is written but could not be
        // read again fails here. The message guards errors[0], which exists only when there is an
        // error.
        const SetFormat::Read read = SetFormat::parse(made.text.toUtf8());
        QVERIFY2(read.errors.empty(), qPrintable(read.errors.empty() ? QString() : read.errors[0].text()));
    }

    // Teil C holds 40 words and Teil D 14; the rest are named, not lost.
    void fullTeileLeaveRowsOut()
    {
        QByteArray list = "Wort;Beschreibung;falsch\n";
        for (int i = 0; i < 45; ++i)
            list += "Wort" + QByteArray::number(i) + ";;Wordt" + QByteArray::number(i) + "\n";
        for (int i = 0; i < 16; ++i)
            list += "Haus" + QByteArray::number(i) + ";ein Gebäude;haus" + QByteArray::number(i) + "\n";
        const Convert::Made made = Convert::fromWordList(list, u"viele.csv"_s);
        // 40 words in Teil C and 14 in Teil D make 54; 5 of the 45 and 2 of the 16 remain, which
        // is 7. Refusals are listed in the order of the rows, so index 5 is the first one for Teil
        // D.
        QCOMPARE(made.taken, 54);
        QCOMPARE(made.leftOut.size(), 7);
        QCOMPARE(made.leftOut[0], u"Zeile 42: Teil C ist voll (höchstens 40 Wörter)"_s);
        QCOMPARE(made.leftOut[5], u"Zeile 61: Teil D ist voll (höchstens 14 Wörter)"_s);
    }

    // As Excel saves "CSV (Trennzeichen-getrennt)" on a German Windows:
    // Windows-1252, CRLF, `;`, a heading row; converted, then checked by
    // the program's own checker.
    void excelListIsConvertedAndChecked()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(u"Wörter 6b.csv"_s);
        // The bytes are Windows-1252: 0xD6 is Ö and 0xDF is ß. The literal is broken after some
        // escapes because a hex escape takes every hex digit that follows, so the "c" of
        // "ckologie" or the "e" of "Straße" would otherwise become part of it.
        QVERIFY(put(list,
            "richtig;falsch;falsch;falsch\r\nRhythmus;Rytmus;Rhytmus;\r\n\xd6kologie;\xd6"
            "ckologie;;\r\n"
            "Ma\xdfstab;Masstab;Mastab;\r\nStra\xdf"
            "e;;;\r\n;;;\r\nEins;a;b;c;d\r\n"));
        const ToolOutput converted = run({u"--umwandeln"_s, list});
        QCOMPARE(converted.exitCode, 1);
        QVERIFY2(converted.output.contains(u"nicht übernommen: Zeile 7: 4 falsche Formen"_s),
            qPrintable(converted.output));
        const QString set = dir.filePath(u"Wörter 6b.txt"_s);
        const QString text = QString::fromUtf8(contents(set));
        QVERIFY(text.contains(u"*Ökologie/Öckologie*\n"_s));
        QVERIFY(text.contains(u"*Maßstab/Masstab/Mastab*\n"_s));
        QVERIFY(text.contains(u"Titel: Wörter 6b\n"_s));
        // Straße's misspellings made by the rules, none the dictionary knows.
        QVERIFY2(text.contains(u"»Strasse« (s, ss oder ß), »Strase« (s, ss oder ß), »straße« "
                               "(Groß- und Kleinschreibung)\n*Straße/Strasse/Strase/straße*\n"_s),
            qPrintable(text));
        // Four questions remain from the six rows below the heading: the empty one and the one
        // with four wrong forms are gone.
        const ToolOutput checked = run({u"--pruefen"_s, set});
        QCOMPARE(checked.exitCode, 0);
        QVERIFY2(checked.output.contains(u"Teil C: 4 Fragen"_s), qPrintable(checked.output));

        // A second run leaves the set alone unless told to replace it.
        QVERIFY(put(set, "von Hand geändert\n"));
        // No target is given, so it is again the list's name with .txt, which now exists; the
        // refusal must leave the content as it was.
        QCOMPARE(run({u"--umwandeln"_s, list}).exitCode, 2);
        QCOMPARE(contents(set), QByteArray("von Hand geändert\n"));
        QCOMPARE(run({u"--umwandeln"_s, list, u"--ersetzen"_s}).exitCode, 1);
        QVERIFY(contents(set).startsWith("# Umgewandelt"));

        // A target named after the list, everything taken.
        const QString whole = dir.filePath(u"ganz.csv"_s);
        QVERIFY(put(whole, "Rhythmus;Rytmus\n"));
        // The system resolves "neu/.." only through a folder that exists, so neu is made before
        // the run. The set is then looked for under the plain path, where it has to have landed.
        const QString named = dir.filePath(u"neu/../eigene.txt"_s);
        QVERIFY(QDir(dir.path()).mkdir(u"neu"_s));
        QCOMPARE(run({u"--umwandeln"_s, whole, named}).exitCode, 0);
        QCOMPARE(run({u"--pruefen"_s, dir.filePath(u"eigene.txt"_s)}).exitCode, 0);
    }

    // What cannot be read is refused with status 2 and nothing written.
    void unreadableListsWriteNothing()
    {
        QTemporaryDir dir;
        const QString huge = dir.filePath(u"huge.csv"_s);
        // 2 MiB of one letter is well above the limit of 1 MB that the message names.
        QVERIFY(put(huge, QByteArray(2 * 1024 * 1024, 'a')));
        const QString binary = dir.filePath(u"bild.csv"_s);
        // The length of 16 is given because the bytes contain NULs; without it the array would end
        // after the first eight.
        QVERIFY(put(binary, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        const QString other = dir.filePath(u"quiz.docx"_s);
        QVERIFY(put(other, "PK\x03\x04"));
        // The fourth path is never created, so a missing file has to be refused in the same way as
        // an unreadable one.
        for (const QString& path : {huge, binary, other, dir.filePath(u"fehlt.csv"_s)}) {
            const ToolOutput output = run({u"--umwandeln"_s, path});
            QCOMPARE(output.exitCode, 2);
            QVERIFY(!output.output.isEmpty());
        }
        // Just the three inputs put there; a set written for one of them would make it four.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
        QVERIFY(run({u"--umwandeln"_s, huge}).output.contains(u"größer als 1 MB"_s));
        QVERIFY(
            run({u"--umwandeln"_s, other}).output.contains(u"dieses Format kann --umwandeln nicht lesen"_s));
        // --ersetzen without --umwandeln, and two targets, are mistakes.
        QCOMPARE(run({u"--ersetzen"_s}).exitCode, 2);
        QCOMPARE(run({u"--umwandeln"_s, huge, u"a.txt"_s, u"b.txt"_s}).exitCode, 2);
    }

    // GIFT as Moodle exports a question bank: its remarks and category,
    // names, [html] texts with entities and escapes, feedback, penalties.
    void moodleGiftIsConvertedAndChecked()
    {
        QTemporaryDir dir;
        const QString questions = dir.filePath(u"fragen.txt"_s);
        QVERIFY(put(questions, R"(// question: 0  name: Switch category to $course$/top/Standard für 6b
$CATEGORY: $course$/top/Standard für 6b


// question: 2201  name: dass 1
::dass 1::[html]<p>Er glaubt, {=dass#Richtig! ~%-50%das#Hier ist es die Konjunktion.} es regnet.</p>

// question: 2202  name: Rhythmus
::Rhythmus::[html]<p>Welche Schreibweise ist richtig?</p>{
	=<p>Rhythmus</p>
	~<p>Rytmus</p>
	~<p>Rhy&amp;tmus</p>
}

// question: 2203  name: Kurz
::Kurz::[html]<p>Schreibe richtig\: Rytmus</p>{
	=Rhythmus
}

// question: 2204  name: Bild
::Bild::[html]<p><img src\="@@PLUGINFILE@@/hund.png"> Was ist das?</p>{
	=Hund
	~Hunt
}

// question: 2205  name: wahr
::wahr::[html]<p>„dass“ ist eine Konjunktion.</p>{TRUE}

::zwei::Eine Lücke {=Stra\=ße ~Strase} und noch eine {=Haus ~haus}

::beide::{=Straße =Strasse ~Strase}

::teils::{=Straße ~%50%Strasse ~Strase}

::allein::{=Ökologie ~Öckologie ~%0%Ökolohgie}
)"));
        // The list already ends in .txt, the ending a set gets by default, so the target is named
        // here. The title still comes from the list and not from the target.
        const ToolOutput converted = run({u"--umwandeln"_s, questions, dir.filePath(u"set.txt"_s)});
        QCOMPARE(converted.exitCode, 1);
        // Each number is the line where the question itself starts, not that of the remark above
        // it. Partial credit of 50% refuses a question, while the answers worth 0% and -50% are
        // taken as plain wrong forms.
        for (const QString& said : {u"Zeile 21: ein Bild"_s, u"Zeile 27: eine Wahr-falsch-Frage"_s,
                 u"Zeile 29: mehr als eine Lücke"_s, u"Zeile 31: 2 richtige Antworten"_s,
                 u"Zeile 33: eine Antwort mit Teilpunkten"_s})
            QVERIFY2(converted.output.contains(u"nicht übernommen: "_s + said), qPrintable(said));
        const QString text = QString::fromUtf8(contents(dir.filePath(u"set.txt"_s)));
        // Where the answers follow a whole question, the gap is put at its end; where there is no
        // text around them, the word goes to Teil C. Feedback after "#" and the paragraph tags are
        // gone, and "&amp;" has become "&".
        QCOMPARE(setLines(text),
            (QStringList {u"Titel: fragen"_s, u"Teil A:"_s, u"Er glaubt, *dass/das* es regnet."_s,
                u"Welche Schreibweise ist richtig? *Rhythmus/Rytmus/Rhy&tmus*"_s,
                u"Schreibe richtig: Rytmus *Rhythmus/Rythmus/Rhytmus/Rhithmus*"_s, u"Teil C:"_s,
                u"*Ökologie/Öckologie/Ökolohgie*"_s}));
        QCOMPARE(text.count(u"# nicht übernommen, Zeile "_s), 5);
        // Matching across the line break also proves that the remark stands directly above the
        // question it belongs to, naming each made form with its kind of error.
        QVERIFY(
            text.contains(u"gebildet; bitte prüfen und streichen, was nicht passt: »Rythmus« (Fremdwort), "
                          "»Rhytmus« (Fremdwort), »Rhithmus« (Fremdwort)\nSchreibe richtig"_s));
        QCOMPARE(run({u"--pruefen"_s, dir.filePath(u"set.txt"_s)}).exitCode, 0);
    }

    // Broken GIFT: what it cannot read is named, never a crash, and a
    // file with nothing to take writes nothing.
    void brokenGiftWritesNothing_data()
    {
        // Each row must give nothing to take and at least one reason, whether the question is cut
        // off or merely of a kind that no Teil holds.
        QTest::addColumn<QByteArray>("gift");
        QTest::newRow("unclosed") << QByteArray("Frage {=a ~b\n");
        // The backslash is the last byte, so there is no character left for it to escape.
        QTest::newRow("escape at the end") << QByteArray("Frage {=a ~b\\");
        QTest::newRow("no answer marks") << QByteArray("Frage {a b}\n");
        QTest::newRow("name never closed") << QByteArray("::Frage {=a ~b}\n");
        QTest::newRow("empty answers") << QByteArray("Frage {= ~}\n");
        // Both are proper GIFT, an essay and a number with its tolerance, but neither has a word
        // with misspelled forms.
        QTest::newRow("essay and numbers") << QByteArray("Frage {}\n\nZahl {#3:1}\n");
    }
    void brokenGiftWritesNothing()
    {
        QFETCH(QByteArray, gift);
        // The reader is called directly first for its counts and reasons, then the same bytes go
        // through the program to check the status and that no file appears.
        const Convert::Made made = Convert::fromGift(gift, u"kaputt.gift"_s);
        QCOMPARE(made.taken, 0);
        QVERIFY(made.text.isEmpty());
        QVERIFY(!made.leftOut.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"kaputt.gift"_s);
        QVERIFY(put(path, gift));
        QCOMPARE(run({u"--umwandeln"_s, path}).exitCode, 2);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"kaputt.txt"_s)));
    }

    // Moodle XML as Moodle 4 exports a question bank: a category, a
    // multiple choice with its gap marked, a cloze question, and what no
    // Teil takes.
    void moodleXmlIsConvertedAndChecked()
    {
        QTemporaryDir dir;
        const QString set = dir.filePath(u"set.txt"_s);
        // The questions lie in a file of the source tree, and the line numbers expected below are
        // lines of that file; editing it means adjusting them.
        const ToolOutput converted = run(
            {u"--umwandeln"_s, QStringLiteral(MELVARO_SOURCE_DIR "/tests/convert/moodle-fragen.xml"), set});
        QCOMPARE(converted.exitCode, 1);
        for (const QString& said :
            {u"Zeile 67: mehr als eine Lücke"_s, u"Zeile 77: eine Antwort mit Platzhalter"_s,
                u"Zeile 91: eine Frage mit mehreren richtigen Antworten"_s,
                u"Zeile 104: eine Frage vom Typ „truefalse“"_s})
            QVERIFY2(converted.output.contains(u"nicht übernommen: "_s + said), qPrintable(converted.output));
        const QString text = QString::fromUtf8(contents(set));
        // Four questions become lines and four are refused, so status 1 is expected although the
        // set is written and passes the checker.
        QCOMPARE(setLines(text),
            (QStringList {u"Titel: moodle-fragen"_s, u"Teil A:"_s, u"Er glaubt, *dass/das* es regnet."_s,
                u"Die Band spielt im *Rhythmus/Rytmus/Rhytmus*."_s, u"Teil C:"_s,
                u"*Ökologie/Öckologie*"_s}));
        QCOMPARE(text.count(u"# nicht übernommen, Zeile "_s), 4);
        QCOMPARE(run({u"--pruefen"_s, set}).exitCode, 0);
    }

    // XML that is broken, no quiz, or an entity bomb is refused whole.
    void brokenXmlIsRefused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("said");
        QTest::newRow("broken") << QByteArray("<quiz><question type=\"multichoice\"><name>")
                                << u"kein lesbares Moodle-XML"_s;
        QTest::newRow("no quiz") << QByteArray("<html><body>Hallo</body></html>") << u"es fehlt <quiz>"_s;
        // Entity a holds ten characters and each following one names the one before it ten times:
        // b stands for 100, c for 1000 and k, the eleventh, for 10^11. A reader that expanded &k;
        // would run out of memory.
        QByteArray bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE quiz [\n<!ENTITY a \"aaaaaaaaaa\">\n";
        // The ten ampersands are only placeholders, each replaced by a whole reference; for c =
        // 'b' the value is "&a;" ten times.
        for (char c = 'b'; c <= 'k'; ++c)
            bomb += QByteArray("<!ENTITY ") + c + " \""
                + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">\n";
        bomb += "]>\n<quiz><question "
                "type=\"multichoice\"><questiontext><text>&k;</text></questiontext></question></quiz>\n";
        QTest::newRow("entity bomb") << bomb << u"kein lesbares Moodle-XML"_s;
    }
    void brokenXmlIsRefused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, said);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"quiz.xml"_s);
        QVERIFY(put(path, xml));
        const ToolOutput output = run({u"--umwandeln"_s, path});
        QCOMPARE(output.exitCode, 2);
        // The reason has to fit the case: well-formed XML without a quiz is told apart from XML
        // that cannot be read.
        QVERIFY2(output.output.contains(said), qPrintable(output.output));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"quiz.txt"_s)));
    }

    // Moodle's short answers give the right form alone: the misspelled
    // forms are made by the rules, with the remark above the line; a gap
    // with two right answers is still left out.
    void moodleShortAnswersGetMadeForms_data()
    {
        // An empty line means that the question must be left out.
        QTest::addColumn<QByteArray>("question");
        QTest::addColumn<QString>("line");
        const QByteArray head = "<quiz><question type=\"cloze\"><name><text>x</text></name><questiontext "
                                "format=\"html\"><text><![CDATA[";
        const QByteArray tail = "]]></text></questiontext></question></quiz>";
        QTest::newRow("SHORTANSWER_C gap") << head + "<p>Ich fahre mit dem {1:SHORTANSWER_C:=Fahrrad}.</p>"
                + tail << u"Ich fahre mit dem *Fahrrad/Fahrad/Farrad/Fahrrat*."_s;
        // The question text is an empty paragraph, so there is no sentence to put the gap in and
        // the line holds the word alone.
        QTest::newRow("short answer") << QByteArray(
            "<quiz><question type=\"shortanswer\"><questiontext "
            "format=\"html\"><text><![CDATA[<p></p>]]></text></questiontext>"
            "<answer fraction=\"100\"><text>Straße</text></answer>"
            "</question></quiz>") << u"*Straße/Strasse/Strase/straße*"_s;
        QTest::newRow("two right answers")
            << head + "<p>Die {1:SA:=Straße~=Strasse} ist lang.</p>" + tail << QString();
    }
    void moodleShortAnswersGetMadeForms()
    {
        QFETCH(QByteArray, question);
        QFETCH(QString, line);
        const Convert::Made made = Convert::fromMoodleXml(question, u"kurz.xml"_s);
        // For a refused question the exact list of reasons is compared, and there is no line to
        // look for below.
        if (line.isEmpty()) {
            QCOMPARE(
                made.leftOut, QStringList {u"Zeile 1: 2 richtige Antworten; eine Lücke hat genau eine"_s});
            return;
        }
        // One line counts once, however many forms were made for it; Fahrrad has three.
        QCOMPARE(made.madeForms, 1);
        const QStringList lines = made.text.split(u'\n');
        const qsizetype at = lines.indexOf(line);
        // indexOf gives -1 for a missing line, and at 0 there would be no line above to read, so
        // the position has to be greater than 0 before lines[at - 1] is used.
        QVERIFY2(at > 0, qPrintable(made.text));
        QVERIFY2(lines[at - 1].startsWith(u"# Falsche Formen nach den Regeln der Fehlerarten gebildet"_s),
            qPrintable(made.text));
        QVERIFY(SetFormat::parse(made.text.toUtf8()).errors.empty());
    }

    // A package of each content type as H5P exports it: converted, its
    // recordings unpacked beside the set, then accepted by --pruefen.
    void h5pPackagesAreConvertedAndChecked_data()
    {
        // The kind names both the shape the script builds and the package file, and so the set
        // beside it. The left-out texts are only the beginnings of the remarks, while the lines
        // and the files must match completely.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("fill in the blanks")
            << u"blanks"_s << 1
            << QStringList {u"Titel: Übung aus H5P"_s, u"Teil A:"_s,
                   u"Ich fahre mit dem *Fahrrad/Fahrad/Farrad/fahrrad* zur Schule."_s,
                   u"Die *Straße/Strasse/Strase/straße* ist lang."_s, u"Er glaubt, *dass/daß* es regnet."_s}
            << QStringList {u"Frage 3: 2 richtige Antworten"_s,
                   u"Frage 4: mehr als eine Lücke in einem Satz"_s}
            << QStringList {u"blanks.h5p"_s, u"blanks.txt"_s};
        // The sentence with two wrong forms stands in Teil A, those with one in Teil B. A
        // distractor that is no misspelling of any word is named, which alone makes the status 1.
        QTest::newRow("drag the words")
            << u"dragtext"_s << 1
            << QStringList {u"Titel: Übung aus H5P"_s, u"Teil A:"_s,
                   u"Die Band spielt im *Rhythmus/Rytmus/Rhytmus*."_s, u"Teil B:"_s,
                   u"Ich *kann/kan* gut schwimmen."_s, u"Wir fahren mit dem *Fahrrad/Fahrad*."_s}
            << QStringList {u"Ablenkwörter: »Baum« ist keine Falschschreibung"_s}
            << QStringList {u"dragtext.h5p"_s, u"dragtext.txt"_s};
        QTest::newRow("single choice set")
            << u"singlechoice"_s << 0
            << QStringList {u"Titel: Übung aus H5P"_s, u"Teil A:"_s,
                   u"Welche Schreibweise ist richtig? *Rhythmus/Rytmus/Rhytmus*"_s,
                   u"Er glaubt, *dass/das* es regnet."_s, u"Teil C:"_s, u"*Ökologie/Öckologie*"_s}
            << QStringList {} << QStringList {u"singlechoice.h5p"_s, u"singlechoice.txt"_s};
        // Each sentence gives a gap in Teil B and a line of the dictation. The MP3 recording is
        // refused but its sentence stays, without an Aufnahme line, and only the WAV file is
        // unpacked.
        QTest::newRow("dictation")
            << u"dictation"_s << 1
            << QStringList {u"Titel: Übung aus H5P"_s, u"Teil B:"_s,
                   u"Der Hund *bellt/belt* laut im Garten."_s,
                   u"Wir fahren morgen mit dem *Fahrrad/Fahrad*."_s, u"Diktat:"_s,
                   u"Der Hund bellt laut im Garten."_s, u"Aufnahme: dictation-aufnahmen/file-61a0b1c2.wav"_s,
                   u"Wir fahren morgen mit dem Fahrrad."_s}
            << QStringList {u"Satz 2: die Aufnahme „audios/file-61a0b1c4.mp3“: die Aufnahme ist eine MP3-Datei"_s}
            << QStringList {
                   u"dictation-aufnahmen/file-61a0b1c2.wav"_s, u"dictation.h5p"_s, u"dictation.txt"_s};
        // Lines from all the contents are gathered under one heading for each Teil, not one for
        // each content. The reasons name the content as well as the question, since question
        // numbers start again in each.
        QTest::newRow("column") << u"column"_s << 1
                                << QStringList {u"Titel: Übung aus H5P"_s, u"Teil A:"_s,
                                       u"Ich fahre mit dem *Fahrrad/Fahrad/Farrad/fahrrad* zur Schule."_s,
                                       u"Die *Straße/Strasse/Strase/straße* ist lang."_s,
                                       u"Er glaubt, *dass/daß* es regnet."_s,
                                       u"Die Band spielt im *Rhythmus/Rytmus/Rhytmus*."_s,
                                       u"Welche Schreibweise ist richtig? *Rhythmus/Rytmus/Rhytmus*"_s,
                                       u"Er glaubt, *dass/das* es regnet."_s, u"Teil B:"_s,
                                       u"Ich *kann/kan* gut schwimmen."_s,
                                       u"Wir fahren mit dem *Fahrrad/Fahrad*."_s, u"Teil C:"_s,
                                       u"*Ökologie/Öckologie*"_s}
                                << QStringList {u"Inhalt 1, Frage 3: 2 richtige Antworten"_s,
                                       u"Inhalt 4: ein Inhalt vom Typ „H5P.Image“"_s}
                                << QStringList {u"column.h5p"_s, u"column.txt"_s};
        QTest::newRow("question set")
            << u"questionset"_s << 0
            << QStringList {u"Titel: Übung aus H5P"_s, u"Teil A:"_s,
                   u"Welche Schreibweise ist richtig? *Rhythmus/Rytmus*"_s,
                   u"Das *Fahrrad/Fahrad/Farrad/fahrrad* ist neu."_s}
            << QStringList {} << QStringList {u"questionset.h5p"_s, u"questionset.txt"_s};
    }
    void h5pPackagesAreConvertedAndChecked()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, leftOut);
        QFETCH(QStringList, files);
        QTemporaryDir dir;
        const QString package = dir.filePath(kind + u".h5p"_s);
        QVERIFY(makePackage(kind, package));
        const ToolOutput converted = run({u"--umwandeln"_s, package});
        QCOMPARE(converted.exitCode, status);
        for (const QString& said : leftOut)
            QVERIFY2(converted.output.contains(u"nicht übernommen: "_s + said), qPrintable(converted.output));
        const QString set = dir.filePath(kind + u".txt"_s);
        const QString text = QString::fromUtf8(contents(set));
        QCOMPARE(setLines(text), lines);
        QVERIFY(text.startsWith(u"# Umgewandelt aus dem H5P-Paket (H5P."_s));
        // Compares the whole folder, so a recording that should not have been unpacked or a
        // leftover temporary file fails too.
        QCOMPARE(filesUnder(dir.path()), files);
        // No German voice is asked for where a sentence has no recording.
        qputenv("SPEECHD_ADDRESS", (u"unix_socket:"_s + dir.filePath(u"niemand.sock"_s)).toUtf8());
        // The variable set above names a socket in this folder that nothing has created. It stays
        // set in this process for later tests, and each row points it at its own folder.
        const ToolOutput checked = run({u"--pruefen"_s, set});
        QVERIFY2(checked.exitCode == 0, qPrintable(checked.output));
        if (kind == u"dictation"_s)
            QVERIFY2(checked.output.contains(u"Aufnahme „dictation-aufnahmen/file-61a0b1c2.wav“"_s),
                qPrintable(checked.output));
        // Converted again, nothing is replaced unless told: not the set and
        // not a recording.
        QCOMPARE(run({u"--umwandeln"_s, package}).exitCode, 2);
        // The same parts are left out again, so the status is that of the first run.
        QCOMPARE(run({u"--umwandeln"_s, package, u"--ersetzen"_s}).exitCode, status);
    }

    // A package that names a path out of its folder, holds a link, is a
    // bomb or is broken is refused whole within a second or two: status
    // 2, a German reason, and nothing written, there or anywhere.
    void hostilePackagesAreRefused_data()
    {
        // The said column is a piece of the reason, so a package refused for another cause than
        // the row intends fails the test.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("a path out of the folder") << u"outside"_s << u"aus dem Ordner hinausführt"_s;
        QTest::newRow("an absolute path") << u"absolute"_s << u"absoluten Pfad"_s;
        QTest::newRow("a drive letter") << u"drive"_s << u"Laufwerksbuchstaben"_s;
        QTest::newRow("backslashes") << u"backslash"_s << u"umgekehrten Schrägstrich"_s;
        QTest::newRow("a link") << u"link"_s << u"Verknüpfung"_s;
        QTest::newRow("a bomb") << u"bomb"_s << u"so dicht gepackt wie eine Zip-Bombe"_s;
        // Unlike the bomb, which gives itself away by how densely it is packed, this entry yields
        // more bytes than its header states, which shows only while unpacking.
        QTest::newRow("a bomb whose header lies") << u"lying"_s << u"größer, als sein Kopf sagt"_s;
        QTest::newRow("too many entries") << u"many"_s << u"mehr als 5000"_s;
        QTest::newRow("cut short") << u"broken"_s << u"lässt sich nicht lesen"_s;
        QTest::newRow("no zip") << u"nozip"_s << u"kein Zip-Archiv"_s;
        QTest::newRow("no content") << u"nocontent"_s << u"content/content.json fehlt"_s;
    }
    void hostilePackagesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QTemporaryDir dir;
        // The package lies one folder down, so an entry that climbs out of klasse lands in dir,
        // where filesUnder still finds it.
        QVERIFY(QDir(dir.path()).mkdir(u"klasse"_s));
        const QString package = dir.filePath(u"klasse/paket.h5p"_s);
        QVERIFY(makePackage(kind, package));
        const ToolOutput converted = run({u"--umwandeln"_s, package});
        QCOMPARE(converted.exitCode, 2);
        QVERIFY2(converted.output.contains(said), qPrintable(converted.output));
        QCOMPARE(filesUnder(dir.path()), QStringList {u"klasse/paket.h5p"_s});
        // An absolute path would end up outside the temporary folder, so this name is looked for
        // on its own.
        QVERIFY(!QFileInfo::exists(u"/tmp/boese.txt"_s));
    }

    // The content reader alone: version numbers as strings or numbers, a
    // gap's tip and alternatives, JSON that is broken or names nothing.
    void h5pContentIsRead_data()
    {
        // The first two columns are the contents of h5p.json and content/content.json; made is a
        // text the set must contain, or empty where nothing may be taken.
        QTest::addColumn<QByteArray>("about");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("made");
        const QByteArray blanks = R"({"mainLibrary":"H5P.Blanks","title":"Lücken","preloadedDependencies":)"
                                  R"([{"machineName":"H5P.Blanks","majorVersion":"1","minorVersion":"14"}]})";
        QTest::newRow("version as strings")
            << blanks << QByteArray(R"({"questions":["<p>Der *Rhythmus:ein Tipp* ist gut.</p>"]})")
            << u"# Umgewandelt aus dem H5P-Paket (H5P.Blanks 1.14)"_s;
        // The bold tags fall away and &nbsp; becomes a space in the finished line.
        QTest::newRow("version as numbers")
            << QByteArray(R"({"mainLibrary":"H5P.Blanks","preloadedDependencies":)"
                          R"([{"machineName":"H5P.Blanks","majorVersion":1,"minorVersion":14}]})")
            << QByteArray(R"({"questions":["Der <b>*Rhythmus*</b> ist&nbsp;gut."]})")
            << u"Der *Rhythmus/Rythmus/Rhytmus/Rhithmus* ist gut."_s;
        // What follows the colon is a hint for the pupil and no part of the word, so the wrong
        // forms are made from "Rhythmus" alone.
        QTest::newRow("a tip after the colon")
            << blanks << QByteArray(R"({"questions":["Der *Rhythmus:ein Tipp* ist gut."]})")
            << u"Der *Rhythmus/Rythmus/Rhytmus/Rhithmus* ist gut."_s;
        // A slash inside the gap separates alternatives that are both right, unlike in a set,
        // where the forms after it are wrong.
        QTest::newRow("two right answers")
            << blanks << QByteArray(R"({"questions":["Die *Straße/Strasse* ist lang."]})") << QString();
        QTest::newRow("broken content") << blanks << QByteArray("{\"questions\":[") << QString();
        QTest::newRow("no main library") << QByteArray(R"({"title":"x"})") << QByteArray("{}") << QString();
        QTest::newRow("h5p.json an array") << QByteArray("[1]") << QByteArray("{}") << QString();
    }
    void h5pContentIsRead()
    {
        QFETCH(QByteArray, about);
        QFETCH(QByteArray, content);
        QFETCH(QString, made);
        // Takes the reason when the package as a whole cannot be read; a refused question is named
        // in leftOut instead. One of the two must be filled when nothing is taken.
        QString unreadable;
        const Convert::Made set = Convert::fromH5p(about, content, u"paket.h5p"_s, {}, {}, &unreadable);
        if (made.isEmpty()) {
            QCOMPARE(set.taken, 0);
            QVERIFY(set.text.isEmpty());
            QVERIFY(!unreadable.isEmpty() || !set.leftOut.isEmpty());
            return;
        }
        QVERIFY2(set.text.contains(made), qPrintable(set.text));
        QVERIFY(SetFormat::parse(set.text.toUtf8()).errors.empty());
    }

    // A program without the dictionary's module beside it still makes the
    // misspellings and says once that they were not looked up; without
    // the zip module it refuses a package.
    void withoutModulesItSaysSo()
    {
        QTemporaryDir dir;
        // Only the program file is copied into an empty folder, so the modules that lie beside the
        // original are not beside this one.
        const QString alone = dir.filePath(u"Melvaro2"_s);
        QVERIFY(QFile::copy(QStringLiteral(MELVARO_PROGRAM), alone));
        const QString list = dir.filePath(u"liste.csv"_s);
        // Both words need made forms, yet the hint about the missing dictionary may appear only
        // once.
        QVERIFY(put(list, "Straße\nFahrrad\n"));
        const ToolOutput converted = runWithoutDisplay(alone, {u"--umwandeln"_s, list});
        // A missing dictionary is no failure: everything is taken, so the status is 0. A package
        // cannot be opened without the zip module, so that ends with 2.
        QCOMPARE(converted.exitCode, 0);
        QCOMPARE(converted.output.count(u"Hinweis: Kein Wörterbuch: melvaro2-dictionary.so fehlt"_s), 1);
        QVERIFY(contents(dir.filePath(u"liste.txt"_s)).contains("*Straße/Strasse/Strase/straße*"));
        const QString package = dir.filePath(u"paket.h5p"_s);
        QVERIFY(makePackage(u"blanks"_s, package));
        const ToolOutput refused = runWithoutDisplay(alone, {u"--umwandeln"_s, package});
        QCOMPARE(refused.exitCode, 2);
        QVERIFY2(refused.output.contains(u"das H5P-Paket lässt sich nicht lesen: melvaro2-zip.so fehlt"_s),
            qPrintable(refused.output));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"paket.txt"_s)));
    }

#if !defined(Q_OS_WIN)
    // A link under the target's name is replaced itself: the file it
    // leads to, elsewhere, is never written.
    void linkTargetIsNotFollowed()
    {
        // The link's destination lies in a second folder. QFile::link makes a symbolic link on
        // Unix but a shortcut file on Windows, which is why the test is built only elsewhere.
        QTemporaryDir dir;
        QTemporaryDir elsewhere;
        const QString list = dir.filePath(u"liste.csv"_s);
        QVERIFY(put(list, "Rhythmus;Rytmus\n"));
        const QString outside = elsewhere.filePath(u"fremd.txt"_s);
        QVERIFY(put(outside, "fremd\n"));
        QVERIFY(QFile::link(outside, dir.filePath(u"liste.txt"_s)));
        // A link under the target's name counts as a name already taken, so it needs --ersetzen
        // like a file does.
        QCOMPARE(run({u"--umwandeln"_s, list}).exitCode, 2);
        QCOMPARE(run({u"--umwandeln"_s, list, u"--ersetzen"_s}).exitCode, 0);
        QCOMPARE(contents(outside), QByteArray("fremd\n"));
        // The name must now hold a file of its own with the new set, while the content of the
        // outside file is checked after both runs.
        QVERIFY(!QFileInfo(dir.filePath(u"liste.txt"_s)).isSymLink());
        QVERIFY(contents(dir.filePath(u"liste.txt"_s)).contains("*Rhythmus/Rytmus*"));
    }
#endif
};

// The class with Q_OBJECT is declared in this .cpp, so its generated .moc has to be included
// below; without it the program would not link.
MELVARO_GUILESS_TEST_MAIN(ConvertTest)
#include "tst_convert.moc"
