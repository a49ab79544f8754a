// SPDX-License-Identifier: GPL-3.0-or-later
// A set's dictation played by a pupil: each sentence read aloud by the
// real voice or played from the teacher's recording in a room of the
// suite's own (SoundRoom), typed, checked with Enter and shown corrected
// word by word, then the checkpoint; below the pass mark the dictation
// comes again; without a voice and a recording a box says so and the pupil
// goes on; the number of plays runs out; the keys and what a screen reader
// reads. A stand-in that speaks nothing only where no voice is the point.
// On Windows, under Wine, the system's speech: the recording plays, and
// that Wine has no German voice is told in the box.
#include "Helpers.h"
#include "Pupil.h"
#ifndef Q_OS_WIN
#include "SoundRoom.h"
#endif
#include "Tones.h"
#include "exercises/SetFormat.h"
#include "platform/Speech.h"
#include "results/RunJson.h"
#include "results/Statements.h"
#include "screens/CheckpointA.h"
#include "screens/DictationCheckpoint.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/Title.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// One question before the dictation, so that the page comes after a stage
// as on the road; two sentences, the first with a recording.
QByteArray setText(int passMark, int plays = 0)
{
    QByteArray text = "Titel: Diktat zur Probe\n"
                      "Teil A:\n"
                      "Ich glaube, *dass/das* es regnet.\n"
                      "Punkte zum Weiterkommen: 1\n"
                      "Diktat:\n"
                      "Der Hund bellt laut.\n"
                      "Aufnahme: ton.wav\n"
                      "Wir fahren morgen zur Schule.\n";
    if (plays > 0)
        text += "Wiederholungen: " + QByteArray::number(plays) + "\n";
    return text + "Punkte zum Weiterkommen: " + QByteArray::number(passMark) + "\n";
}

const QString NoVoice = u"Auf diesem Rechner gibt es keine deutsche Stimme."_s;

struct DictationRoad {
    ManualTimers clock;
    Program program;
    Pupil pupil {program};

    DictationRoad(const ExerciseSet& set, std::function<std::unique_ptr<Speech>()> speech)
        : program(
            [&] {
                Services services = clock.services();
                services.beep = [] {};
                services.openSpeech = std::move(speech);
                return services;
            }(),
            Building::allFirst, {.set = set})
    {
        program.start();
    }

    DictationPage& page() const { return *findScreen<DictationPage>(program); }

    // "beginnen", the instructions, Stage A right and its checkpoint: the
    // dictation's first sentence is up.
    bool toTheDictation()
    {
        pupil.click(findScreen<Title>(program)->Button1);
        pupil.click(findScreen<Instructions>(program)->Button1);
        pupil.click(findScreen<StageA>(program)->Label3);
        pupil.click(findScreen<CheckpointA>(program)->Button1);
        if (program.desk.screenOnTop() != &page())
            return failStep(u"the dictation is not on top after Stage A"_s);
        return true;
    }

    // The box that says the sentence cannot be played has come and been
    // answered (a BoxWatcher answers it).
    bool toldNotPlayed()
    {
        if (!QTest::qWaitFor(
                [&] { return page().Button1->isEnabled() && !QApplication::activeModalWidget(); }, 5000))
            return failStep(u"no box said the sentence cannot be played"_s);
        // The offscreen platform leaves no window active when a box closes;
        // a window system gives the activation back to the desk.
        program.desk.activateWindow();
        if (!QTest::qWaitForWindowActive(&program.desk))
            return failStep(u"the desk is not active again after the box"_s);
        return true;
    }

    // Types the sentence, checks it with Enter.
    bool write(const QString& typed)
    {
        if (QApplication::focusWidget() != page().Edit1)
            return failStep(u"the field has not the focus as the sentence comes up"_s);
        if (!pupil.type(typed))
            return false;
        pupil.key(Qt::Key_Return);
        return true;
    }

    // The shown marks: each piece's caption and what a screen reader says of it.
    QStringList marks() const
    {
        QStringList shown;
        for (TLabel* mark : page().marks) {
            if (mark->isVisible())
                shown << mark->caption() + u" ("_s + mark->accessibleDescription() + u')';
        }
        return shown;
    }
};

}

class DictationPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
#ifndef Q_OS_WIN
        room = std::make_unique<SoundRoom>();
        QVERIFY2(room->ready(), qPrintable(room->failure));
