// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice says when a pupil asks a page to be read aloud, page kind
// by page kind, from the built-in exercise's own rows and the pages' own
// texts: no row of dots, dashes or marks, a gap as "Lücke" or as the word
// placed in it, the options in the order they stand, the result's figures.
#include "Suite.h"
#include "exercises/BuiltIn.h"
#include "exercises/ReadAloud.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const SetItem& builtInItem(Stage stage, std::size_t index)
{
    static const ExerciseSet set = BuiltIn::exercise();
    return set.stage(stage)->items.at(index);
}

RunFigures figures(std::int32_t seconds, Accommodations given = {})
{
    return {.seconds = seconds, .at = {}, .gradeDivisor = GradeDivisor, .given = given};
}

}

class SpokenTextsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachPageKindSaysItsTaskAndQuestion_data()
    {
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("expected");
        const ExerciseSet set = BuiltIn::exercise();

        QTest::newRow("title") << ReadAloud::page({u"Melvaro 2"_s, u"Neue Konzeption der Brenvik"_s,
            QString()}) << u"Melvaro 2. Neue Konzeption der Brenvik."_s;
        QTest::newRow("practice") << ReadAloud::choice(
            ReadAloud::page({u"Zuerst eine Testfrage:"_s, set.practice->before}),
            set.practice->forms.mid(0, 2))
                                  << u"Zuerst eine Testfrage: Welche Schreibweise ist richtig? Zur Wahl: "
                                     u"a: groß I n t e r e s s e oder b: groß I n t e r e s e."_s;
        // The gap at the start; options that differ by a capital, a comma
        // or an ß alone.
        QTest::newRow("stage A, gap first")
            << ReadAloud::stageA(builtInItem(Stage::A, 0), {u"das"_s, u"Dass"_s, u"daß"_s})
            << u"Lücke jeder Schultag so langweilig verläuft, ist schrecklich. Zur Wahl: d a s; groß D a s s "
               u"oder d a ß."_s;
        QTest::newRow("stage A, marks at the end")
            << ReadAloud::stageA(builtInItem(Stage::A, 5), {u", dass"_s, u"dass"_s})
            << u"Aber wie bekamen wir es hin Lücke die anderen nichts merkten? Zur Wahl: Komma, d a s s oder "
               u"d a "
               u"s s."_s;
        // The first line open, the second with its tile, the third with a
        // tile the pupil typed blank.
        QTest::newRow("stage B, one placed")
            << ReadAloud::stageB(u"Ziehe die richtigen Wörter in die Lücken!"_s, *set.stage(Stage::B),
                   {QString(), u"verlies"_s, u"   "_s})
            << u"Ziehe die richtigen Wörter in die Lücken! Ich kann Lücke gut Englisch. Sie verlies ihn "
               u"bereits "
               u"kurz vor Weihnachten. Hat sie schon wieder ihren Lücke vergessen?"_s;
        QTest::newRow("stage C") << ReadAloud::stageC(
            u"Es ist immer nur eine Möglichkeit richtig!"_s, builtInItem(Stage::C, 0).forms)
                                 << u"Es ist immer nur eine Möglichkeit richtig! Zur Wahl: groß Ö k o l o g "
                                    u"i e; groß Ö c k o l o g "
                                    u"i e; groß Ö k o l l o g i e oder groß Ö g o l o g i e."_s;
        QTest::newRow("set titles as words")
            << ReadAloud::choice(u"Welche Übung möchtest du machen?"_s, {u"Diktat 5a"_s, u"Fremdwörter"_s},
                   ReadAloud::Options::asWords)
            << u"Welche Übung möchtest du machen? Zur Wahl: Diktat 5a oder Fremdwörter."_s;
        QTest::newRow("stage D") << ReadAloud::stageD(
            u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter --- aber richtig !!!"_s,
            {.before = u"Wir haben den"_s, .forms = {u"Lift"_s}, .after = u"genommen."_s})
                                 << u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter, aber "
                                    u"richtig! Wir haben den "
                                    u"Lücke genommen."_s;
        QTest::newRow("checkpoint")
            << ReadAloud::page({u"Nun mal sehen, ob du gut getanzt hast ....."_s,
                   u".. oder den Durchgang nochmals machen musst ...."_s})
            << u"Nun mal sehen, ob du gut getanzt hast. oder den Durchgang nochmals machen musst."_s;
        QTest::newRow("dictation page")
            << ReadAloud::page({u"Hör genau zu und schreib den Satz auf!"_s, u"Satz 1 von 2"_s, u" "_s})
            << u"Hör genau zu und schreib den Satz auf! Satz 1 von 2."_s;
        QTest::newRow("result before Ergebnis")
            << ReadAloud::result(std::nullopt)
            << u"Drück auf Ergebnis, dann siehst du, wie lange du gebraucht hast. Willst du einen Ausdruck?"_s;
        QTest::newRow("result with a grade")
            << ReadAloud::result(figures(440))
            << u"So lange hast du gebraucht: 440 Sekunden. Sekunden pro Frage: 10. Das entspricht der Note "
               u"drei-vier. Willst du einen Ausdruck?"_s;
        QTest::newRow("result, time allowance")
            << ReadAloud::result(figures(440, {.timeAllowance = 150}))
            << u"So lange hast du gebraucht: 440 Sekunden. Sekunden pro Frage: 10. Das entspricht der Note "
               u"zwei-drei. Willst du einen Ausdruck?"_s;
        QTest::newRow("result, not graded")
            << ReadAloud::result(figures(440, {.graded = false}))
            << u"So lange hast du gebraucht: 440 Sekunden. Sekunden pro Frage: 10. "_s + NotGradedSentence
                + u" Willst du einen Ausdruck?"_s;
        QTest::newRow("a box's gap of dots")
            << ReadAloud::page({ReadAloud::dotsAsGap(u"Er sagte, .... er kommt."_s)})
            << u"Er sagte, Lücke er kommt."_s;
    }
    void eachPageKindSaysItsTaskAndQuestion()
    {
        QFETCH(QString, spoken);
        QFETCH(QString, expected);
        QCOMPARE(spoken, expected);
    }

    // Every built-in sentence of Stage A, line of Stage B and prompt of
    // Stage D is read with its one gap and without a row of dots, nor a
    // full stop where there was none ("die .....von" is no "die.von").
    void noBuiltInQuestionReadsDots()
    {
        const ExerciseSet set = BuiltIn::exercise();
        static const QRegularExpression stopInAWord(u"\\.\\w"_s);
        for (const Stage stage : {Stage::A, Stage::B, Stage::D}) {
            for (const SetItem& item : set.stage(stage)->items) {
                const QString spoken = stage == Stage::D ? ReadAloud::stageD(QString(), item)
                                                         : ReadAloud::gapLine(item.before, item.after);
                QVERIFY2(
                    !spoken.contains(u".."_s) && !spoken.startsWith(u'.') && !spoken.contains(stopInAWord),
                    qPrintable(spoken));
                QCOMPARE(spoken.count(ReadAloud::Gap),
                    1 + item.before.count(ReadAloud::Gap) + item.after.count(ReadAloud::Gap));
            }
        }
    }
};

MELVARO_GUILESS_TEST_MAIN(SpokenTextsTest)
#include "tst_spoken_texts.moc"
