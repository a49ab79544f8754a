// SPDX-License-Identifier: GPL-3.0-or-later
// How soon speech and a recording are heard: from the call (say(), play())
// to the first loud sample at the sink, recorded from the monitor of a
// PulseAudio null sink of the benchmark's own as its recorder hands the
// samples over (the way the floor figures below were measured). Beside the
// program's figures the floor on the same sink: spd-say to the running
// dispatcher and paplay of the same WAV file. Each start measures once the
// first sentence of a run (the module loaded, speech-dispatcher started)
// and of a voice prepared ahead, and then `rounds` warm ones of each kind;
// bench/speech.sh runs it several times.
#include "platform/Speech.h"
#include "Milliseconds.h"
#include "tests/SoundRoom.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Sentence = u"Der Hund bellt laut im Garten."_s;

bool runUntil(const std::function<bool()>& holds, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// The milliseconds from `start` to the first sound, once whatever it
// started has ended and the sink is quiet again; -1 where nothing was heard.
double firstSound(SoundRoom& room, const std::function<void(std::function<void()> ended)>& start)
{
    bool ended = false;
    room.listenFromNow();
    start([&ended] { ended = true; });
    const bool heard = runUntil([&] { return room.heardAfterMs() >= 0; }, 10000);
    runUntil([&] { return ended; }, 20000);
    const double ms = room.heardAfterMs();
    runUntil([] { return false; }, 300); // the tail of the sound, then quiet
    return heard ? ms : -1;
}

std::function<void(std::function<void()>)> external(const QString& program, const QStringList& arguments)
{
    return [program, arguments](std::function<void()> ended) {
        auto* process = new QProcess;
        QObject::connect(process, &QProcess::finished, process, [process, ended] {
            process->deleteLater();
            ended();
        });
        process->start(program, arguments);
    };
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    SoundRoom room;
    if (!room.ready() || !room.startRecording()) {
        std::fprintf(stderr, "no sound room: %s\n", qPrintable(room.failure));
        return 1;
    }
    QTemporaryDir folder;
    const QString recording = folder.filePath(u"hund.wav"_s);
    QProcess::execute(u"sh"_s,
        {u"-c"_s,
            u"espeak-ng -v de -w '%1/roh.wav' '%2' && sox '%1/roh.wav' -r 16000 -c 1 -b 16 '%3'"_s.arg(
                folder.path(), Sentence, recording)});
    if (!QFile::exists(recording)) {
        std::fprintf(stderr, "no recording made (espeak-ng, sox)\n");
        return 1;
    }

    // The first sentence of a run: the module loaded, the voice made (which
    // starts speech-dispatcher), then said.
    std::unique_ptr<Speech> speech;
    double opened = 0;
    const double firstSay = firstSound(room, [&](std::function<void()> ended) {
        QElapsedTimer opening;
        opening.start();
        speech = Speech::open();
        opened = double(opening.nsecsElapsed()) / 1e6;
        speech->say(Sentence, Speech::Pace::Normal, [ended](const Speech::Ending&) { ended(); });
    });
    // The first sentence where the page opened speech ahead, as it comes
    // up: a new voice with its dispatcher running, prepared, then said.
    std::unique_ptr<Speech> ahead = Speech::open();
    QElapsedTimer preparing;
    preparing.start();
    ahead->hasGermanVoice();
    const double prepared = double(preparing.nsecsElapsed()) / 1e6;
    const double aheadSay = firstSound(room, [&](std::function<void()> ended) {
        ahead->say(Sentence, Speech::Pace::Normal, [ended](const Speech::Ending&) { ended(); });
    });
    ahead.reset();
    if (!speech->hasGermanVoice()) {
        std::fprintf(stderr, "no German voice: %s\n", qPrintable(speech->noVoice()));
        return 1;
    }
    std::vector<double> say, play, spdSay, paplay;
    for (int round = 0; round < rounds; ++round) {
        say.push_back(firstSound(room, [&](std::function<void()> ended) {
            speech->say(Sentence, Speech::Pace::Normal, [ended](const Speech::Ending&) { ended(); });
        }));
        play.push_back(firstSound(room, [&](std::function<void()> ended) {
            speech->play(recording, [ended](const Speech::Ending&) { ended(); });
        }));
        spdSay.push_back(firstSound(room, external(u"spd-say"_s, {u"-l"_s, u"de"_s, u"-w"_s, Sentence})));
        paplay.push_back(firstSound(room, external(u"paplay"_s, {recording})));
    }
    std::printf("first say() of a run, the module loaded and the dispatcher started by it: %.1f ms "
                "(Speech::open() itself %.1f ms)\n",
        firstSay, opened);
    std::printf(
        "first say() of a voice prepared ahead (%.1f ms to prepare it): %.1f ms\n", prepared, aheadSay);
    print("say() to first sound", say);
    print("play() to first sound", play);
    print("floor: spd-say to the running dispatcher", spdSay);
    print("floor: paplay", paplay);
    speech.reset();
    room.stopRecording();
    return 0;
}