#endif
        QVERIFY(folder.isValid());
        QVERIFY(writeTone(folder.filePath(u"ton.wav"_s), 1));
    }
    void cleanupTestCase()
    {
#ifndef Q_OS_WIN
        room.reset();
#endif
    }
    void cleanup()
    {
        expectNothingLeftBehind();
    }

    // Through the dictation to the result with the real voice and the
    // recording: each sentence is played as it comes up, one mistake
    // shows struck through with the right form beside it, and the record
    // keeps what was typed, the words' verdicts and the plays.
    void aDictationPlayedToTheResult()
    {
#ifdef Q_OS_WIN
        QSKIP("needs a German voice, which Wine has not (withTheSystemsSpeech)");
#endif
        DictationRoad road(set(1), [] { return Speech::open(); });
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QCOMPARE(page.Label2->caption(), u"Satz 1 von 2"_s);
        QVERIFY(QTest::qWaitFor([&] { return page.plays() == 1; }, 20000));
        QVERIFY(road.write(u"Der Hund belt laut."_s));
        QCOMPARE(road.marks(),
            (QStringList {u"Der (richtig)"_s, u"Hund (richtig)"_s, u"belt (falsch, richtig ist: bellt)"_s,
                u"bellt (so wird es geschrieben)"_s, u"laut. (richtig)"_s}));
        QCOMPARE(page.Label4->caption(), u"Ein Fehler."_s);
        QCOMPARE(page.Edit15->text(), u"0"_s);
        QVERIFY(page.Edit1->isReadOnly());
        QCOMPARE(QApplication::focusWidget(), page.Button1);

        road.pupil.click(page.Button1);
        QCOMPARE(page.Label2->caption(), u"Satz 2 von 2"_s);
        QVERIFY(road.marks().isEmpty());
        // The voice speaks the second sentence.
        QVERIFY(QTest::qWaitFor([&] { return page.plays() == 1; }, 20000));
        QVERIFY(road.write(u"Wir  fahren morgen zur Schule."_s));
        QCOMPARE(page.Label4->caption(), u"Ohne Fehler: ein Punkt!"_s);
        QCOMPARE(page.Edit15->text(), u"1"_s);
        road.pupil.click(page.Button1);
        QCOMPARE(road.program.desk.screenOnTop(), findScreen<DictationCheckpoint>(road.program));
        road.pupil.click(findScreen<DictationCheckpoint>(road.program)->Button1);
        QCOMPARE(road.program.desk.screenOnTop(), findScreen<Result>(road.program));

        const RunRecord& run = road.program.session.record();
        QVERIFY(run.figures);
        std::vector<GivenAnswer> dictated;
        std::ranges::copy_if(run.answers, std::back_inserter(dictated),
            [](const GivenAnswer& answer) { return answer.stage == Stage::Dictation; });
        QCOMPARE(dictated.size(), std::size_t(2));
        QCOMPARE(dictated[0].response, u"Der Hund belt laut."_s);
        QCOMPARE(dictated[0].plays, 1);
        QVERIFY(!dictated[0].right);
        QCOMPARE(dictated[0].words[2],
            (JudgedWord {WordVerdict::Wrong, u"belt"_s, u"bellt"_s, {MistakeKind::DoubledConsonant}}));
        QVERIFY(dictated[1].right);

        // Its statement: a fill-in with the sentence as the right response.
        const QJsonObject statement = Statements::answered(road.program.session, dictated[0]);
        const QJsonObject definition = statement[u"object"_s][u"definition"_s].toObject();
        QCOMPARE(definition[u"interactionType"_s].toString(), u"fill-in"_s);
        QCOMPARE(definition[u"correctResponsesPattern"_s].toArray(), QJsonArray {u"Der Hund bellt laut."_s});
        QCOMPARE(statement[u"result"_s][u"response"_s].toString(), u"Der Hund belt laut."_s);
        const QJsonObject extensions = statement[u"result"_s][u"extensions"_s].toObject();
        const QStringList keys = extensions.keys();
        const auto wrongWords = std::ranges::find_if(
            keys, [](const QString& key) { return key.endsWith(u"/falsche-woerter"_s); });
        QVERIFY(wrongWords != keys.end());
        QCOMPARE(extensions[*wrongWords].toInt(), 1);
        const auto kinds
            = std::ranges::find_if(keys, [](const QString& key) { return key.endsWith(u"/fehlerarten"_s); });
        QVERIFY(kinds != keys.end());
        QCOMPARE(extensions[*kinds].toArray(), QJsonArray {u"doppelter Mitlaut"_s});

        // Read back from the run's file as it was written.
        const RunJson::Read back = RunJson::read(RunJson::write(run));
        QVERIFY2(back.run, qPrintable(back.failure));
        QCOMPARE(back.run->answers.size(), run.answers.size());
        for (std::size_t i = 0; i < run.answers.size(); ++i) {
            QCOMPARE(back.run->answers[i].words, run.answers[i].words);
            QCOMPARE(back.run->answers[i].plays, run.answers[i].plays);
        }
    }

    // Below the pass mark the checkpoint sends the pupil through the
    // dictation again, from its first sentence, with no points.
    void belowThePassMarkTheDictationComesAgain()
    {
        DictationRoad road(set(2), [] { return Speech::silent(u"stumm"_s); });
        BoxWatcher boxes;
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QVERIFY(road.toldNotPlayed());
        QVERIFY(road.write(u"Der Hund bellt laut."_s));
        road.pupil.click(page.Button1);
        QVERIFY(road.toldNotPlayed());
        QVERIFY(road.write(u"wir fahren morgen zur Schule."_s));
        QCOMPARE(road.marks().front(), u"wir (falsch, richtig ist: Wir)"_s);
        road.pupil.click(page.Button1);
        road.pupil.click(findScreen<DictationCheckpoint>(road.program)->Button1);
        QCOMPARE(road.program.desk.screenOnTop(), &page);
        QCOMPARE(page.Label2->caption(), u"Satz 1 von 2"_s);
        QCOMPARE(page.Edit1->text(), QString());
        QVERIFY(!page.Edit1->isReadOnly());
        QCOMPARE(page.Edit15->text(), u"0"_s);
        QVERIFY(road.toldNotPlayed());
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        const RunRecord& run = road.program.session.record();
        QCOMPARE(run.verdicts.back().stage, Stage::Dictation);
        QCOMPARE(run.verdicts.back().points, 1);
        QVERIFY(!run.verdicts.back().passed);
    }

    // Without a voice and a recording the page says so in a box; the pupil
    // goes on with "weiter", and the sentence lowers the pass mark rather
    // than counting as wrong: one sentence right of two, with the other
    // not played, passes a mark of two.
    void withoutAVoiceOrARecordingTheBoxSaysSoAndThePupilGoesOn()
    {
        ExerciseSet dictated = set(2);
        dictated.dictation->sentences[0].recordingPath.clear();
        DictationRoad road(dictated, [] { return Speech::silent(NoVoice); });
        QStringList told;
        BoxWatcher boxes([&](QDialog& box) {
            for (QLabel* label : box.findChildren<QLabel*>())
                told << label->text();
        });
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QVERIFY(road.toldNotPlayed());
        QVERIFY2(told.join(u' ').contains(NoVoice), qPrintable(told.join(u'|')));
        QVERIFY(told.join(u' ').contains(u"zählt nicht als falsch"_s));
        road.pupil.click(page.Button1);
        QCOMPARE(page.Label2->caption(), u"Satz 2 von 2"_s);
        QVERIFY(road.toldNotPlayed());
        // The second could not be played either; this one is written all
        // the same and is right.
        QVERIFY(road.write(u"Wir fahren morgen zur Schule."_s));
        road.pupil.click(page.Button1);
        road.pupil.click(findScreen<DictationCheckpoint>(road.program)->Button1);
        QCOMPARE(road.program.desk.screenOnTop(), findScreen<Result>(road.program));
        const GivenAnswer& first = *std::ranges::find(
            road.program.session.record().answers, Stage::Dictation, &GivenAnswer::stage);
        QCOMPARE(first.plays, 0);
        QVERIFY(first.words.empty());
    }

    // With the system's own speech under Wine: the first sentence's
    // recording plays on the sound device; the second, which only a voice
    // could read, is told in the box with Wine's reason, the pupil writes
    // it all the same and goes on to the result.
    void withTheSystemsSpeech()
    {
#ifndef Q_OS_WIN
        QSKIP("Windows' speech; without a voice on Linux: tst_speech");
#endif
        DictationRoad road(set(1), [] { return Speech::open(); });
        QStringList told;
        BoxWatcher boxes([&](QDialog& box) {
            for (QLabel* label : box.findChildren<QLabel*>())
                told << label->text();
        });
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QVERIFY(QTest::qWaitFor([&] { return page.plays() == 1; }, 20000));
        QVERIFY(told.isEmpty());
        QVERIFY(road.write(u"Der Hund bellt laut."_s));
        QCOMPARE(page.Edit15->text(), u"1"_s);
        road.pupil.click(page.Button1);
        QCOMPARE(page.Label2->caption(), u"Satz 2 von 2"_s);
        QVERIFY(road.toldNotPlayed());
        QVERIFY2(told.join(u' ').contains(u"Auf diesem Rechner gibt es keine deutsche Stimme."_s),
            qPrintable(told.join(u'|')));
        QVERIFY(told.join(u' ').contains(u"zählt nicht als falsch"_s));
        QVERIFY(road.write(u"Wir fahren morgen zur Schule."_s));
        road.pupil.click(page.Button1);
        road.pupil.click(findScreen<DictationCheckpoint>(road.program)->Button1);
        QCOMPARE(road.program.desk.screenOnTop(), findScreen<Result>(road.program));
        std::vector<int> plays;
        for (const GivenAnswer& answer : road.program.session.record().answers) {
            if (answer.stage == Stage::Dictation)
                plays.push_back(answer.plays);
        }
        QCOMPARE(plays, (std::vector<int> {1, 0}));
    }

    // The plays run out: after as many as the set allows both buttons are
    // disabled and the note says so; F9 plays no more.
    void thePlaysRunOut()
    {
        DictationRoad road(set(1, 2), [] { return Speech::open(); });
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QCOMPARE(page.Label3->caption(), u"Noch einmal vorlesen geht."_s);
        QVERIFY(page.Button2->isEnabled() && page.Button3->isEnabled());
        road.pupil.key(Qt::Key_F9);
        QCOMPARE(page.Label3->caption(), u"Du hast den Satz so oft gehört, wie es geht."_s);
        QVERIFY(!page.Button2->isEnabled() && !page.Button3->isEnabled());
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        QVERIFY(QTest::qWaitFor([&] { return page.plays() == 1; }, 20000));
        road.pupil.key(Qt::Key_F9);
        QTest::qWait(200);
        QCOMPARE(page.plays(), 1);
    }

    // TAB reaches the field, "prüfen", both buttons, "weiter" once it is
    // enabled and the score field; the field is named by which sentence of
    // how many; the correction is read word by word with its verdicts.
    void keysAndScreenReaders()
    {
        DictationRoad road(set(1), [] { return Speech::silent(u"stumm"_s); });
        BoxWatcher boxes;
        QVERIFY(road.toTheDictation());
        DictationPage& page = road.page();
        QAccessibleInterface* field = QAccessible::queryAccessibleInterface(page.Edit1);
        QCOMPARE(field->text(QAccessible::Name), u"Satz 1 von 2"_s);
        QVERIFY(road.toldNotPlayed());
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        QList<QWidget*> reached;
        for (int i = 0; i < 6; ++i) {
            road.pupil.tab();
            reached << QApplication::focusWidget();
        }
        QCOMPARE(reached,
            (QList<QWidget*> {
                page.Button4, page.Button2, page.Button3, page.Button1, page.Edit15, page.Edit1}));
        if (const QByteArray shots = qgetenv("MELVARO_DICTATION_SHOTS"); !shots.isEmpty())
            road.program.desk.grab().save(QString::fromLocal8Bit(shots) + u"/before.png"_s);
        QVERIFY(road.write(u"Der bellt laut. heute"_s));
        QCOMPARE(road.marks(),
            (QStringList {u"Der (richtig)"_s, u"[Hund] (fehlt)"_s, u"bellt (richtig)"_s, u"laut. (richtig)"_s,
                u"heute (zu viel)"_s}));
        QAccessibleInterface* missing = QAccessible::queryAccessibleInterface(page.marks[1]);
        QCOMPARE(missing->text(QAccessible::Name), u"[Hund]"_s);
        QCOMPARE(missing->text(QAccessible::Description), u"fehlt"_s);
        // The marks are struck through or underlined, not told by colour alone.
        QVERIFY(page.marks[4]->font().strikeOut());
        QVERIFY(page.marks[1]->font().underline());
        QVERIFY(!page.marks[0]->font().strikeOut() && !page.marks[0]->font().underline());
        if (const QByteArray shots = qgetenv("MELVARO_DICTATION_SHOTS"); !shots.isEmpty())
            road.program.desk.grab().save(QString::fromLocal8Bit(shots) + u"/after.png"_s);
    }

private:
    // The set with its recording beside it in the suite's folder.
    ExerciseSet set(int passMark, int plays = 0) const
    {
        SetFormat::Read read = SetFormat::parse(setText(passMark, plays));
        if (!read.errors.empty())
            qWarning("the test's set has faults: %s", qPrintable(read.errors.front().text()));
        read.set.dictation->sentences[0].recordingPath = folder.filePath(u"ton.wav"_s);
        return read.set;
    }

#ifndef Q_OS_WIN
    std::unique_ptr<SoundRoom> room;
#endif
    QTemporaryDir folder;
};

MELVARO_TEST_MAIN(DictationPageTest)
#include "tst_dictation_page.moc"
