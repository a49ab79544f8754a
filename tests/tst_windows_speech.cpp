// SPDX-License-Identifier: GPL-3.0-or-later
// Speech and sound on Windows, under Wine: the speech module on the
// system's SAPI and wave output, loaded only when speech is asked for;
// what it says where there is no German voice (Wine's SAPI lists one
// voice with no language, and implements neither a voice's pace nor its
// speaking); recordings of each kind
// of sample played to their end on the sound device (a PulseAudio null
// sink that windows-tests.sh starts for Wine's driver), or, run with
// MELVARO_TEST_SOUND=none and no sound server, the German reason that
// there is no sound output.
#include "Helpers.h"
#include "Road.h"
#include "Tones.h"
#include "platform/Modules.h"
#include "platform/Speech.h"
#include "screens/Result.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::Literals::StringLiterals;

namespace {

bool loaded(const wchar_t* library)
{
    return GetModuleHandleW(library) != nullptr;
}

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

bool withoutSound()
{
    return qgetenv("MELVARO_TEST_SOUND") == "none";
}

const QString NoSoundOutput
    = u"Dieser Rechner hat keine Tonausgabe; die Aufnahme kann nicht abgespielt werden."_s;

struct Heard {
    bool ended = false;
    Speech::Ending ending;
    double seconds = 0; // from the call to its done
};

Heard await(Speech& speech, const std::function<void(Speech::Done)>& start)
{
    Heard heard;
    QElapsedTimer clock;
    clock.start();
    start([&](const Speech::Ending& ending) {
        heard.ended = true;
        heard.ending = ending;
        heard.seconds = double(clock.elapsed()) / 1000;
    });
    if (heard.ended)
        heard.ending.failure = u"done came inside the call"_s;
    else if (!QTest::qWaitFor([&] { return heard.ended; }, 20000))
        heard.ending.failure = u"done never came"_s;
    else if (speech.busy())
        heard.ending.failure = u"busy after done"_s;
    return heard;
}

}

class WindowsSpeechTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // First, before any test loads it: the start-up and a whole run of the
    // built-in exercise load neither the module nor SAPI (the wave output's
    // winmm is Qt Core's own); then the module is there to be loaded, so that could fail.
    void theBuiltInExerciseLoadsNoSpeech()
    {
        {
            Road road;
            QVERIFY(road.throughIntroduction());
            QVERIFY(road.stageA(0));
            QVERIFY(road.stageB(0));
            QVERIFY(road.stageC(0));
            QVERIFY(road.stageD(0));
            QVERIFY(road.expectOnTop(findScreen<Result>(road.program)));
        }
        QVERIFY(!loaded(L"melvaro2-speech.dll"));
        QVERIFY(!loaded(L"sapi.dll"));
        const std::variant<QFunctionPointer, QString> entry = Modules::entry(u"speech"_s);
        const QString* failure = std::get_if<QString>(&entry);
        QVERIFY2(!failure, failure ? qPrintable(*failure) : "");
        QVERIFY(loaded(L"melvaro2-speech.dll"));
    }

    // Wine has no German voice: the module says so in German, once its
    // thread has looked, and say() fails with that reason on the event
    // loop, at either pace, and again the next time.
    void withoutAGermanVoiceSayGivesTheReason()
    {
        if (!underWine())
            QSKIP("what Wine's SAPI has; a Windows with a German voice speaks");
        const std::unique_ptr<Speech> speech = Speech::open();
        QCOMPARE(speech->noVoice(), u"Auf diesem Rechner gibt es keine deutsche Stimme."_s);
        QVERIFY(speech->ready());
        QVERIFY(loaded(L"sapi.dll"));
        for (const Speech::Pace pace : {Speech::Pace::Normal, Speech::Pace::Slow}) {
            const Heard said = await(*speech, [&](Speech::Done done) {
                speech->say(u"Der Hund bellt laut im Garten."_s, pace, std::move(done));
            });
            QVERIFY(said.ended);
            QVERIFY(!said.ending.played);
            QCOMPARE(said.ending.failure, speech->noVoice());
        }
    }

    // Each kind of sample the reader takes plays to its end: done comes no
    // sooner than the recording lasts. Without a sound output each says so.
    void recordingsPlayToTheirEnd_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<int>("channels");
        QTest::newRow("8 bits") << 8 << false << 1;
        QTest::newRow("16 bits, stereo") << 16 << false << 2;
        QTest::newRow("24 bits") << 24 << false << 1;
        QTest::newRow("32 bits") << 32 << false << 1;
        QTest::newRow("floating point") << 32 << true << 2;
    }
    void recordingsPlayToTheirEnd()
    {
        QFETCH(int, bits);
        QFETCH(bool, floating);
        QFETCH(int, channels);
        QTemporaryDir folder;
        const QString tone = folder.filePath(u"ton.wav"_s);
        QVERIFY(writeTone(tone, 0.6, {.bitsPerSample = bits, .floating = floating, .channels = channels}));
        const std::unique_ptr<Speech> speech = Speech::open();
        const Heard played = await(*speech, [&](Speech::Done done) { speech->play(tone, std::move(done)); });
        QVERIFY2(played.ended, qPrintable(played.ending.failure));
        if (withoutSound()) {
            QVERIFY(!played.ending.played);
            QCOMPARE(played.ending.failure, NoSoundOutput);
            return;
        }
        QVERIFY2(played.ending.played, qPrintable(played.ending.failure));
        QVERIFY2(played.seconds >= 0.6 && played.seconds < 5, qPrintable(QString::number(played.seconds)));
    }

    // A file that is no sound, one that is missing: a German reason with
    // its name, whether or not there is a sound output.
    void aFileThatCannotBePlayedSaysWhy()
    {
        QTemporaryDir folder;
        QFile text(folder.filePath(u"kein-ton.wav"_s));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Das ist kein Ton.\n");
        text.close();
        const std::unique_ptr<Speech> speech = Speech::open();
        const struct {
            QString file;
            QString reason;
        } cases[] = {
            {text.fileName(), u"Die Aufnahme „kein-ton.wav“ lässt sich nicht abspielen: "_s},
            {folder.filePath(u"fehlt.wav"_s), u"Die Aufnahme „fehlt.wav“ gibt es nicht."_s},
        };
        for (const auto& [file, reason] : cases) {
            const Heard failed
                = await(*speech, [&](Speech::Done done) { speech->play(file, std::move(done)); });
            QVERIFY(failed.ended);
            QVERIFY(!failed.ending.played);
            QVERIFY2(failed.ending.failure.startsWith(reason), qPrintable(failed.ending.failure));
        }
    }

    // stop() ends a recording under way, whose done never comes; the next
    // one plays to its end.
    void stopEndsTheRecording()
    {
        if (withoutSound())
            QSKIP("needs a sound output");
        QTemporaryDir folder;
        const QString longTone = folder.filePath(u"lang.wav"_s);
        const QString shortTone = folder.filePath(u"kurz.wav"_s);
        QVERIFY(writeTone(longTone, 3) && writeTone(shortTone, 0.3));
        const std::unique_ptr<Speech> speech = Speech::open();
        int longEnded = 0;
        speech->play(longTone, [&](const Speech::Ending&) { ++longEnded; });
        QTest::qWait(300);
        QVERIFY(speech->busy());
        speech->stop();
        QVERIFY(!speech->busy());
        const Heard next
            = await(*speech, [&](Speech::Done done) { speech->play(shortTone, std::move(done)); });
        QVERIFY2(next.ending.played, qPrintable(next.ending.failure));
        QTest::qWait(200);
        QCOMPARE(longEnded, 0);
    }
};

MELVARO_TEST_MAIN(WindowsSpeechTest)
#include "tst_windows_speech.moc"
