// SPDX-License-Identifier: GPL-3.0-or-later
// The word-by-word judgement of a dictated sentence, as a table of what
// pupils type.
#include "Suite.h"
#include "exercises/Dictation.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A verdict in the table's short form: "Der" right, "der>Der" wrong with
// the right form, "-Hund" missing, "+große" extra.
QString shortForm(const Dictation::Word& word)
{
    // Verdict picks which side is shown: Right and Extra print only what was typed, Missing only
    // the sentence's form, Wrong both, with the typed form first. A right word therefore shows the
    // pupil's own characters, which the rows on quotes rely on.
    switch (word.verdict) {
    case Dictation::Verdict::Right:
        return word.typed;
    case Dictation::Verdict::Wrong:
        return word.typed + u'>' + word.right;
    case Dictation::Verdict::Missing:
        return u'-' + word.right;
    case Dictation::Verdict::Extra:
        return u'+' + word.typed;
    }
    // Reached only by a value outside the four verdicts; the null string then adds an empty entry
    // to the joined line, so the comparison in judge() fails.
    return {};
}

// Most rows are written against these six words, the last of them with its full stop. Changing the
// sentence means rewriting the expected text of every row that uses it.
const QString Hund = u"Der Hund bellt laut im Garten."_s;

// A sentence's mistakes as their kinds count them: "bellt/belt: doppelter
// Mitlaut", one after another.
QString mistakesShown(const QString& typed, const QString& sentence)
{
    // The answer is marked not right whatever was typed, so the row typed without a fault gets its
    // empty list from the judged words alone.
    GivenAnswer answer {
        .stage = Stage::Dictation, .pass = 1, .question = 1, .response = typed, .right = false, .at = {}};
    answer.words = Dictation::judge(typed, sentence).words;
    // Works on the list in place and has to come before mistakesOf(), which reads the words from
    // the answer.
    sortDictatedWords(answer.words);
    QStringList shown;
    for (const Mistake& mistake : mistakesOf(answer))
        shown << mistake.right + u'/' + mistake.wrong + u": "_s + mistake.kinds.names().join(u" + "_s);
    // Two separators keep the levels apart: " + " between the kinds of one mistake, "; " between
    // mistakes. No mistake at all gives an empty string.
    return shown.join(u"; "_s);
}

}

