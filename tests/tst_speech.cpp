// SPDX-License-Identifier: GPL-3.0-or-later
// Speech and sound with real parts: the speech module speaking through
// speech-dispatcher and espeak-ng and playing a WAV file, in a room of the
// suite's own (its own runtime folder, PulseAudio with a null sink whose
// monitor is recorded, and the dispatcher the first voice starts there);
// and the start-up and the built-in exercise, which never load the module.
// One room for the suite, not one per test: speech-dispatcher's client
// library takes the runtime folder once per process (GLib keeps it), and
// Qt's audio output keeps its first connection to PulseAudio.
#include "Helpers.h"
#include "Road.h"
#include "SoundRoom.h"
#include "Tones.h"
#include "platform/Modules.h"
#include "platform/Speech.h"
#include "screens/Result.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Heard {
    bool ended = false;
    Speech::Ending ending;
    std::vector<qint16> samples;
};

// Starts the recorder, runs `start`, waits for its `done` and a little
// sound after it, and hands back what the sink played.
Heard listen(SoundRoom& room, Speech& speech, const std::function<void(Speech::Done)>& start)
{
    Heard heard;
    if (!room.startRecording()) {
        heard.ending.failure = u"parec does not record"_s;
        return heard;
    }
    start([&heard](const Speech::Ending& ending) {
        heard.ended = true;
        heard.ending = ending;
    });
    if (!QTest::qWaitFor([&] { return heard.ended; }, 20000))
        heard.ending.failure = u"done never came"_s;
    else if (speech.busy())
        heard.ending.failure = u"busy after done"_s;
    QTest::qWait(300); // what the sink still holds after the end
    heard.samples = room.stopRecording();
    return heard;
}

QString toneFile(const QTemporaryDir& folder, double seconds)
{
    const QString path = folder.filePath(u"ton.wav"_s);
    QProcess::execute(u"sox"_s,
        {u"-n"_s, u"-r"_s, u"22050"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, path, u"synth"_s,
            QString::number(seconds), u"sine"_s, u"440"_s, u"vol"_s, u"0.5"_s});
    return path;
}

const QString Sentence = u"Der Hund bellt laut im Garten."_s;

}

class SpeechTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        room = std::make_unique<SoundRoom>();
        QVERIFY2(room->ready(), qPrintable(room->failure));
    }
    void cleanupTestCase() { room.reset(); }
    void cleanup() { expectNothingLeftBehind(); }

    // First, before any test loads it: the start-up and a whole run of the
    // built-in exercise leave the speech module, Qt's speech and its
    // multimedia unmapped.
    void theBuiltInExerciseLoadsNoSpeech()
    {
        {
            Road road({}, Building::titleFirst);
            QVERIFY(road.pupil.start());
            QVERIFY(road.throughIntroduction());
            QVERIFY(road.stageA(0));
            QVERIFY(road.stageB(0));
            QVERIFY(road.stageC(0));
            QVERIFY(road.stageD(0));
            QVERIFY(road.expectOnTop(findScreen<Result>(road.program)));
        }
        for (const QString& part : {u"melvaro2-speech"_s, u"libQt6TextToSpeech"_s, u"libQt6Multimedia"_s})
            QVERIFY2(mappedLibraries(part).isEmpty(), qPrintable(mappedLibraries(part).join(u", "_s)));
        // And the module is there to be loaded, so the check above could fail
        // (loaded only: a voice made here would start a dispatcher outside
        // any room).
        QVERIFY(std::holds_alternative<QFunctionPointer>(Modules::entry(u"speech"_s)));
        QVERIFY(!mappedLibraries(u"melvaro2-speech"_s).isEmpty());
        QVERIFY(!mappedLibraries(u"libQt6TextToSpeech"_s).isEmpty());
    }

    // Where nothing can speak, each call fails on the event loop with the
    // reason, and the next call is taken as well.
    void silentSpeechSaysWhy()
    {
        const std::unique_ptr<Speech> speech = Speech::silent(u"Keine Stimme."_s);
        QVERIFY(speech->ready());
        QVERIFY(!speech->hasGermanVoice());
        QCOMPARE(speech->noVoice(), u"Keine Stimme."_s);
        std::vector<Speech::Ending> endings;
        speech->say(Sentence, Speech::Pace::Normal, [&](const Speech::Ending& e) { endings.push_back(e); });
        QVERIFY(endings.empty()); // never inside the call
        QVERIFY(speech->busy());
        QTRY_COMPARE(endings.size(), std::size_t(1));
        QVERIFY(!endings[0].played);
        QCOMPARE(endings[0].failure, u"Keine Stimme."_s);
        speech->play(u"gibt-es-nicht.wav"_s, [&](const Speech::Ending& e) { endings.push_back(e); });
        speech->stop(); // its done never comes
        QVERIFY(!speech->busy());
        QTest::qWait(20);
        QCOMPARE(endings.size(), std::size_t(1));
    }

    // The German voice speaks the sentence into the sink, slowly for longer;
    // done comes once it has been said.
    void saySpeaksGermanSlowerWhenSlow()
    {
        const std::unique_ptr<Speech> speech = Speech::open();
        QVERIFY2(speech->hasGermanVoice(), qPrintable(speech->noVoice()));
        QVERIFY(speech->ready());
        const Heard normal = listen(
            *room, *speech, [&](Speech::Done done) { speech->say(Sentence, Speech::Pace::Normal, done); });
        QVERIFY2(normal.ending.played, qPrintable(normal.ending.failure));
        const double normalSeconds = SoundRoom::soundSeconds(normal.samples);
        // espeak-ng's German voice takes about 1.6 s for it.
        QVERIFY2(normalSeconds > 1.0 && normalSeconds < 3.0, qPrintable(QString::number(normalSeconds)));
        const Heard slow = listen(
            *room, *speech, [&](Speech::Done done) { speech->say(Sentence, Speech::Pace::Slow, done); });
        QVERIFY2(slow.ending.played, qPrintable(slow.ending.failure));
        const double slowSeconds = SoundRoom::soundSeconds(slow.samples);
        qInfo("sound: %.2f s normal, %.2f s slow", normalSeconds, slowSeconds);
        QVERIFY2(slowSeconds > 1.25 * normalSeconds && slowSeconds < 3 * normalSeconds,
            qPrintable(u"%1 s slow, %2 s normal"_s.arg(slowSeconds).arg(normalSeconds)));
    }

    // A recording plays whole into the sink, then done; a file that is
    // missing or no sound fails with its name.
    void playPlaysTheRecording()
    {
        QTemporaryDir folder;
        const QString tone = toneFile(folder, 0.8);
        QVERIFY(QFile::exists(tone));
        const std::unique_ptr<Speech> speech = Speech::open();
        const Heard played = listen(*room, *speech, [&](Speech::Done done) { speech->play(tone, done); });
        QVERIFY2(played.ending.played, qPrintable(played.ending.failure));
        const double seconds = SoundRoom::soundSeconds(played.samples);
        QVERIFY2(seconds > 0.7 && seconds < 0.9, qPrintable(QString::number(seconds)));

        QFile text(folder.filePath(u"kein-ton.wav"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Das ist kein Ton.\n");
        text.close();
        for (const QString& file : {text.fileName(), folder.filePath(u"fehlt.wav"_s)}) {
            const Heard failed = listen(*room, *speech, [&](Speech::Done done) { speech->play(file, done); });
            QVERIFY(!failed.ending.played);
            QVERIFY2(failed.ending.failure.contains(QFileInfo(file).fileName()),
                qPrintable(failed.ending.failure));
            QCOMPARE(SoundRoom::soundSeconds(failed.samples), 0.0);
        }
    }

    // Each kind of sample the reader takes sounds as long as it lasts: 24
    // bits widened to the output's 32, and the silence after it silent (an
    // 8-bit one halfway up).
    void eachKindOfSamplePlaysWhole_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("channels");
        QTest::newRow("8 bits") << 8 << false << 1;
        QTest::newRow("16 bits, stereo") << 16 << false << 2;
        QTest::newRow("24 bits") << 24 << false << 1;
        QTest::newRow("32 bits") << 32 << false << 1;
        QTest::newRow("floating point, stereo") << 32 << true << 2;
    }
    void eachKindOfSamplePlaysWhole()
    {
        QFETCH(int, bits);
        QFETCH(bool, floating);
        QFETCH(int, channels);
        QTemporaryDir folder;
        const QString tone = folder.filePath(u"ton.wav"_s);
        QVERIFY(writeTone(tone, 0.6, {.bitsPerSample = bits, .floating = floating, .channels = channels}));
        const std::unique_ptr<Speech> speech = Speech::open();
        const Heard played = listen(*room, *speech, [&](Speech::Done done) { speech->play(tone, done); });
        QVERIFY2(played.ending.played, qPrintable(played.ending.failure));
        const double seconds = SoundRoom::soundSeconds(played.samples);
        QVERIFY2(seconds > 0.5 && seconds < 0.7, qPrintable(QString::number(seconds)));
    }

    // A new say() ends the one under way, whose done never comes.
    void aNewSayEndsTheLastOne()
    {
        const std::unique_ptr<Speech> speech = Speech::open();
        int firstEnded = 0;
        QVERIFY(room->startRecording());
        // Said before the voice is ready (its thread lists the voices for a
        // second): spoken once it is.
        QVERIFY(!speech->ready());
        speech->say(u"Wir fahren morgen mit dem Fahrrad zur Schule und dann nach Hause."_s,
            Speech::Pace::Slow, [&](const Speech::Ending&) { ++firstEnded; });
        room->listenFromNow();
        QVERIFY(QTest::qWaitFor([&] { return room->heardAfterMs() >= 0; }, 20000));
        QTest::qWait(300);
        Speech::Ending second;
        bool ended = false;
        speech->say(u"Ja."_s, Speech::Pace::Normal, [&](const Speech::Ending& e) {
            second = e;
            ended = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY2(second.played, qPrintable(second.failure));
        QTest::qWait(200);
        QCOMPARE(firstEnded, 0);
        // Not the long sentence to its end: slowly it takes well over 3 s.
        QVERIFY(SoundRoom::soundSeconds(room->stopRecording()) < 2.5);
    }

    // No dispatcher to reach: the voice is missing, said in German, and
    // say() fails; a recording still plays.
    void withoutADispatcherTheVoiceIsMissing()
    {
        // An address where no dispatcher listens, which none is started for.
        qputenv("SPEECHD_ADDRESS", "unix_socket:" + QFile::encodeName(room->folder()) + "/nobody.sock");
        const std::unique_ptr<Speech> speech = Speech::open();
        const bool voice = speech->hasGermanVoice(); // once the voice's thread has tried
        qunsetenv("SPEECHD_ADDRESS");
        QVERIFY(!voice);
        QVERIFY2(speech->noVoice().contains(u"Sprachausgabe"_s), qPrintable(speech->noVoice()));
        const Heard said = listen(
            *room, *speech, [&](Speech::Done done) { speech->say(Sentence, Speech::Pace::Normal, done); });
        QVERIFY(!said.ending.played);
        QCOMPARE(said.ending.failure, speech->noVoice());
        QTemporaryDir folder;
        const QString tone = toneFile(folder, 0.3);
        const Heard played = listen(*room, *speech, [&](Speech::Done done) { speech->play(tone, done); });
        QVERIFY2(played.ending.played, qPrintable(played.ending.failure));
    }

private:
    std::unique_ptr<SoundRoom> room;
};

MELVARO_TEST_MAIN(SpeechTest)
#include "tst_speech.moc"
