// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a page read aloud is heard: from a pupil's click on the page's
// speaker button (and on the dictation page's "vorlesen") to the first
// loud sample at the sink, as bench/speech.cpp measures say(): the
// program offscreen with reading aloud on and a set with a dictation, in a
// sound room of the benchmark's own. The voice opens as the program
// starts; the rounds begin once it is ready, as they would for a pupil who
// has read the title first (the time that takes is printed too).
#include "Milliseconds.h"
#include "exercises/SetFormat.h"
#include "platform/Speech.h"
#include "screens/CheckpointA.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/StageA.h"
#include "screens/Title.h"
#include "tests/Road.h"
#include "tests/SoundRoom.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The milliseconds from the press to the first sound, once the voice has
// ended and the sink is quiet again; -1 where nothing was heard.
double firstSound(SoundRoom& room, Desk& desk, const std::function<void()>& press)
{
    room.listenFromNow();
    press();
    const bool heard = QTest::qWaitFor([&] { return room.heardAfterMs() >= 0; }, 10000);
    const double ms = room.heardAfterMs();
    // A voice that never ends would speak into the next round.
    if (!QTest::qWaitFor([&] { return !desk.speech().busy(); }, 60000))
        return -1;
    QTest::qWait(300);
    return heard ? ms : -1;
}

}

class ReadAloudBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pressToFirstSound()
    {
        const int rounds = qEnvironmentVariableIntValue("MELVARO_BENCH_ROUNDS") > 0
            ? qEnvironmentVariableIntValue("MELVARO_BENCH_ROUNDS")
            : 10;
        SoundRoom room;
        QVERIFY2(room.ready(), qPrintable(room.failure));
        QVERIFY(room.startRecording());
        const SetFormat::Read read = SetFormat::parse("Titel: Vorlesen\n"
                                                      "Teil A:\n"
                                                      "Ich glaube, *dass/das* es regnet.\n"
                                                      "Diktat:\n"
                                                      "Der Hund bellt laut im Garten.\n");
        QVERIFY(read.errors.empty());
        QElapsedTimer started;
        started.start();
        Road road({}, Building::allFirst, {.set = read.set, .readAloud = true});
        QVERIFY(road.pupil.start());
        Desk& desk = road.program.desk;
        QVERIFY(QTest::qWaitFor([&] { return desk.speech().ready(); }, 10000));
        const double ready = double(started.nsecsElapsed()) / 1e6;
        QVERIFY2(desk.speech().hasGermanVoice(), qPrintable(desk.speech().noVoice()));

        std::vector<double> title, direct;
        for (int round = 0; round < rounds; ++round) {
            title.push_back(
                firstSound(room, desk, [&] { road.pupil.click(desk.screenOnTop()->speakerButton()); }));
            direct.push_back(firstSound(room, desk, [&] {
                desk.speech().say(u"Melvaro 2. Neue Konzeption der Brenvik."_s, Speech::Pace::Normal,
                    [](const Speech::Ending&) {});
            }));
        }

        road.pupil.click(findScreen<Title>(road.program)->Button1);
        road.pupil.click(findScreen<Instructions>(road.program)->Button1);
        road.pupil.click(findScreen<StageA>(road.program)->Label3);
        road.pupil.click(findScreen<CheckpointA>(road.program)->Button1);
        DictationPage& page = *findScreen<DictationPage>(road.program);
        QVERIFY(road.expectOnTop(&page));
        QVERIFY(QTest::qWaitFor([&] { return !desk.speech().busy(); }, 20000));
        QTest::qWait(300);
        std::vector<double> sentence, dictationPage;
        for (int round = 0; round < rounds; ++round) {
            sentence.push_back(firstSound(room, desk, [&] { road.pupil.click(page.Button2); }));
            dictationPage.push_back(firstSound(room, desk, [&] { road.pupil.click(page.speakerButton()); }));
        }
        room.stopRecording();
        std::printf("the voice ready %.0f ms after the program was made\n", ready);
        print("the title's speaker button to first sound", title);
        print("the same text by say() to first sound", direct);
        print("the dictation page's \"vorlesen\" to first sound", sentence);
        print("the dictation page's speaker button to first sound", dictationPage);
    }
};

MELVARO_TEST_MAIN(ReadAloudBenchmark)
#include "read_aloud.moc"
