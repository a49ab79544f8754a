// SPDX-License-Identifier: GPL-3.0-or-later
// The set file's parser alone, as the checker's reader of what a teacher
// wrote: every fault as the teacher reads it, with its line; good files as
// the checker sums them up; the encodings and line ends an editor saves;
// the defaults of what a file leaves out. No font, no screen, no GUI
// application: the parser reads bytes.
#include "SetFixtures.h"
#include "Suite.h"
#include "exercises/SetFormat.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each copy becomes a line of its own only if the caller ends the argument with "\n". A count of
// zero gives an empty array. The rows for the upper limits use it, since the line number they
// expect follows from the count.
QByteArray lines(int count, const QByteArray& line)
{
    QByteArray repeated;
    for (int i = 0; i < count; ++i)
        repeated += line;
    return repeated;
}

}

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data instead
// fills the table for the slot it is named after, which then runs once per row. The tests share no
// state: each one parses its own bytes, so their order does not matter.
class SetFormatTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badFiles_data()
    {
        // The names given here must match those in the QFETCH calls of badFiles(), which look the
        // columns up by name and type at run time.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("errors");
        // This message names no line because the fault lies in the whole file. Two rows share it:
        // no bytes at all, and bytes that hold nothing to read.
        const QString emptyFile = u"Die Datei ist leer: sie enthält nur Leerzeilen und Bemerkungen."_s;
        QTest::newRow("empty") << QByteArray() << QStringList {emptyFile};
        // Mixes CRLF with LF, indents a remark and ends with a line of spaces: none of these may
        // count as content.
        QTest::newRow("only remarks")
            << QByteArray("# eine Bemerkung\r\n\n   # noch eine\n   \n") << QStringList {emptyFile};
        QTest::newRow("binary") << QByteArray("\x7F"
                                              "ELF\x02\x01\x01\0\0\0*/*",
            13) << QStringList {u"Die Datei ist keine Textdatei (sie enthält Nullbytes)."_s};
        // The bytes are the mark FF FE, then "T" and "i" with a null byte each, 6 in all. The text
        // holds null bytes too, so the row also fixes which message wins: the one about UTF-16,
        // not the one about nulls.
        QTest::newRow("UTF-16")
            << QByteArray("\xFF\xFET\0i\0", 6)
            << QStringList {u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s};
        // One unbroken line of asterisks would also break the rules on line length and on gaps.
        // Only the size is reported, so the limit on the whole file has to be applied before its
        // lines are judged.
        QTest::newRow("a 10 MB line")
            << QByteArray(10 * 1024 * 1024, '*')
            << QStringList {
                   u"Die Datei ist zu groß (mehr als 1 MB); eine Übung ist eine kleine Textdatei."_s};
        // 1001 is the smallest length that fails, and the message gives both the length and the
        // limit. The line has no gap either, but that is not reported as a second fault.
        QTest::newRow("a long line") << Head + QByteArray(1001, 'x')
                + "\n" << QStringList {u"Zeile 4: die Zeile ist zu lang (1001 Zeichen, höchstens 1000)"_s};
        QTest::newRow("* unclosed")
            << Head + "Er glaubt *, dass/, das es regnet.\n"
            << QStringList {
                   u"Zeile 4: die Lücke ist nicht geschlossen, es fehlt ein * (ein * des Textes wird ** geschrieben)"_s};
        // An inner pair cannot be told from two gaps side by side, so the message gives the count
        // instead: the * before "glaubt", the two around "dass/das" and the one after "es" make 4.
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
        // The space between the two asterisks matters: written together they would be ** and stand
        // for a * of the text, not for an empty gap.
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
        // "Teil E:" is one letter away from the headings of all four parts, so no single one can
        // be suggested and the message lists what exists.
        QTest::newRow("unknown section")
            << Head + "Teil E:\n"
            << QStringList {
                   u"Zeile 4: unbekannter Abschnitt »Teil E:«; es gibt »Probe:«, »Teil A:« bis »Teil D:« und »Diktat:«"_s};
        QTest::newRow("a section twice") << Head + "Teil A:\nSie *sagt/sagte* nichts.\n"
                                         << QStringList {u"Zeile 4: Teil A steht schon in Zeile 2"_s};
        // The repeated form is not next to its twin, so comparing neighbours alone would miss it.
        // The row with "kann/kann" further down covers the adjacent case.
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
        // That a section is empty shows only once it ends, yet the fault carries the line of its
        // heading, where the teacher has to add something. The remark below does not count as an
        // item.
        QTest::newRow("a section without items") << Head + "Teil D:\n# noch leer\n"
                                                 << QStringList {u"Zeile 4: Teil D hat keine Aufgaben"_s};
        // The practice question does not count as a part, so a file with nothing else is refused.
        // The message has no line number because it is about something absent.
        QTest::newRow("no stage")
            << QByteArray("Titel: Probe\nProbe:\nWelche ist richtig? *Rhythmus/Rytmus*\n")
            << QStringList {
                   u"Die Übung hat keinen Teil: es braucht mindestens einen von »Teil A:« bis »Teil D:«."_s};
        QTest::newRow("no title") << Head.mid(Head.indexOf('\n')
            + 1) << QStringList {u"Es fehlt der Titel: die Übung beginnt mit einer Zeile »Titel: …«."_s};
        // The stray item is the only fault: the later "Teil C:" opens normally and its own item is
        // accepted.
        QTest::newRow("an item before any section")
            << QByteArray("Titel: Probe\nEr glaubt *dass/das* es regnet.\nTeil C:\n*Rhythmus/Rytmus*\n")
            << QStringList {
                   u"Zeile 2: diese Zeile gehört zu keinem Teil: Aufgaben stehen unter »Probe:«, »Teil A:« bis »Teil D:« oder »Diktat:«, Bemerkungen beginnen mit #"_s};
        // The section still open at the end of Head is Teil A with its one item, so 2 is a valid
        // number but out of reach. The fault names the line of the pass mark.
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
        // Lower case, the doubled space and the full stop in "teil  b." are not called
        // misspellings; the message quotes it as »teil b« and asks only for the colon. "Tiel C" is
        // wrong in both ways and gets one message for both, not two.
        QTest::newRow("misspelled and without its colon")
            << Head + "teil  b.\nIch *kann/kan* es.\nTiel C\n*Rhythmus/Rytmus*\n"
            << QStringList {u"Zeile 4: nach »teil b« fehlt der Doppelpunkt: »Teil B:«"_s,
                   u"Zeile 6: »Tiel C« ist falsch geschrieben und ohne Doppelpunkt; gemeint ist wohl »Teil C:«"_s};
        // The first line of Head is replaced by the misspelled one. No missing title is reported
        // on top, so the misspelled key still sets the title, and the pass mark of 1 is taken from
        // its line in the same way.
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
        // The same check in the other direction: the first line with letters beyond ASCII sets the
        // encoding that later lines are compared with, whichever of the two it is.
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
        // A kind of mistake in brackets after a form is one of the table's
        // names, and never after the right form.
        QTest::newRow("an unknown kind")
            << Head + "Teil C:\n*Rhythmus/Rytmus (Fremdwörter)*\n"
            << QStringList {
                   u"Zeile 5: „Fremdwörter“ ist keine Fehlerart; in Klammern nach einer Form steht eine "
                   u"von: „Groß- und Kleinschreibung“, „das oder dass“, „s, ss oder ß“, „doppelter "
                   u"Mitlaut“, „Dehnung“, „Auslaut“, „ä oder e, äu oder eu“, „Fremdwort“, „getrennt oder "
                   u"zusammen“, „Zeichensetzung“, „Buchstabe fehlt“, „Buchstabe zu viel“, „Buchstaben "
                   u"vertauscht“, „sonstiger Fehler“"_s};
        // The form written first is the right one. "Fremdwort" is a valid kind, so its place alone
        // is at fault, and the message quotes the form without the bracket.
        QTest::newRow("a kind after the right form")
            << Head + "Teil C:\n*Rhythmus (Fremdwort)/Rytmus*\n"
            << QStringList {
                   u"Zeile 5: nach der richtigen Form »Rhythmus« steht eine Fehlerart: sie steht nur nach einer falschen"_s};
        // Three in a row could be an escaped / followed by a separator or the reverse, "km/" and
        // "h" or "km" and "/h". The line is refused instead of split one way.
        QTest::newRow("three / in a gap")
            << Head + "Teil C:\n*km///h/km/h*\n"
            << QStringList {
                   u"Zeile 5: in der Lücke stehen 3 / hintereinander: ein / in einer Form wird // "
                   u"geschrieben, mit einem Leerzeichen zwischen ihm und dem / zwischen den Formen"_s};
        // The dictation: its heading is line 4, its first sentence line 5.
        const QByteArray dictation = Head + "Diktat:\n";
        QTest::newRow("a dictation without sentences") << dictation
                + "Wiederholungen: 2\n" << QStringList {u"Zeile 4: das Diktat hat keine Sätze"_s};
        // A whole gap, a single * and three in a row all leave an asterisk that is not part of a
        // **, and all get the same message.
        QTest::newRow("a gap in a dictated sentence")
            << dictation + "Er glaubt *dass/das* es regnet.\nEin Stern * fehlt.\nZwei *** sind es.\n"
            << QStringList {
                   u"Zeile 5: ein Satz des Diktats hat keine Lücke; ein * im Satz wird ** geschrieben"_s,
                   u"Zeile 6: ein Satz des Diktats hat keine Lücke; ein * im Satz wird ** geschrieben"_s,
                   u"Zeile 7: ein Satz des Diktats hat keine Lücke; ein * im Satz wird ** geschrieben"_s};
        QTest::newRow("an empty sentence")
            << dictation + "…!\n„“\n" + "** //\n"
            << QStringList {u"Zeile 5: der Satz ist leer: er hat kein Wort, nur Satzzeichen"_s,
                   u"Zeile 6: der Satz ist leer: er hat kein Wort, nur Satzzeichen"_s,
                   u"Zeile 7: der Satz ist leer: er hat kein Wort, nur Satzzeichen"_s};
        QTest::newRow("recordings out of place")
            << dictation
                + "Aufnahme: a.wav\nEin Satz.\nAufnahme: b.wav\nAufnahme: c.wav\nAufnahme:\n"
                  "Noch ein Satz.\nAufnahme:\nTeil B:\nAufnahme: d.wav\n"
            << QStringList {
                   u"Zeile 5: »Aufnahme:« steht unter dem Satz, den sie vorliest; hier steht kein Satz darüber"_s,
                   u"Zeile 8: »Aufnahme:« steht unter dem Satz, den sie vorliest; hier steht kein Satz darüber"_s,
                   u"Zeile 9: »Aufnahme:« steht unter dem Satz, den sie vorliest; hier steht kein Satz darüber"_s,
                   u"Zeile 11: nach »Aufnahme:« fehlt der Name der Datei, etwa »Aufnahme: hund.wav«"_s,
                   u"Zeile 12: Teil B hat keine Aufgaben"_s,
                   u"Zeile 13: »Aufnahme:« gibt es nur im Diktat, unter dem Satz, den sie vorliest"_s};
        QTest::newRow("plays")
            << dictation
                + "Ein Satz.\nWiederholungen: 0\nWiederholungen: 100\nWiederholungen: drei\n"
                  "Wiederholungen: 2\nWiederholungen: 3\nTeil C:\n*Rhythmus/Rytmus*\nWiederholungen: 2\n"
            << QStringList {
                   u"Zeile 6: nach »Wiederholungen:« muss stehen, wie oft ein Satz zu hören ist: eine ganze Zahl von 1 bis 99"_s,
                   u"Zeile 7: nach »Wiederholungen:« muss stehen, wie oft ein Satz zu hören ist: eine ganze Zahl von 1 bis 99"_s,
                   u"Zeile 8: nach »Wiederholungen:« muss stehen, wie oft ein Satz zu hören ist: eine ganze Zahl von 1 bis 99"_s,
                   u"Zeile 10: die Wiederholungen stehen schon in Zeile 9"_s,
                   u"Zeile 13: »Wiederholungen:« gibt es nur im Diktat"_s};
        QTest::newRow("the dictation's pass mark")
            << dictation + "Ein Satz.\nZwei Sätze.\nPunkte zum Weiterkommen: 3\nPunkte zum Weiterkommen: 1\n"
            << QStringList {u"Zeile 7: das Diktat hat nur 2 Sätze, so viele Punkte kann niemand erreichen"_s,
                   u"Zeile 8: die Punkte zum Weiterkommen stehen für das Diktat schon in Zeile 7"_s};
        // 16 exceeds the most sentences a dictation can have, so the message about the range comes
        // instead of the one about this dictation's single sentence.
        QTest::newRow("a pass mark beyond any dictation")
            << dictation + "Ein Satz.\nPunkte zum Weiterkommen: 16\n"
            << QStringList {
                   u"Zeile 6: nach »Punkte zum Weiterkommen:« muss eine ganze Zahl von 1 bis 15 stehen"_s};
        QTest::newRow("sixteen sentences")
            << dictation + lines(15, "Ein Satz.\n") + "Der sechzehnte.\nAufnahme: a.wav\nDer siebzehnte.\n"
            << QStringList {u"Zeile 20: das Diktat hat höchstens 15 Sätze, hier beginnt der 16."_s};
        QTest::newRow("two dictations") << dictation + "Ein Satz.\nDiktat:\nNoch einer.\n"
                                        << QStringList {u"Zeile 6: das Diktat steht schon in Zeile 4"_s};
        QTest::newRow("dictation keys misspelt or without their colon")
            << Head + "Diktat\nEin Satz.\nAufnahme hund.wav\nWiederholungen 2\nDiktta:\n"
            << QStringList {u"Zeile 4: nach »Diktat« fehlt der Doppelpunkt: »Diktat:«"_s,
                   u"Zeile 6: nach »Aufnahme« fehlt der Doppelpunkt: »Aufnahme: hund.wav«"_s,
                   u"Zeile 7: nach »Wiederholungen« fehlt der Doppelpunkt: »Wiederholungen: 2«"_s,
                   u"Zeile 8: »Diktta:« ist falsch geschrieben; gemeint ist wohl »Diktat:«"_s,
                   u"Zeile 8: das Diktat steht schon in Zeile 4"_s};
        // A dictation cannot stand for one of the parts A to D, even though its own sentences are
        // in order.
        QTest::newRow("a dictation alone")
            << QByteArray("Titel: Nur ein Diktat\nDiktat:\nEin Satz.\n")
            << QStringList {
                   u"Die Übung hat keinen Teil: es braucht mindestens einen von »Teil A:« bis »Teil D:«."_s};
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
        // Compares whole lists, so the order, the number and the wording of the messages all
        // count, and a message too many fails like one too few.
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
               "Fehlerarten der falschen Formen:\n  das oder dass: 3 Formen\n"
               "  doppelter Mitlaut: 3 Formen\n  Groß- und Kleinschreibung: 2 Formen\n  s, ss oder ß: eine "
               "Form\n"
               "  Zeichensetzung: eine Form\n  sonstiger Fehler: eine Form\nNotenteiler: 44"_s;
        // A teacher's kinds stand instead of the rule's, and the forms are
        // shown without them; a bracket without a space before it is the
        // form's own.
        QTest::newRow("kinds after forms")
            << QByteArray("Titel: Probe\nTeil C:\n*Rhythmus/Rütmus (Dehnung; Fremdwort)/Rytmus*\n"
                          "*Tag(e)/Tag(en)*\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: keiner\nTeil B: keiner\n"
               "Teil C: 2 Fragen, weiter ab einer richtigen\n"
               "  Zeile 3: richtig »Rhythmus«, falsch »Rütmus«, »Rytmus«\n"
               "  Zeile 4: richtig »Tag(e)«, falsch »Tag(en)«\n"
               "Teil D: keiner\nFehlerarten der falschen Formen:\n  Fremdwort: 2 Formen\n"
               "  Dehnung: eine Form\n  Buchstabe zu viel: eine Form\nNotenteiler: 2"_s;
        // A TAB is white space, as an editor shows it.
        QTest::newRow("TABs")
            << QByteArray("Titel:\tProbe\nTeil A:\n\tEr\tglaubt\t*dass\t/das*\tes regnet.\t\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Er glaubt .... es regnet. – richtig »dass«, falsch »das«\n"
               "Teil B: keiner\nTeil C: keiner\nTeil D: keiner\nFehlerarten der falschen Formen:\n  das oder dass: eine Form\nNotenteiler: 1"_s;
        // The summary shows Stage A's line as its page does: the dots a
        // space apart from a full stop that touches the gap.
        QTest::newRow("a full stop at the gap")
            << QByteArray("Titel: Probe\nTeil A:\nWir hatten viel *Spaß/Spass*.\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Wir hatten viel .... . – richtig »Spaß«, falsch »Spass«\n"
               "Teil B: keiner\nTeil C: keiner\nTeil D: keiner\nFehlerarten der falschen Formen:\n  s, ss oder ß: eine Form\nNotenteiler: 1"_s;
        // The highest pass mark that is still allowed, equal to the number of items; one more
        // would be the fault tested in badFiles. Left out, it would be 1 for these two items.
        QTest::newRow("a pass mark of all")
            << QByteArray(
                   "Titel: Probe\nTeil C:\n*Rhythmus/Rytmus*\n*Ära/Ähra*\nPunkte zum Weiterkommen: 2\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: keiner\nTeil B: keiner\n"
               "Teil C: 2 Fragen, weiter ab 2 richtigen\n"
               "  Zeile 3: richtig »Rhythmus«, falsch »Rytmus«\n  Zeile 4: richtig »Ära«, falsch »Ähra«\n"
               "Teil D: keiner\nFehlerarten der falschen Formen:\n  Dehnung: eine Form\n  Fremdwort: eine Form\nNotenteiler: 2"_s;
        // Written twice, * and / are text; a single / outside the gap is
        // text as well.
        // A sentence with a colon is a sentence; the sentences count for the
        // grade divisor; Windows' backslashes name the same recording.
        QTest::newRow("a dictation")
            << QByteArray("Titel: Probe\nTeil C:\n*Rhythmus/Rytmus*\nDiktat:\nOma sagt: „Komm  bald!“\n"
                          "Aufnahme: aufnahmen\\oma.wav\nDas ** ist ein Stern, und/oder //.\n"
                          "Wiederholungen: 1\n")
            << u"Titel: Probe\nKennung: ID\nProbe: keine\nTeil A: keiner\nTeil B: keiner\n"
               "Teil C: eine Frage, weiter ab einer richtigen\n  Zeile 3: richtig »Rhythmus«, falsch "
               "»Rytmus«\n"
               "Teil D: keiner\n"
               "Diktat: 2 Sätze, weiter ab einem Satz ohne Fehler, jeder Satz nur einmal zu hören\n"
               "  Zeile 5: Oma sagt: „Komm bald!“ – Aufnahme „aufnahmen/oma.wav“\n"
               "  Zeile 7: Das * ist ein Stern, und/oder /. – liest die Stimme des Rechners\n"
               "Fehlerarten der falschen Formen:\n  Fremdwort: eine Form\nNotenteiler: 3"_s;
        // In Teil C's gap only a single / separates, so "km//h / Km//h / kmh" gives three forms,
        // and the spaces around the separators fall away. In the sentence the / of "6/3" is kept
        // as it stands, while "6 // 3" becomes "6 / 3".
        QTest::newRow("a * and a / in the text")
            << QByteArray("Titel: Stern**chen und/oder Schräg//strich\nTeil A:\n"
                          "Das ** heißt *mal/Mal*, 6 // 3 oder 6/3 heißt geteilt.\n"
                          "Teil C:\n* km//h / Km//h / kmh*\n")
            << u"Titel: Stern*chen und/oder Schräg/strich\nKennung: ID\nProbe: keine\n"
               "Teil A: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 3: Das * heißt ...., 6 / 3 oder 6/3 heißt geteilt. – richtig »mal«, falsch »Mal«\n"
               "Teil B: keiner\nTeil C: eine Frage, weiter ab einer richtigen\n"
               "  Zeile 5: richtig »km/h«, falsch »Km/h«, »kmh«\n"
               "Teil D: keiner\nFehlerarten der falschen Formen:\n  Groß- und "
               "Kleinschreibung: 2 Formen\n"
               "  Zeichensetzung: eine Form\nNotenteiler: 2"_s;
    }
    void goodFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, summary);
        const SetFormat::Read read = SetFormat::parse(file);
        // Comes before the comparison so that a set that failed to parse shows its messages
        // instead of a long difference between two summaries.
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        // The id depends on the content, so a row cannot spell it out; the placeholder is replaced
        // with the id just read. This comparison therefore accepts any id, and
        // encodingsAndLineEnds() is where ids are tested.
        QCOMPARE(setSummary(read.set), summary.replace(u"Kennung: ID"_s, u"Kennung: "_s + read.set.id));
    }

    // Each fault names its line as read: without its line end, cut where
    // it is long, control characters made visible.
    void faultsShowTheirLine()
    {
        // Three faults of different kinds after Head's three lines: an open gap before a CRLF, a
        // control character, and a line far over the length limit.
        const SetFormat::Read read = SetFormat::parse(
            Head + "Er glaubt *dass/das es.\r\nEr\x02 *a/b*\n" + QByteArray(2000, 'x') + "\n");
        // QCOMPARE leaves the test when it fails, so the indexing below cannot run past the end of
        // the list.
        QCOMPARE(read.errors.size(), 3u);
        QCOMPARE(read.errors[0].lineText, u"Er glaubt *dass/das es."_s);
        // The control character is replaced, not removed, so the teacher can see where in the line
        // it sits.
        QCOMPARE(read.errors[1].lineText, u"Er\uFFFD *a/b*"_s);
        // The 2000 characters are cut to the first 120, and the added space and ellipsis show that
        // something is missing.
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
        // Differs from the other file in all that should not matter: a mark, a remark, a blank
        // line, LF instead of CRLF, and spaces around the item. Title and forms are the same,
        // which is what the comparison of the ids relies on.
        const QByteArray utf8
            = "\xEF\xBB\xBF# eine Bemerkung\nTitel: Größe „gut“ »Fuß«\n\nTeil C:\n  *Ära/Ähra/Era*  \n";
        const SetFormat::Read fromWindows = SetFormat::parse(windows);
        const SetFormat::Read fromUtf8 = SetFormat::parse(utf8);
        // Both error checks must come before the lines that follow, because stage() gives a null
        // pointer for a part the set does not have, and it is dereferenced there.
        QVERIFY2(fromWindows.errors.empty(), qPrintable(texts(fromWindows.errors).join(u'\n')));
        QVERIFY2(fromUtf8.errors.empty(), qPrintable(texts(fromUtf8.errors).join(u'\n')));
        QCOMPARE(fromWindows.set.title, u"Größe „gut“ »Fuß«"_s);
        QCOMPARE(fromWindows.set.stage(Stage::C)->items.front().forms,
            (QStringList {u"Ära"_s, u"Ähra"_s, u"Era"_s}));
        QCOMPARE(fromUtf8.set.stage(Stage::C)->items.front().forms,
            fromWindows.set.stage(Stage::C)->items.front().forms);
        QCOMPARE(fromUtf8.set.id.size(), 16);
        QCOMPARE(fromUtf8.set.id, fromWindows.set.id);
        // The counterpart to the equality above: one more item has to change the id, or a constant
        // would pass as well.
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
        // Carries stray spaces in the title, before the practice question's gap and inside Teil
        // A's first gap, to show which of them survive. Neither a pass mark nor a grade divisor is
        // given, so all of those must come from the defaults.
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
        // The three spaces in front of the gap are gone here, whereas the text before the gap in
        // Teil A and Teil D, checked below, keeps its trailing space.
        QCOMPARE(set.practice->before, u"Welche Schreibweise ist richtig?"_s);
        QCOMPARE(set.practice->right(), u"Rhythmus"_s);
        const SetItem& sentence = set.stage(Stage::A)->items.front();
        QCOMPARE(sentence.line, 5);
        QCOMPARE(sentence.before, u"Er glaubt "_s);
        // " , dass " loses its outer spaces but keeps the one after the comma, which is part of
        // what the pupil reads.
        QCOMPARE(sentence.forms, (QStringList {u", dass"_s, u", das"_s, u"dass"_s}));
        QCOMPARE(sentence.after, u" es regnet."_s);
        QCOMPARE(set.stage(Stage::A)->passMark, 1);
        // All but one of a single item would be 0, so the lower bound of one applies. Teil A
        // reaches the same 1 by the plain rule, 2 - 1.
        QCOMPARE(set.stage(Stage::C)->passMark, 1);
        // A part that is absent from the file is null, not a stage with an empty list, so callers
        // have to test for it.
        QVERIFY(!set.stage(Stage::B));
        QCOMPARE(set.stage(Stage::D)->items.front().before, u"Lehre vom Haushalt der Natur: "_s);
        QCOMPARE(set.stage(Stage::D)->extraWords.front().word, u"KONZERTT"_s);
        // Two questions in Teil A and one each in Teil C and Teil D make 4. Neither the practice
        // question nor the extra word counts.
        QCOMPARE(set.gradeDivisor, 4);

        // Lower case, a doubled space and a space before the colon are accepted in a heading
        // without a fault. The five identical items are no fault either: forms must differ within
        // one gap, not between items.
        const SetFormat::Read five
            = SetFormat::parse("Titel: T\nteil  b :\n" + lines(5, "Ich *kann/kan* es.\n"));
        QVERIFY(five.errors.empty());
        // 5 - 1 = 4. With one or two items the default is 1 in any case, so it takes a longer part
        // like this one to show the rule of all but one.
        QCOMPARE(five.set.stage(Stage::B)->passMark, 4);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the moc output has to be included in the same
// file, after the class; without it the test does not link.
MELVARO_GUILESS_TEST_MAIN(SetFormatTest)
#include "tst_set_format.moc"