// Qt Test finds the private slots through the meta-object and runs each once per row of the slot
// with the same name and "_data". As the class is declared in a .cpp, the moc output has to be
// included below it.
class DictationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void judge_data()
    {
        // Values are streamed into a row in the order of these columns, and QFETCH looks them up
        // by the same names and types.
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("verdicts");
        QTest::newRow("right") << Hund << Hund << u"Der Hund bellt laut im Garten."_s;
        QTest::newRow("runs of spaces, spaces at the ends")
            << Hund << u"  Der   Hund bellt\tlaut im  Garten. "_s << u"Der Hund bellt laut im Garten."_s;
        QTest::newRow("a word missing marks that word")
            << Hund << u"Der bellt laut im Garten."_s << u"Der -Hund bellt laut im Garten."_s;
        QTest::newRow("a word extra") << Hund << u"Der große Hund bellt laut im Garten."_s
                                      << u"Der +große Hund bellt laut im Garten."_s;
        // Either word could be kept as the one in place. The row settles it: "bellt" stays right,
        // and "Hund" is missing before it and extra after it.
        QTest::newRow("two words swapped")
            << Hund << u"Der bellt Hund laut im Garten."_s << u"Der -Hund bellt +Hund laut im Garten."_s;
        QTest::newRow("case") << Hund << u"der Hund bellt laut im garten."_s
                              << u"der>Der Hund bellt laut im garten.>Garten."_s;
        QTest::newRow("misspelt") << Hund << u"Der Hunt belt laut im Garten."_s
                                  << u"Der Hunt>Hund belt>bellt laut im Garten."_s;
        // A word with no likeness to the right one still pairs with it as one Wrong, not as a
        // Missing and an Extra.
        QTest::newRow("another word in the place of one")
            << Hund << u"Der Vogel bellt laut im Garten."_s << u"Der Vogel>Hund bellt laut im Garten."_s;
        QTest::newRow("full stop missing")
            << Hund << u"Der Hund bellt laut im Garten"_s << u"Der Hund bellt laut im Garten>Garten."_s;
        QTest::newRow("comma missing")
            << u"Wenn es regnet, bleiben wir zu Hause."_s << u"Wenn es regnet bleiben wir zu Hause."_s
            << u"Wenn es regnet>regnet, bleiben wir zu Hause."_s;
        // A mark belongs to the word it touches, so the comma makes "Hund," wrong and adds no
        // word.
        QTest::newRow("comma added") << Hund << u"Der Hund, bellt laut im Garten."_s
                                     << u"Der Hund,>Hund bellt laut im Garten."_s;
        QTest::newRow("typographic quotes typed plain")
            << u"„Komm her!“, rief sie."_s << u"\"Komm her!\", rief sie."_s << u"\"Komm her!\", rief sie."_s;
        QTest::newRow("plain quotes typed typographic")
            << u"\"Komm her!\", rief sie."_s << u"»Komm her!«, rief sie."_s << u"»Komm her!«, rief sie."_s;
        QTest::newRow("apostrophe and dash")
            << u"Wie geht’s dir – gut?"_s << u"Wie geht's dir - gut?"_s << u"Wie geht's dir - gut?"_s;
        // Quotes may change their shape but not be left out: both words that carried one are
        // wrong, though their letters agree.
        QTest::newRow("a quote is still a character")
            << u"„Komm her!“, rief sie."_s << u"Komm her!, rief sie."_s
            << u"Komm>„Komm her!,>her!“, rief sie."_s;
        // QString compares code units, so this passes only if the judged words come out composed,
        // even where the umlaut was typed as a letter and U+0308.
        QTest::newRow("composed and decomposed umlaut")
            << u"Ärger über Öl."_s << u"A\u0308rger u\u0308ber O\u0308l."_s << u"Ärger über Öl."_s;
        QTest::newRow("the sentence typed twice")
            << u"Der Hund bellt."_s << u"Der Hund bellt. Der Hund bellt."_s
            << u"Der Hund bellt. +Der +Hund +bellt."_s;
        // Empty input yields no typed word, not one empty word, so all six words are missing and
        // none is wrong.
        QTest::newRow("empty input") << Hund << u""_s << u"-Der -Hund -bellt -laut -im -Garten."_s;
        QTest::newRow("spaces only") << u"Ja."_s << u"   "_s << u"-Ja."_s;
        // Five typed words face six: "imGarten." pairs with "Garten." and leaves "im" missing. The
        // kinds table below counts the same slip as a single mistake.
        QTest::newRow("words run together")
            << Hund << u"Der Hund bellt laut imGarten."_s << u"Der Hund bellt laut -im imGarten.>Garten."_s;
        QTest::newRow("the first half only")
            << Hund << u"Der Hund bellt"_s << u"Der Hund bellt -laut -im -Garten."_s;
    }
    void judge()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, typed);
        QFETCH(QString, verdicts);
        // The typed text comes first here, the reverse of the column order. Both are strings, so a
        // swap would still compile.
        const Dictation::Judged judged = Dictation::judge(typed, sentence);
        QStringList shown;
        for (const Dictation::Word& word : judged.words)
            shown << shortForm(word);
        // QCOMPARE leaves the function when it fails, so the points are checked only once the
        // verdicts agree.
        QCOMPARE(shown.join(u' '), verdicts);
        // One point exactly where the typed sentence counts as the sentence.
        const bool faultless = typed.simplified() == Dictation::plain(sentence)
            || verdicts == typed.simplified().normalized(QString::NormalizationForm_C);
        // Verdicts equal to the typed text mean that no word got a mark. This covers typed »«
        // quotes and, through normalisation to form C, decomposed umlauts.
        QCOMPARE(judged.points(), faultless ? 1 : 0);
        QCOMPARE(judged.mistakes() == 0, faultless);
    }

    // A word that differs from the sentence's only by a mark is
    // "Zeichensetzung", a quote typed plainly no mark at all; a mark typed
    // or left out as a word of its own is one too; every other word wrong
    // is sorted as a typed word is, and one written apart or together as
    // one mistake with the word beside it.
    void kindsOfTheWrongWords_data()
    {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mistakes");
        const QString P = u"Zeichensetzung"_s;
        // Here the sentence's form stands before the slash and the typed one after it, the other
        // way round from "typed>right" above.
        QTest::newRow("comma missing") << u"Wenn es regnet, bleiben wir."_s
                                       << u"Wenn es regnet bleiben wir."_s << u"regnet,/regnet: "_s + P;
        QTest::newRow("comma added") << Hund << u"Der Hund, bellt laut im Garten."_s << u"Hund/Hund,: "_s + P;
        QTest::newRow("full stop missing")
            << Hund << u"Der Hund bellt laut im Garten"_s << u"Garten./Garten: "_s + P;
        QTest::newRow("full stop for a question mark")
            << u"Kommst du?"_s << u"Kommst du."_s << u"du?/du.: "_s + P;
        QTest::newRow("quotes missing")
            << u"Sie rief: „Komm!“"_s << u"Sie rief: Komm!"_s << u"„Komm!“/Komm!: "_s + P;
        // Plain quotes add no kind of their own, so only the missing m counts, though the typed
        // form is shown with its quotes.
        QTest::newRow("quotes typed plainly, the word misspelt")
            << u"Sie rief: „Komm!“"_s << u"Sie rief: \"Kom!\""_s << u"„Komm!“/\"Kom!\": doppelter Mitlaut"_s;
        QTest::newRow("a mark for another and the case")
            << u"Er kam, als es klingelte."_s << u"Er kam; Als es klingelte."_s
            << u"kam,/kam;: "_s + P + u"; als/Als: Groß- und Kleinschreibung"_s;
        // Three typed words face two, yet the loose comma is joined to its word with a space, "Ja
        // ,", and counted once.
        QTest::newRow("a comma typed apart is one mistake")
            << u"Ja, gern."_s << u"Ja , gern."_s << u"Ja,/Ja ,: "_s + P;
        // With nothing typed for the dash, the side after the slash is empty; the next row has the
        // reverse, an empty side before it.
        QTest::newRow("a dash left out") << u"Er kam – spät."_s << u"Er kam spät."_s << u"–/: "_s + P;
        QTest::newRow("a mark typed alone") << u"Er kam spät."_s << u"Er kam ! spät."_s << u"/!: "_s + P;
        QTest::newRow("a word misspelt")
            << Hund << u"Der Hund belt laut im Garten."_s << u"bellt/belt: doppelter Mitlaut"_s;
        QTest::newRow("a mark and a letter") << Hund << u"Der Hund bellt laut im garten"_s
                                             << u"Garten./garten: Groß- und Kleinschreibung + "_s + P;
        QTest::newRow("written apart")
            << u"Wir wollen uns kennenlernen."_s << u"Wir wollen uns kennen lernen."_s
            << u"kennenlernen./kennen lernen.: getrennt oder zusammen"_s;
        QTest::newRow("written together") << Hund << u"Der Hund bellt laut imGarten."_s
                                          << u"im Garten./imGarten.: getrennt oder zusammen"_s;
        // "große" is extra and "laut" missing, yet neither is listed; unlike a lone mark, a whole
        // word left out or added has no kind.
        QTest::newRow("a word left out or added is no misspelling")
            << Hund << u"Der große Hund bellt im Garten."_s << QString();
        QTest::newRow("right") << Hund << Hund << QString();
    }
    void kindsOfTheWrongWords()
    {
        QFETCH(QString, sentence);
        QFETCH(QString, typed);
        QFETCH(QString, mistakes);
        // A null QString equals an empty one, so the rows expecting QString() match a join of no
        // mistakes.
        QCOMPARE(mistakesShown(typed, sentence), mistakes);
    }

    // Every word of the sentence and every typed word appears once, in
    // their orders, whatever is typed.
    void everyWordOnce()
    {
        // The tries cover the words in reverse, none in common, one word repeated, neighbours
        // doubled, and the whole sentence with more after it.
        const QStringList tries {u"Garten im laut bellt Hund Der"_s, u"x y z"_s, u"Der Der Der"_s,
            u"Hund Hund bellt bellt"_s, u"Der Hund bellt laut im Garten. Der Hund"_s};
        for (const QString& typed : tries) {
            const Dictation::Judged judged = Dictation::judge(typed, Hund);
            QStringList rights;
            QStringList typedWords;
            for (const Dictation::Word& word : judged.words) {
                // Right and Wrong words carry both forms and enter both lists; a Missing word has
                // only the sentence's side, an Extra only the typed one.
                if (word.verdict != Dictation::Verdict::Extra)
                    rights << word.right;
                if (word.verdict != Dictation::Verdict::Missing)
                    typedWords << word.typed;
            }
            // Comparing whole lists catches a word lost, doubled or moved, which a count alone
            // would not.
            QCOMPARE(rights, Dictation::words(Hund));
            QCOMPARE(typedWords, Dictation::words(typed));
        }
    }
};

MELVARO_GUILESS_TEST_MAIN(DictationTest)
#include "tst_dictation.moc"
