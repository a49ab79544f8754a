// SPDX-License-Identifier: GPL-3.0-or-later
// Teachers' own exercise sets: the parser's faults as a teacher reads them,
// the widths rule against the stage screens' own labels, the built-in set
// as a file against the program's tables, the example sets, the checker as
// a program without a display, and a seeded fuzz run of the parser.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "exercises/BuiltIn.h"
#include "exercises/PageGeometry.h"
#include "exercises/SetFormat.h"
#include "exercises/SetWidths.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>
#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray resource(const QString& name)
{
    QFile file(u":/uebungen/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList exampleFiles()
{
    QStringList names;
    for (QDirIterator it(u":/uebungen"_s); it.hasNext();)
        names << it.nextFileInfo().fileName();
    names.sort();
    return names;
}

QStringList texts(const std::vector<SetError>& errors)
{
    QStringList list;
    for (const SetError& error : errors)
        list << error.text();
    return list;
}

// A set with one Stage A sentence, for the faults to be added to.
const QByteArray Head = "Titel: Probe\nTeil A:\nEr glaubt *, dass/, das/dass* es regnet.\n";

QByteArray lines(int count, const QByteArray& line)
{
    QByteArray repeated;
    for (int i = 0; i < count; ++i)
        repeated += line;
    return repeated;
}

// The parts of a Stage A sentence as the screen shows it: the gap is the
// first run of two or more dots.
std::pair<QString, QString> aroundDots(const QString& sentence)
{
    const QRegularExpressionMatch gap = QRegularExpression(u"\\.{2,}"_s).match(sentence);
    if (!gap.hasMatch())
        return {sentence, {}};
    return {sentence.left(gap.capturedStart()), sentence.mid(gap.capturedEnd())};
}

}

class SetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("errors");
        const QString emptyFile = u"Die Datei ist leer: sie enthält nur Leerzeilen und Bemerkungen."_s;
        QTest::newRow("empty") << QByteArray() << QStringList {emptyFile};
        QTest::newRow("only remarks")
            << QByteArray("# eine Bemerkung\r\n\n   # noch eine\n   \n") << QStringList {emptyFile};
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01\0\0\0*/*",
            13) << QStringList {u"Die Datei ist keine Textdatei (sie enthält Nullbytes)."_s};
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFET\0i\0", 6)
            << QStringList {u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s};
        QTest::newRow("a 10 MB line")
            << QByteArray(10 * 1024 * 1024, '*')
            << QStringList {
                   u"Die Datei ist zu groß (mehr als 1 MB); eine Übung ist eine kleine Textdatei."_s};
        QTest::newRow("a long line") << Head + QByteArray(1001, 'x')
                + "\n" << QStringList {u"Zeile 4: die Zeile ist zu lang (1001 Zeichen, höchstens 1000)"_s};
        QTest::newRow("* unclosed")
            << Head + "Er glaubt *, dass/, das es regnet.\n"
            << QStringList {
                   u"Zeile 4: die Lücke ist nicht geschlossen, es fehlt ein * (ein * des Textes wird ** geschrieben)"_s};
        QTest::newRow("* nested")
            << Head + "Er *glaubt *dass/das* es* regnet.\n"
            << QStringList {
                   u"Zeile 4: die Zeile hat 4 *, eine Aufgabe hat aber genau eine Lücke zwischen zwei * (ein * des Textes wird ** geschrieben)"_s};
        QTest::newRow("no gap")
            << Head + "Er glaubt, es regnet.\n"
            << QStringList {
                   u"Zeile 4: hier fehlt die Lücke: die Formen stehen zwischen zwei *, etwa *dass/das*"_s};
        QTest::newRow("a lone /")
            << Head + "Er glaubt */* es regnet.\nSie *sagt/* nichts.\n"
            << QStringList {
                   u"Zeile 4: in der Lücke steht ein / ohne Form davor oder danach (ein / einer Form wird // geschrieben)"_s,
                   u"Zeile 5: in der Lücke steht ein / ohne Form davor oder danach (ein / einer Form wird // geschrieben)"_s};
        QTest::newRow("empty gap") << Head + "Er glaubt * * es regnet.\n"
                                   << QStringList {u"Zeile 4: die Lücke ist leer"_s};
        QTest::newRow("BOM mid-file")
            << Head + "\xEF\xBB\xBFTeil B:\nIch *kann/kan* es.\n"
            << QStringList {
                   u"Zeile 4: die Zeile enthält ein unsichtbares Zeichen (eine Byte-Order-Markierung, U+FEFF), etwa aus einer angehängten Datei; bitte die Zeile neu schreiben"_s};
        QTest::newRow("a control character")
            << Head + "Er glaubt *dass/das\x01* es regnet.\n"
            << QStringList {u"Zeile 4: die Zeile enthält ein unsichtbares Steuerzeichen (U+0001)"_s};
        QTest::newRow("mixed line ends")
            << QByteArray("Titel: Probe\r\nTeil A:\nEr glaubt *dass/das es.\r\n")
            << QStringList {
                   u"Zeile 3: die Lücke ist nicht geschlossen, es fehlt ein * (ein * des Textes wird ** geschrieben)"_s};
        QTest::newRow("unknown section")
            << Head + "Teil E:\n"
            << QStringList {
                   u"Zeile 4: unbekannter Abschnitt »Teil E:«; es gibt »Probe:« und »Teil A:« bis »Teil D:«"_s};
        QTest::newRow("a section twice") << Head + "Teil A:\nSie *sagt/sagte* nichts.\n"
                                         << QStringList {u"Zeile 4: Teil A steht schon in Zeile 2"_s};
        QTest::newRow("a duplicate form")
            << Head + "Er glaubt *dass/das/dass* es regnet.\n"
            << QStringList {u"Zeile 4: die Form »dass« steht zweimal in der Lücke"_s};
        QTest::newRow("Teil B with three forms")
            << Head + "Teil B:\nIch kann *einigermaßen/einigermassen/einigermasen* gut Englisch.\n"
            << QStringList {u"Zeile 5: Teil B braucht genau zwei Formen, hier sind es drei"_s};
        QTest::newRow("Teil A with one form")
            << Head + "Er glaubt *dass* es regnet.\n"
            << QStringList {u"Zeile 4: Teil A braucht zwei bis vier Formen, hier ist es nur eine"_s};
        QTest::newRow("the practice question with six forms")
            << "Probe:\nWelche ist richtig? *a/b/c/d/e/f*\n" + Head
            << QStringList {u"Zeile 2: die Probe braucht zwei bis fünf Formen, hier sind es sechs"_s,
                   u"Zeile 3: »Titel:« gehört an den Anfang, vor den ersten Teil"_s};
        QTest::newRow("too many lines in Teil B")
            << Head + "Teil B:\n" + lines(16, "Ich *kann/kan* es.\n")
            << QStringList {u"Zeile 19: Teil B hat höchstens 14 Aufgaben, hier beginnt die 15."_s};
        QTest::newRow("41 lines in Teil C")
            << Head + "Teil C:\n" + lines(41, "*Rhythmus/Rytmus*\n")
            << QStringList {u"Zeile 45: Teil C hat höchstens 40 Aufgaben, hier beginnt die 41."_s};
        QTest::newRow("text beside a Teil C gap")
            << Head + "Teil C:\nWort: *Rhythmus/Rytmus*\n"
            << QStringList {
                   u"Zeile 5: in Teil C steht die Lücke allein in der Zeile, ohne Text davor oder danach"_s};
        QTest::newRow("a section without items") << Head + "Teil D:\n# noch leer\n"
                                                 << QStringList {u"Zeile 4: Teil D hat keine Aufgaben"_s};
        QTest::newRow("no stage")
            << QByteArray("Titel: Probe\nProbe:\nWelche ist richtig? *Rhythmus/Rytmus*\n")
            << QStringList {
                   u"Die Übung hat keinen Teil: es braucht mindestens einen von »Teil A:« bis »Teil D:«."_s};
        QTest::newRow("no title") << Head.mid(Head.indexOf('\n')
            + 1) << QStringList {u"Es fehlt der Titel: die Übung beginnt mit einer Zeile »Titel: …«."_s};
        QTest::newRow("an item before any section")
            << QByteArray("Titel: Probe\nEr glaubt *dass/das* es regnet.\nTeil C:\n*Rhythmus/Rytmus*\n")
            << QStringList {
                   u"Zeile 2: diese Zeile gehört zu keinem Teil: Aufgaben stehen unter »Probe:« oder »Teil A:« bis »Teil D:«, Bemerkungen beginnen mit #"_s};
        QTest::newRow("pass mark above the items")
            << Head + "Punkte zum Weiterkommen: 2\n"
            << QStringList {
                   u"Zeile 4: Teil A hat nur eine Aufgabe, so viele Punkte kann niemand erreichen"_s};
        QTest::newRow("pass mark not a number")
            << Head + "Punkte zum Weiterkommen: alle\n"
            << QStringList {
                   u"Zeile 4: nach »Punkte zum Weiterkommen:« muss eine ganze Zahl von 1 bis 40 stehen"_s};
        QTest::newRow("grade divisor zero")
            << "Notenteiler: 0\n" + Head
            << QStringList {u"Zeile 1: nach »Notenteiler:« muss eine ganze Zahl von 1 bis 999 stehen"_s};
        QTest::newRow("extra word outside Teil D") << Head
                + "Zusatzwort: KONZERTT\n" << QStringList {u"Zeile 4: »Zusatzwort:« gibt es nur in Teil D"_s};
        QTest::newRow("a word twice in Teil D's list")
            << Head + "Teil D:\nLehre vom Haushalt der Natur: *Ökologie/ÖKOLOGI*\nZusatzwort: ÖKOLOGI\n"
            << QStringList {
                   u"Zeile 6: das Wort »ÖKOLOGI« steht schon in Zeile 5; die Liste zeigt jedes Wort einmal"_s};
        QTest::newRow("a form right after itself")
            << Head + "Teil B:\nIch *kann/kann* es.\n"
            << QStringList {u"Zeile 5: die Form »kann« steht zweimal in der Lücke"_s};
        // A heading gone wrong is said with its fix, and what follows it is
        // read as the part it means (three forms are too many for Teil B).
        QTest::newRow("a misspelled heading in a Teil")
            << Head + "Tiel B:\nIch kann *einigermaßen/einigermassen/x* gut.\n"
            << QStringList {u"Zeile 4: »Tiel B:« ist falsch geschrieben; gemeint ist wohl »Teil B:«"_s,
                   u"Zeile 5: Teil B braucht genau zwei Formen, hier sind es drei"_s};
        QTest::newRow("a heading without its colon")
            << QByteArray("Titel: Probe\nTeil A\nEr glaubt *dass/das* es regnet.\n")
            << QStringList {u"Zeile 2: nach »Teil A« fehlt der Doppelpunkt: »Teil A:«"_s};
        QTest::newRow("misspelled and without its colon")
            << Head + "teil  b.\nIch *kann/kan* es.\nTiel C\n*Rhythmus/Rytmus*\n"
            << QStringList {u"Zeile 4: nach »teil b« fehlt der Doppelpunkt: »Teil B:«"_s,
                   u"Zeile 6: »Tiel C« ist falsch geschrieben und ohne Doppelpunkt; gemeint ist wohl »Teil C:«"_s};
        QTest::newRow("misspelled keys")
            << "Titl: Probe\n" + Head.mid(Head.indexOf('\n') + 1) + "Punkte zum Weiterkomen: 1\n"
            << QStringList {u"Zeile 1: »Titl:« ist falsch geschrieben; gemeint ist wohl »Titel:«"_s,
                   u"Zeile 4: »Punkte zum Weiterkomen:« ist falsch geschrieben; gemeint ist wohl »Punkte zum "
                   u"Weiterkommen:«"_s};
        QTest::newRow("a key without its colon")
            << "Notenteiler 3\n" + Head + "Punkte zum Weiterkommen 2\n"
            << QStringList {u"Zeile 1: nach »Notenteiler« fehlt der Doppelpunkt: »Notenteiler: 3«"_s,
                   u"Zeile 5: nach »Punkte zum Weiterkommen« fehlt der Doppelpunkt: »Punkte zum Weiterkommen: 2«"_s,
                   u"Zeile 5: Teil A hat nur eine Aufgabe, so viele Punkte kann niemand erreichen"_s};
        // Nothing is guessed where a line is near no key ("Teil E:" is as
        // near to every Teil, above).
        QTest::newRow("sentences that lack their gap stay sentences")
            << Head + "Titel und Text.\nTeil: Einleitung\n"
            << QStringList {
                   u"Zeile 4: hier fehlt die Lücke: die Formen stehen zwischen zwei *, etwa *dass/das*"_s,
                   u"Zeile 5: hier fehlt die Lücke: die Formen stehen zwischen zwei *, etwa *dass/das*"_s};
        // Lines of UTF-8 and of Windows-1252 in one file: said where the
        // second kind begins, naming the first.
        const QString saveAsUtf8
            = u"bitte die Umlaute, die der Editor falsch zeigt, neu schreiben und die Datei als UTF-8 speichern"_s;
        QTest::newRow("UTF-8, then Windows-1252")
            << QByteArray("Titel: Gr\xC3\xB6\xC3\x9F"
                          "e\nTeil C:\n*\xC4ra/Era*\n")
            << QStringList {
                   u"Zeile 3: die Zeile ist als ANSI (Windows-1252) gespeichert, Zeile 1 aber als UTF-8; "_s
                   + saveAsUtf8};
        QTest::newRow("Windows-1252, then UTF-8")
            << QByteArray("Titel: Gr\xF6\xDF"
                          "e\nTeil C:\n*\xE2\x80\x9E"
                          "Ära\xE2\x80\x9C/Era*\n")
            << QStringList {
                   u"Zeile 3: die Zeile ist als UTF-8 gespeichert, Zeile 1 aber als ANSI (Windows-1252); "_s
                   + saveAsUtf8};
        QTest::newRow("both in one line")
            << QByteArray("Titel: Gr\xC3\xB6\xDF"
                          "e\nTeil C:\n*Ära/Era*\n")
            << QStringList {
                   u"Zeile 1: in der Zeile stehen UTF-8 und ANSI (Windows-1252) gemischt; "_s + saveAsUtf8};
        QTest::newRow("a UTF-8 mark, then Windows-1252")
            << QByteArray("\xEF\xBB\xBFTitel: Probe\nTeil C:\n*\xC4ra/Era*\n")
            << QStringList {u"Zeile 3: die Zeile ist als ANSI (Windows-1252) gespeichert, die Datei aber als "
                            u"UTF-8 (sie beginnt mit dessen Markierung); "_s
                   + saveAsUtf8};
        // The same saved as UTF-8 by an editor that read it as ANSI.
        QTest::newRow("UTF-8 converted twice")
            << QByteArray("Titel: Gr\xC3\x83\xC2\xB6\xC3\x83\xC5\xB8"
                          "e\nTeil C:\n*Ära/Era*\n")
            << QStringList {
                   u"Zeile 1: »GrÃ¶ÃŸe« ist wohl »Größe«, einmal zu oft umgewandelt; bitte die Umlaute neu schreiben"_s};
        // A * or / of the text is written twice; three in a row could be
        // read either way.
        QTest::newRow("three * in a row")
            << Head + "Er glaubt *dass/das*** es regnet.\n"
            << QStringList {
                   u"Zeile 4: hier stehen 3 * hintereinander: ein * im Text wird ** geschrieben, mit "
                   u"einem Leerzeichen zwischen ihm und dem * der Lücke"_s};
        QTest::newRow("three / in a gap")
            << Head + "Teil C:\n*km///h/km/h*\n"
            << QStringList {
                   u"Zeile 5: in der Lücke stehen 3 / hintereinander: ein / in einer Form wird // "
                   u"geschrieben, mit einem Leerzeichen zwischen ihm und dem / zwischen den Formen"_s};
        QTest::newRow("a single * in an extra word")
            << Head + "Teil D:\nLehre vom Haushalt der Natur: *Ökologie/ÖKOLOGI*\nZusatzwort: KON*ZERT\n"
            << QStringList {
                   u"Zeile 6: ein Zusatzwort ist ein einzelnes Wort, ohne * und / (ein * wird **, ein / "
                   u"wird // geschrieben)"_s};
    }

    // Every fault at once, in the order of the lines, each said exactly.
    void badFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, errors);
        const SetFormat::Read read = SetFormat::parse(file);
        QCOMPARE(texts(read.errors), errors);
    }

    // Sets without a fault, as the checker sums them up: every question
    // read, as its page shows it, with the right form named.
    void goodFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("summary"); // "ID" for the set's id
        QTest::newRow("the README's example")
            << QByteArray("# A line that starts with # is a remark.\nTitel: Fremdwörter, Klasse "
                          "6b\nNotenteiler: 44\n\n"
                          "Probe:\nWelche Schreibweise ist richtig? *Rhythmus/Rytmus/Rhytmus*\n\nTeil A:\n"
                          "*Dass/Das/dass/das* jeder Schultag so langweilig verläuft, ist schrecklich.\n"
                          "Er glaubt *, dass/, das/dass* es regnet.\nPunkte zum Weiterkommen: 1\n\nTeil B:\n"
                          "Ich kann *einigermaßen/einigermassen* gut Englisch.\n\nTeil C:\n"
                          "*Ökologie/Öckologie/Ökollogie/Ögologie*\n\nTeil D:\n"
                          "Lehre vom Haushalt der Natur: *Ökologie/ÖKOLLOGIE*\nZusatzwort: KONZERTT\n")
            << u"Titel: Fremdwörter, Klasse 6b\nKennung: ID\nProbe: eine Frage\n"
               "  Zeile 6: Welche Schreibweise ist richtig? – richtig »Rhythmus«, falsch »Rytmus«, "
               "»Rhytmus«\n"
               "Teil A: 2 Fragen, weiter ab einer richtigen\n"
               "  Zeile 9: .... jeder Schultag so langweilig verläuft, ist schrecklich. – richtig »Dass«, "
               "falsch "
               "»Das«, »dass«, »das«\n"
               "  Zeile 10: Er glaubt .... es regnet. – richtig », dass«, falsch », das«, »dass«\n"
               "Teil B: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 14: Ich kann ___ gut Englisch. – richtig »einigermaßen«, falsch »einigermassen«\n"
               "Teil C: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 17: richtig »Ökologie«, falsch »Öckologie«, »Ökollogie«, »Ögologie«\n"
               "Teil D: eine Frage, weiter ab einer richtigen, dazu ein Zusatzwort in der Liste\n"
               "  Zeile 20: Lehre vom Haushalt der Natur: ___ – getippt wird »Ökologie«, in der Liste steht "
               "»ÖKOLLOGIE«\n"
               "  Zeile 21: Zusatzwort »KONZERTT« in der Liste\n"
               "Notenteiler: 44"_s;
        // A TAB is white space, as an editor shows it.
        QTest::newRow("TABs")
            << QByteArray("Titel:\tProbe\nTeil A:\n\tEr\tglaubt\t*dass\t/das*\tes regnet.\t\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Er glaubt .... es regnet. – richtig »dass«, falsch »das«\n"
               "Teil B: keiner\nTeil C: keiner\nTeil D: keiner\nNotenteiler: 1"_s;
        // The summary shows Stage A's line as its page does: the dots a
        // space apart from a full stop that touches the gap.
        QTest::newRow("a full stop at the gap")
            << QByteArray("Titel: Probe\nTeil A:\nWir hatten viel *Spaß/Spass*.\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Wir hatten viel .... . – richtig »Spaß«, falsch »Spass«\n"
               "Teil B: keiner\nTeil C: keiner\nTeil D: keiner\nNotenteiler: 1"_s;
        QTest::newRow("a pass mark of all")
            << QByteArray(
                   "Titel: Probe\nTeil C:\n*Rhythmus/Rytmus*\n*Ära/Ähra*\nPunkte zum Weiterkommen: 2\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: keiner\nTeil B: keiner\n"
               "Teil C: 2 Fragen, weiter ab 2 richtigen\n"
               "  Zeile 3: richtig »Rhythmus«, falsch »Rytmus«\n  Zeile 4: richtig »Ära«, falsch »Ähra«\n"
               "Teil D: keiner\nNotenteiler: 2"_s;
        // Written twice, * and / are text; a single / outside the gap is
        // text as well.
        QTest::newRow("a * and a / in the text")
            << QByteArray("Titel: Stern**chen und/oder Schräg//strich\nTeil A:\n"
                          "Das ** heißt *mal/Mal*, 6 // 3 oder 6/3 heißt geteilt.\n"
                          "Teil C:\n* km//h / Km//h / kmh*\n")
            << u"Titel: Stern*chen und/oder Schräg/strich\nKennung: ID\nProbe: keine\n"
               "Teil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Das * heißt ...., 6 / 3 oder 6/3 heißt geteilt. – richtig »mal«, falsch »Mal«\n"
               "Teil B: keiner\nTeil C: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 5: richtig »km/h«, falsch »Km/h«, »kmh«\n"
               "Teil D: keiner\nNotenteiler: 2"_s;
    }
    void goodFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, summary);
        const SetFormat::Read read = SetFormat::parse(file);
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        QCOMPARE(setSummary(read.set), summary.replace(u"Kennung: ID"_s, u"Kennung: "_s + read.set.id));
    }

    // Each fault names its line as read: without its line end, cut where
    // it is long, control characters made visible.
    void faultsShowTheirLine()
    {
        const SetFormat::Read read = SetFormat::parse(
            Head + "Er glaubt *dass/das es.\r\nEr\x02 *a/b*\n" + QByteArray(2000, 'x') + "\n");
        QCOMPARE(read.errors.size(), 3u);
        QCOMPARE(read.errors[0].lineText, u"Er glaubt *dass/das es."_s);
        QCOMPARE(read.errors[1].lineText, u"Er\uFFFD *a/b*"_s);
        QCOMPARE(read.errors[2].lineText, QString(120, u'x') + u" …"_s);
    }

    // A file an old editor saved in Windows-1252 reads as one saved in
    // UTF-8, with or without a BOM, with LF or CRLF; the set's id follows
    // its content only.
    void encodingsAndLineEnds()
    {
        // "ß«" is DF AB, valid UTF-8 too, but no letter of a German text.
        const QByteArray windows = "Titel: Gr\xF6\xDF"
                                   "e \x84gut\x93 \xBB"
                                   "Fu\xDF\xAB\r\nTeil C:\r\n*\xC4ra/\xC4hra/Era*\r\n";
        const QByteArray utf8
            = "\xEF\xBB\xBF# eine Bemerkung\nTitel: Größe „gut“ »Fuß«\n\nTeil C:\n  *Ära/Ähra/Era*  \n";
        const SetFormat::Read fromWindows = SetFormat::parse(windows);
        const SetFormat::Read fromUtf8 = SetFormat::parse(utf8);
        QVERIFY2(fromWindows.errors.empty(), qPrintable(texts(fromWindows.errors).join(u'\n')));
        QVERIFY2(fromUtf8.errors.empty(), qPrintable(texts(fromUtf8.errors).join(u'\n')));
        QCOMPARE(fromWindows.set.title, u"Größe „gut“ »Fuß«"_s);
        QCOMPARE(fromWindows.set.stage(Stage::C)->items.front().forms,
            (QStringList {u"Ära"_s, u"Ähra"_s, u"Era"_s}));
        QCOMPARE(fromUtf8.set.stage(Stage::C)->items.front().forms,
            fromWindows.set.stage(Stage::C)->items.front().forms);
        QCOMPARE(fromUtf8.set.id.size(), 16);
        QCOMPARE(fromUtf8.set.id, fromWindows.set.id);
        QVERIFY(SetFormat::parse(windows + "*Rhythmus/Rytmus*\n").set.id != fromWindows.set.id);
        // A file that mixes the two shows each line as written.
        const SetFormat::Read mixed = SetFormat::parse("Titel: Gr\xC3\xB6\xC3\x9F"
                                                       "e\nTeil C:\n*\xC4ra/Era*\n");
        QCOMPARE(mixed.lines, (QStringList {u"Titel: Größe"_s, u"Teil C:"_s, u"*Ära/Era*"_s}));
        QCOMPARE(mixed.errors.size(), 1u);
    }

    // Outer spaces of a form are dropped, inner ones kept; the text around
    // the gap stays as written; unset pass marks are all but one, at least
    // one, and the grade divisor the number of graded questions.
    void itemsAndDefaults()
    {
        const SetFormat::Read read
            = SetFormat::parse("Titel:  Fremdwörter, Klasse 6b \n"
                               "Probe:\nWelche Schreibweise ist richtig?   *Rhythmus/Rytmus/Rhytmus*\n"
                               "Teil A:\n"
                               "Er glaubt * , dass /, das/dass* es regnet.\n"
                               "*Dass/Das* er kommt, ist klar.\n"
                               "Teil C:\n*Ökologie/Öckologie*\n"
                               "Teil D:\n"
                               "Lehre vom Haushalt der Natur: *Ökologie/ÖKOLLOGIE*\n"
                               "Zusatzwort: KONZERTT\n");
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        const ExerciseSet& set = read.set;
        QCOMPARE(set.title, u"Fremdwörter, Klasse 6b"_s);
        QCOMPARE(set.practice->before, u"Welche Schreibweise ist richtig?"_s);
        QCOMPARE(set.practice->right(), u"Rhythmus"_s);
        const SetItem& sentence = set.stage(Stage::A)->items.front();
        QCOMPARE(sentence.line, 5);
        QCOMPARE(sentence.before, u"Er glaubt "_s);
        QCOMPARE(sentence.forms, (QStringList {u", dass"_s, u", das"_s, u"dass"_s}));
        QCOMPARE(sentence.after, u" es regnet."_s);
        QCOMPARE(set.stage(Stage::A)->passMark, 1);
        QCOMPARE(set.stage(Stage::C)->passMark, 1);
        QVERIFY(!set.stage(Stage::B));
        QCOMPARE(set.stage(Stage::D)->items.front().before, u"Lehre vom Haushalt der Natur: "_s);
        QCOMPARE(set.stage(Stage::D)->extraWords.front().word, u"KONZERTT"_s);
        QCOMPARE(set.gradeDivisor, 4);

        const SetFormat::Read five
            = SetFormat::parse("Titel: T\nteil  b :\n" + lines(5, "Ich *kann/kan* es.\n"));
        QVERIFY(five.errors.empty());
        QCOMPARE(five.set.stage(Stage::B)->passMark, 4);
    }

    // The teacher's table and overview name a question by its sentence with
    // the right form in brackets, spaced as the page shows it: a set's text
    // around the gap as written, the built-in Stage B's with one space
    // between its texts and none before a mark.
    void questionTextsAreSpacedAsTheSentence_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("a comma after the gap")
            << QByteArray("Am Himmel ziehen *Wolken/Wolkken*, bald regnet es.")
            << u"Am Himmel ziehen [Wolken], bald regnet es."_s;
        QTest::newRow("a mark after the gap")
            << QByteArray("Du bist ein *Optimist/Optimisst*!") << u"Du bist ein [Optimist]!"_s;
        QTest::newRow("the gap first")
            << QByteArray("*Dass/Das* er kommt, ist klar.") << u"[Dass] er kommt, ist klar."_s;
        QTest::newRow("the gap last")
            << QByteArray("Wir fahren *mit dem Rad/mitdemrad*") << u"Wir fahren [mit dem Rad]"_s;
    }

    void questionTextsAreSpacedAsTheSentence()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        for (const QByteArray stage : {"A", "B"}) {
            const SetFormat::Read read = SetFormat::parse("Titel: T\nTeil " + stage + ":\n" + line + "\n");
            QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
            const PlayedExercise played = playedExercise(read.set);
            QCOMPARE(played.questions[std::size_t(stage == "A" ? Stage::A : Stage::B)], QStringList {text});
        }
        static const QRegularExpression spaceBeforeAMark(u"\\] [,.;:!?]"_s);
        for (int gap = 1; gap <= ruleOf(Stage::B).questions; ++gap) {
            const QString builtIn = BuiltIn::questionText(Stage::B, gap);
            QVERIFY2(!builtIn.contains(spaceBeforeAMark), qPrintable(builtIn));
            QVERIFY2(builtIn.contains(u"[%1]"_s.arg(
                         QString::fromUtf16(reference::StageBGaps[std::size_t(gap - 1)].rightWord))),
                qPrintable(builtIn));
        }
        QCOMPARE(BuiltIn::questionText(Stage::B, 7), u"Du Frohnatur mit deinem [Optimismus]!"_s);
        QCOMPARE(BuiltIn::questionText(Stage::B, 12),
            u"Zudem haben wir [festgestellt], dass es anders nicht geht."_s);
        QCOMPARE(BuiltIn::questionText(Stage::B, 1), u"Ich kann [einigermaßen] gut Englisch."_s);
    }

    // The rule measures a text as the stage screen draws it: Stage A's
    // sentence as wide as Label1 draws it at 1024 x 768, with four dots for
    // the gap, against the room from its left to the page's margin.
    void widthsAtTheDesignSize()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(
            *findScreen<StageA>(program)); // labels are measured when their screen is on top
        const int room = Page::Width - findScreen<StageA>(program)->Label1->x() - Page::RightMargin;
        const auto drawn = [&](const QString& sentence) {
            findScreen<StageA>(program)->Label1->setCaption(sentence);
            return findScreen<StageA>(program)->Label1->width();
        };
        // The longest sentence that fits, then one letter more.
        QString words = u"Er glaubt "_s;
        while (drawn(words + u" ...."_s) <= room)
            words += u'm';
        words.chop(1);
        const auto check = [](const QString& text) {
            return SetWidths::check(
                SetFormat::parse(u"Titel: T\nTeil A:\n%1 *dass/das*\n"_s.arg(text).toUtf8()).set);
        };
        const auto overBy = [&](const QString& text) {
            return int(std::ceil(100.0 * (drawn(text + u" ...."_s) - room) / room));
        };
        QVERIFY(check(words).empty());
        const QString oneMore = words + u'm';
        QVERIFY(overBy(oneMore) >= 1 && overBy(oneMore) <= 2); // a letter is some 18 of 907 pixels
        QCOMPARE(texts(check(oneMore)),
            QStringList {
                u"Zeile 3: der Satz passt nicht auf die Seite (zu breit um %1 %)"_s.arg(overBy(oneMore))});
        // Far too wide, by what the label says.
        const QString wide = words + u" "_s + words;
        QVERIFY(overBy(wide) > 50);
        QCOMPARE(texts(check(wide)),
            QStringList {
                u"Zeile 3: der Satz passt nicht auf die Seite (zu breit um %1 %)"_s.arg(overBy(wide))});
    }

    // uebungen/standard.txt holds exactly what the program shows and
    // judges, so the two cannot drift apart.
    void builtInSetAsAFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"standard.txt"_s);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(resource(u"standard.txt"_s));
        }
        const SetFormat::Read read = checkSetFile(path);
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        const ExerciseSet& set = read.set;

        Program program;
        Pupil pupil(program);
        pupil.start();

        // The practice question: its options from the top, the right one first.
        const Practice& practice = *findScreen<Practice>(program);
        QCOMPARE(set.practice->before, practice.Label2->caption());
        std::vector<const TLabel*> options {
            practice.Label4, practice.Label5, practice.Label6, practice.Label3, practice.Label8};
        std::ranges::sort(options, {}, [](const TLabel* label) { return label->y(); });
        QCOMPARE(options.front(), practice.Label4); // the one that says "sehr gut"
        QStringList shown;
        for (const TLabel* option : options)
            shown << option->caption();
        QCOMPARE(set.practice->forms, shown);

        for (const Stage stage : AllStages) {
            QCOMPARE(std::int32_t(set.stage(stage)->items.size()), ruleOf(stage).questions);
            QCOMPARE(set.stage(stage)->passMark, ruleOf(stage).passMark);
        }
        QCOMPARE(set.gradeDivisor, GradeDivisor);

        // Stage A, question by question as the next-question routine shows them.
        StageA& a = *findScreen<StageA>(program);
        program.desk.ShowScreen(a);
        for (const SetItem& item : set.stage(Stage::A)->items) {
            const auto [before, after] = aroundDots(a.Label1->caption());
            QCOMPARE(item.before, before);
            QCOMPARE(item.after, after);
            QCOMPARE(item.forms,
                (QStringList {
                    a.Label3->caption(), a.Label4->caption(), a.Label5->caption(), a.Label6->caption()}));
            if (a.QuestionIndex < ruleOf(Stage::A).questions)
                program.desk.TriggerClick(*a.Button1);
        }

        // Stage B: the texts beside each gap, and its pair of tiles.
        StageB& b = *findScreen<StageB>(program);
        for (std::size_t i = 0; i < reference::StageBLines.size(); ++i) {
            const reference::StageBLine& line = reference::StageBLines[i];
            const reference::StageBGap& gap = reference::StageBGaps[i];
            QCOMPARE(line.gap, gap.gap);
            const SetItem& item = set.stage(Stage::B)->items[i];
            QCOMPARE(item.before, (b.*line.before.label)->caption());
            QCOMPARE(item.after, (b.*line.after.label)->caption());
            QCOMPARE(item.forms, (QStringList {(b.*gap.right)->text(), (b.*gap.wrong)->text()}));
        }

        // Stage C word by word. The format drops a form's outer spaces, so
        // the one word the page shows with a leading space is read without it.
        StageC& c = *findScreen<StageC>(program);
        program.desk.ShowScreen(c);
        for (const SetItem& item : set.stage(Stage::C)->items) {
            QStringList tiles {
                c.Label2->caption(), c.Label3->caption(), c.Label4->caption(), c.Label5->caption()};
            if (tiles.front() == u" Akkord"_s)
                tiles.front() = u"Akkord"_s;
            QCOMPARE(item.forms, tiles);
            if (c.QuestionIndex < ruleOf(Stage::C).questions)
                program.desk.TriggerClick(*c.Button1);
        }

        // Stage D: each field's prompt and the word it wants; the list at
        // the top shows the misspelled forms and the extra words.
        const StageD& d = *findScreen<StageD>(program);
        struct Prompt {
            TLabel* StageD::*before;
            TLabel* StageD::*after;
        };
        const std::array<Prompt, 14> prompts {
            {{&StageD::Label18, &StageD::Label19}, {&StageD::Label20, nullptr}, {&StageD::Label21, nullptr},
                {&StageD::Label22, nullptr}, {&StageD::Label24, nullptr}, {&StageD::Label27, nullptr},
                {&StageD::Label28, nullptr}, {&StageD::Label26, nullptr}, {&StageD::Label25, nullptr},
                {&StageD::Label23, nullptr}, {&StageD::Label32, nullptr}, {&StageD::Label31, nullptr},
                {&StageD::Label30, nullptr}, {&StageD::Label29, nullptr}}};
        std::multiset<QString> listed;
        for (std::size_t i = 0; i < prompts.size(); ++i) {
            const SetItem& item = set.stage(Stage::D)->items[i];
            QCOMPARE(item.right(), BuiltIn::questionText(Stage::D, std::int32_t(i + 1)));
            QCOMPARE(item.right(), QString::fromUtf16(reference::StageDFields[i].compared));
            QCOMPARE(item.before, (d.*prompts[i].before)->caption());
            QCOMPARE(item.after, prompts[i].after ? (d.*prompts[i].after)->caption() : QString());
            listed.insert(item.forms[1]);
        }
        for (const ExtraWord& extra : set.stage(Stage::D)->extraWords)
            listed.insert(extra.word);
        std::multiset<QString> shownList;
        for (const TLabel* word : {d.Label15, d.Label17, d.Label12, d.Label14, d.Label4, d.Label6, d.Label8,
                 d.Label10, d.Label16, d.Label13, d.Label3, d.Label5, d.Label7, d.Label11, d.Label9})
            shownList.insert(word->caption());
        QCOMPARE(listed, shownList);
    }

    // The built-in exercise is a set like any other: uebungen/standard.txt
    // reads as the very value the screens are built from. What the file
    // cannot say is left aside: where its lines stand, its id (the built-in
    // exercise has none), and the blank before " Akkord", which a form's
    // outer spaces cannot carry.
    void standardFileIsTheBuiltInExercise()
    {
        const auto bare = [](ExerciseSet set) {
            set.id.clear();
            const auto clean = [](SetItem& item) {
                item.line = 0;
                for (QString& form : item.forms)
                    form = form.trimmed();
            };
            if (set.practice)
                clean(*set.practice);
            for (std::optional<SetStage>& stage : set.stages) {
                if (!stage)
                    continue;
                stage->line = 0;
                for (SetItem& item : stage->items)
                    clean(item);
                for (ExtraWord& extra : stage->extraWords)
                    extra.line = 0;
            }
            return set;
        };
        const SetFormat::Read read = SetFormat::parse(resource(u"standard.txt"_s));
        QVERIFY(read.errors.empty());
        const ExerciseSet file = bare(read.set);
        const ExerciseSet builtIn = bare(BuiltIn::exercise());
        QCOMPARE(file.title, builtIn.title);
        QCOMPARE(file.gradeDivisor, builtIn.gradeDivisor);
        QVERIFY(file.practice && builtIn.practice);
        QCOMPARE(file.practice->before, builtIn.practice->before);
        QCOMPARE(file.practice->forms, builtIn.practice->forms);
        QCOMPARE(file.practice->after, builtIn.practice->after);
        for (const Stage stage : AllStages) {
            QVERIFY(file.stage(stage) && builtIn.stage(stage));
            const SetStage& read = *file.stage(stage);
            const SetStage& built = *builtIn.stage(stage);
            QCOMPARE(read.passMark, built.passMark);
            QCOMPARE(read.items.size(), built.items.size());
            for (std::size_t i = 0; i < read.items.size(); ++i) {
                QCOMPARE(read.items[i].before, built.items[i].before);
                QCOMPARE(read.items[i].forms, built.items[i].forms);
                QCOMPARE(read.items[i].after, built.items[i].after);
            }
            QCOMPARE(read.extraWords.size(), built.extraWords.size());
            for (std::size_t i = 0; i < read.extraWords.size(); ++i)
                QCOMPARE(read.extraWords[i].word, built.extraWords[i].word);
        }
        // Only the one blank was left aside.
        QCOMPARE(BuiltIn::exercise().stage(Stage::C)->items[11].right(), u" Akkord"_s);
    }

    // Every set shipped under uebungen/ passes the checker, widths included.
    void exampleSetsPass_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : exampleFiles())
            QTest::newRow(qPrintable(name)) << name;
        QVERIFY(exampleFiles().size() >= 3);
    }
    void exampleSetsPass()
    {
        QFETCH(QString, name);
        const SetFormat::Read read = SetFormat::parse(resource(name));
        std::vector<SetError> errors = read.errors;
        std::ranges::copy(SetWidths::check(read.set), std::back_inserter(errors));
        QVERIFY2(errors.empty(), qPrintable(texts(errors).join(u'\n')));
        QVERIFY(!read.set.title.isEmpty());
    }

    // Mutated example files, parsed and measured: nothing may crash, hang
    // or leak (the sanitizers watch), and a set read without faults keeps
    // every rule of the format.
    void fuzzTheParser()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MELVARO_FUZZ_SEED")
            ? quint32(qEnvironmentVariableIntValue("MELVARO_FUZZ_SEED"))
            : QRandomGenerator::global()->generate();
        const int runs = qEnvironmentVariableIsSet("MELVARO_FUZZ_RUNS")
            ? qEnvironmentVariableIntValue("MELVARO_FUZZ_RUNS")
            : 1500;
        qInfo("fuzz seed %u (replay: MELVARO_FUZZ_SEED=%u), %d runs", seed, seed, runs);
        QRandomGenerator random(seed);
        std::vector<QByteArray> files;
        for (const QString& name : exampleFiles())
            files.push_back(resource(name));
        const std::array<QByteArray, 16> pieces {"*", "/", ":", "#", "\r", "\n", "\r\n", "\xEF\xBB\xBF",
            "\xC3", "\xFF", "\x80", " ", "\nTeil B:\n", "\nPunkte zum Weiterkommen: 99\n",
            "\nZusatzwort: x\n", "\nTitel: \n"};
        int clean = 0; // mutants read without a fault, whose rules are checked
        for (int run = 0; run < runs; ++run) {
            QByteArray bytes = files[random.bounded(quint32(files.size()))];
            const int mutations = 1 + int(random.bounded(8u));
            for (int m = 0; m < mutations; ++m) {
                const auto at = qsizetype(random.bounded(quint32(bytes.size() + 1)));
                switch (random.bounded(5u)) {
                case 0:
                    if (at < bytes.size())
                        bytes[at] = char(random.bounded(256u));
                    break;
                case 1:
                    bytes.insert(at, pieces[random.bounded(quint32(pieces.size()))]);
                    break;
                case 2:
                    bytes.remove(at, qsizetype(random.bounded(40u)));
                    break;
                case 3: {
                    const QByteArray copied = bytes.mid(at, qsizetype(random.bounded(200u)));
                    bytes.insert(qsizetype(random.bounded(quint32(bytes.size() + 1))), copied);
                    break;
                }
                default:
                    bytes.truncate(at);
                    break;
                }
            }
            const SetFormat::Read read = SetFormat::parse(bytes);
            if (run % 10 == 0)
                SetWidths::check(read.set);
            for (const SetError& error : read.errors) {
                if (error.line < 0 || error.line > read.lines.size() || error.message.isEmpty())
                    QFAIL(qPrintable(u"seed %1, run %2: %3"_s.arg(seed).arg(run).arg(error.text())));
            }
            if (!read.errors.empty())
                continue;
            ++clean;
            const ExerciseSet& set = read.set;
            QVERIFY2(!set.title.isEmpty() && set.gradeDivisor >= 1,
                qPrintable(u"seed %1, run %2"_s.arg(seed).arg(run)));
            QVERIFY2(std::ranges::any_of(set.stages, [](const auto& stage) { return stage.has_value(); }),
                qPrintable(u"seed %1, run %2: no stage"_s.arg(seed).arg(run)));
            for (const Stage stage : AllStages) {
                const std::optional<SetStage>& part = set.stage(stage);
                if (!part)
                    continue;
                const auto count = qsizetype(part->items.size());
                QVERIFY2(count >= 1 && count <= SetLimits::mostItems(stage) && part->passMark >= 1
                        && part->passMark <= count,
                    qPrintable(u"seed %1, run %2: stage %3"_s.arg(seed).arg(run).arg(int(stage))));
                for (const SetItem& item : part->items) {
                    const qsizetype forms = item.forms.size();
                    const bool pair = stage == Stage::B || stage == Stage::D;
                    // A * or / in a form is one its line writes twice.
                    const QString& line = read.lines[item.line - 1];
                    QVERIFY2(forms >= 2 && forms <= (pair ? 2 : 4)
                            && std::ranges::none_of(item.forms,
                                [&](const QString& form) {
                                    return form.isEmpty() || form != form.trimmed()
                                        || (form.contains(u'/') && !line.contains(u"//"_s))
                                        || (form.contains(u'*') && !line.contains(u"**"_s));
                                }),
                        qPrintable(u"seed %1, run %2: line %3"_s.arg(seed).arg(run).arg(item.line)));
                }
            }
        }
        qInfo("%d of %d mutants read without a fault", clean, runs);
    }

    // The checker as a teacher runs it over ssh: no display at all.
    void checkerWithoutADisplay_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        // The beginning of what it prints; goodFiles() checks the rest.
        QTest::newRow("the built-in set")
            << resource(u"standard.txt"_s) << 0
            << u"DATEI: in Ordnung\nTitel: Melvaro 2\nKennung: %1\n"
               "Probe: eine Frage\n"
               "  Zeile 12: Welche Schreibweise ist richtig? – richtig »a) Interesse«, falsch »b )Interese«"_s
                   .arg(SetFormat::parse(resource(u"standard.txt"_s)).set.id);
        QTest::newRow("faults")
            << Head + "Teil B:\nIch kann *einigermaßen/einigermassen/x* gut.\nTeil E:\n"
            << 1
            << u"DATEI: 2 Fehler\n"
               "Zeile 5: Teil B braucht genau zwei Formen, hier sind es drei\n"
               "    Ich kann *einigermaßen/einigermassen/x* gut.\n"
               "Zeile 6: unbekannter Abschnitt »Teil E:«; es gibt »Probe:« und »Teil A:« bis »Teil D:«\n"
               "    Teil E:\n"_s;
        QTest::newRow("too wide")
            << "Titel: T\nTeil C:\n*" + QByteArray(40, 'W') + "/Rytmus*\n"
            << 1
            << u"DATEI: ein Fehler\nZeile 3: die Form »%1« passt nicht auf ihr Kärtchen (zu breit um "_s.arg(
                   QString(40, u'W'));
    }
    void checkerWithoutADisplay()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QString, output);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"übung.txt"_s);
        {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(file);
        }
        QProcess checker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        checker.setProcessEnvironment(environment);
        checker.start(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, path});
        QVERIFY(checker.waitForFinished(120000));
        QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
        const QString printed = QString::fromUtf8(checker.readAllStandardOutput());
        const QString errors = QString::fromUtf8(checker.readAllStandardError());
        QVERIFY2(printed.startsWith(output.replace(u"DATEI"_s, path)), qPrintable(printed + errors));
        QCOMPARE(checker.exitCode(), status);
#endif
    }

    // Why a set cannot be read, in the program's own German words, as the
    // checker says it to a teacher (not as root, who may read anything).
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name"); // in a folder of the test's own
        QTest::addColumn<QString>("reason"); // DIR for that folder
        QTest::newRow("missing") << u"fehlt.txt"_s << u"Die Datei gibt es nicht."_s;
        QTest::newRow("in a missing folder")
            << u"fehlt/5a.txt"_s << u"Den Ordner „DIR/fehlt“ gibt es nicht."_s;
        QTest::newRow("a folder") << u"ordner.txt"_s << u"Das ist ein Ordner, keine Datei."_s;
        QTest::newRow("a pipe")
            << u"pipe.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a broken link")
            << u"verknüpfung.txt"_s
            << u"Die Datei ist eine Verknüpfung auf „DIR/weg.txt“, und die gibt es nicht."_s;
        QTest::newRow("no permission")
            << u"geheim.txt"_s << u"Die Datei darf nicht gelesen werden (keine Leserechte)."_s;
        QTest::newRow("in a closed folder")
            << u"zu/5a.txt"_s << u"Der Ordner „DIR/zu“ darf nicht geöffnet werden (keine Rechte dafür)."_s;
        // A link is followed, a teacher may link a set; what it leads to is
        // opened without waiting and never read when it is no file.
        QTest::newRow("a link to a pipe")
            << u"zur-pipe.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a link to a device that never ends")
            << u"null.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a link to a folder") << u"zum-ordner.txt"_s << u"Das ist ein Ordner, keine Datei."_s;
        QTest::newRow("one byte over the most")
            << u"gross.txt"_s
            << u"Die Datei ist zu groß (mehr als 1 MB); eine Übung ist eine kleine Textdatei."_s;
        QTest::newRow("a link to a set") << u"verlinkt.txt"_s << QString();
    }
    void unreadableFiles()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString dir = folder.path();
        QVERIFY(QDir(dir).mkdir(u"ordner.txt"_s) && QDir(dir).mkdir(u"zu"_s));
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(u"pipe.txt"_s)).constData(), 0644) == 0);
        QVERIFY(QFile::link(folder.filePath(u"weg.txt"_s), folder.filePath(u"verknüpfung.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"pipe.txt"_s), folder.filePath(u"zur-pipe.txt"_s)));
        QVERIFY(QFile::link(u"/dev/zero"_s, folder.filePath(u"null.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"ordner.txt"_s), folder.filePath(u"zum-ordner.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"satz.txt"_s), folder.filePath(u"verlinkt.txt"_s)));
        for (const QString& file : {u"geheim.txt"_s, u"zu/5a.txt"_s, u"satz.txt"_s}) {
            QFile written(folder.filePath(file));
            QVERIFY(written.open(QIODevice::WriteOnly) && written.write(Head) == Head.size());
        }
        {
            QFile large(folder.filePath(u"gross.txt"_s));
            QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(SetFormat::MaxFileBytes + 1));
        }
        QVERIFY(QFile::setPermissions(folder.filePath(u"geheim.txt"_s), QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(folder.filePath(u"zu"_s), QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(dir,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

        QStringList command {QStringLiteral(MELVARO_PROGRAM), u"--pruefen"_s, folder.filePath(name)};
        if (::geteuid() == 0) {
            // As an account that owns nothing here.
            QVERIFY(::chown(QFile::encodeName(dir).constData(), 65534, 65534) == 0);
            for (const QString& file : {u"geheim.txt"_s, u"zu"_s})
                QVERIFY(::chown(QFile::encodeName(folder.filePath(file)).constData(), 0, 0) == 0);
            command = QStringList {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + command;
            command.prepend(u"setpriv"_s);
        }
        QProcess checker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        checker.setProcessEnvironment(environment);
        checker.start(command.front(), command.mid(1));
        QVERIFY(checker.waitForFinished(120000));
        const QString output = QString::fromUtf8(checker.readAllStandardOutput());
        if (reason.isEmpty()) {
            QVERIFY2(output.startsWith(folder.filePath(name) + u": in Ordnung\n"_s), qPrintable(output));
            QCOMPARE(checker.exitCode(), 0);
        } else {
            QCOMPARE(
                output, u"%1: ein Fehler\n%2\n"_s.arg(folder.filePath(name), reason.replace(u"DIR"_s, dir)));
            QCOMPARE(checker.exitCode(), 1);
        }
        QFile::setPermissions(
            folder.filePath(u"zu"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    }
};

MELVARO_TEST_MAIN(SetsTest)
#include "tst_sets.moc"
