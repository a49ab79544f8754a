// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's box of words without a window: how a word of the box is
// asked and judged, and which of a dictation's words join it.
#include "Suite.h"
#include "results/WordBox.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestWordBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a page shows of a word, what it takes and how it shows it
    // corrected: a das/dass comma belongs to the sentence unless it was the
    // mistake, so the page never shows the answer; a word is its wrong form.
    void asking_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<bool>("sentence");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("corrected");
        const QString comma = u"Dieses Schicksal, .... wollten wir mal korrigieren."_s;
        const QString bare = u"Dieses Schicksal .... wollten wir mal korrigieren."_s;
        QTest::newRow("comma left out: it stays in the gap")
            << u", das"_s << u"das"_s << true << bare + u" (nicht „das“)"_s << u", das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("comma put in") << u"das"_s << u", das"_s << true << bare + u" (nicht „, das“)"_s
                                      << u"das"_s << u"Dieses Schicksal das wollten wir mal korrigieren."_s;
        QTest::newRow("word wrong: the comma is the sentence's")
            << u", das"_s << u"dass"_s << true << comma + u" (nicht „dass“)"_s << u"das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("word wrong, a comma in the wrong form too")
            << u", das"_s << u", dass"_s << true << comma + u" (nicht „dass“)"_s << u"das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("a list word: no wrong form")
            << u", dass"_s << QString() << true << comma << u"dass"_s
            << u"Dieses Schicksal, dass wollten wir mal korrigieren."_s;
        QTest::newRow("a word") << u"Wolken"_s << u"Wolkken"_s << false << u"Wolkken"_s << u"Wolken"_s
                                << u"Wolken"_s;
        QTest::newRow("a list word") << u"Fahrrad"_s << QString() << false << u"Fahrrad"_s << u"Fahrrad"_s
                                     << u"Fahrrad"_s;
    }
    void asking()
    {
        QFETCH(QString, right);
        QFETCH(QString, wrong);
        QFETCH(bool, sentence);
        QFETCH(QString, shown);
        QFETCH(QString, answer);
        QFETCH(QString, corrected);
        const BoxWord word {.key = sentence
                ? WordKey {right, u"Dieses Schicksal "_s, u" wollten wir mal korrigieren."_s}
                : WordKey {right},
            .wrong = wrong};
        const WordBox::Asking asking = WordBox::askingFor(word);
        QCOMPARE(asking.shown, shown);
        QCOMPARE(asking.answer, answer);
        QCOMPARE(asking.corrected, corrected);
    }

    // A dictated word the pupil got wrong or left out is a word of the box
    // without the sentence's punctuation around it; one wrong only in that
    // punctuation, right or extra is none.
    void dictatedWord_data()
    {
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("word"); // empty: none
        QTest::addColumn<QString>("written");
        const auto row = [](const char* name, WordVerdict verdict, const QString& typed, const QString& right,
                             const QString& word, const QString& written) {
            QTest::newRow(name) << int(verdict) << typed << right << word << written;
        };
        row("wrong", WordVerdict::Wrong, u"Hunt"_s, u"Hund"_s, u"Hund"_s, u"Hunt"_s);
        row("wrong before a full stop", WordVerdict::Wrong, u"belt"_s, u"bellt."_s, u"bellt"_s, u"belt"_s);
        row("in quotes", WordVerdict::Wrong, u"„Hallo"_s, u"„Halo“,"_s, u"Halo"_s, u"Hallo"_s);
        row("missing", WordVerdict::Missing, QString(), u"heute,"_s, u"heute"_s, QString());
        row("only the comma wrong", WordVerdict::Wrong, u"laut"_s, u"laut,"_s, QString(), QString());
        row("a dash alone", WordVerdict::Missing, QString(), u"–"_s, QString(), QString());
        row("right", WordVerdict::Right, u"Der"_s, u"Der"_s, QString(), QString());
        row("extra", WordVerdict::Extra, u"sehr"_s, QString(), QString(), QString());
    }
    void dictatedWord()
    {
        QFETCH(int, verdict);
        QFETCH(QString, typed);
        QFETCH(QString, right);
        QFETCH(QString, word);
        QFETCH(QString, written);
        const std::optional<WordBox::DictatedWord> made
            = WordBox::dictatedWord({WordVerdict(verdict), typed, right});
        QCOMPARE(made.has_value(), !word.isEmpty());
        if (made) {
            QCOMPARE(made->key, WordKey {word});
            QCOMPARE(made->written, written);
        }
    }

    // A comma typed before the word is the box's ", das", with or without
    // its space; a word without one is as typed.
    void commaTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("spaced");
        QTest::newRow("without the space") << u",das"_s << u", das"_s;
        QTest::newRow("with two spaces") << u",  das"_s << u", das"_s;
        QTest::newRow("no comma") << u"dass"_s << u"dass"_s;
    }
    void commaTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, spaced);
        QCOMPARE(WordBox::withCommaSpaced(typed), spaced);
    }
};

MELVARO_GUILESS_TEST_MAIN(TestWordBox)
#include "tst_word_box.moc"
