// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/modules/SpeechModule.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Speech that has not begun by then will not: the voice's service is gone
// or hangs. speech-dispatcher's first start and the list of its voices take
// some 1.5 s.
constexpr int StartLimitMs = 10000;
// Silence played after a recording, in seconds.
constexpr double TrailingSilence = 0.25;

// The one wording for every failure of a recording whose exact cause is not told: no playback
// made, a refused start, or a break while it plays.
QString cannotPlay(const QString& name)
{
    return u"Die Aufnahme „%1“ lässt sich nicht abspielen."_s.arg(name);
}

}

// False until play() has set the module, and again once retire() has moved the playback out of
// current or stop() has set the kind to None. Late signals from an output already put aside thus
// change nothing.
bool SpeechModule::Playback::isPlaying() const
{
    return module && module->current.get() == this && module->kind == Kind::Playing;
}

void SpeechModule::Playback::begun()
{
    if (isPlaying())
        module->startLimit.stop();
}

// Finishing from the output's own handler works because finish() moves this object to retired
// instead of deleting it.
void SpeechModule::Playback::ended()
{
    if (isPlaying())
        module->finish({.played = true});
}

void SpeechModule::Playback::failed()
{
    if (isPlaying())
        module->finish({.played = false, .failure = cannotPlay(name)});
}

// Restarts the single timer, so the limit on the start becomes one on the end. With the wave
// output's 10000 ms of grace, a recording of 3 s gets 13000 ms.
void SpeechModule::Playback::endWithin(int ms)
{
    if (isPlaying())
        module->startLimit.start(ms);
}

SpeechModule::SpeechModule(std::unique_ptr<Voice> made, QString stalled)
    : unfinished(std::move(stalled))
{
    // The thread runs its event loop from here; calls queued for the voice need it.
    voiceThread.start();
    voice = made.release();
    // Called on the voice's thread. Queueing to the anchor brings each report to the GUI thread,
    // so kind, generation and the timer need no lock.
    voice->reporter = [this](int said, Voice::State state) {
        QMetaObject::invokeMethod(
            &anchor, [this, said, state] { voiceState(said, state); }, Qt::QueuedConnection);
    };
    voice->moveToThread(&voiceThread);
    // Shared with the queued call, which fulfils it after the constructor has returned. Being
    // queued first, prepare() runs before any say().
    auto prepared = std::make_shared<std::promise<QString>>();
    missing = prepared->get_future().share();
    QMetaObject::invokeMethod(
        voice, [voice = voice, prepared] { prepared->set_value(voice->prepare()); }, Qt::QueuedConnection);
    startLimit.setSingleShot(true);
    QObject::connect(&startLimit, &QTimer::timeout, &anchor, [this] {
        finish({.played = false,
            .failure
            = kind == Kind::Saying ? u"Die Sprachausgabe hat nicht zu sprechen begonnen."_s : unfinished});
    });
}

SpeechModule::~SpeechModule()
{
    // Drops the pending Done uncalled. The blocking call below then waits for everything queued
    // earlier, a prepare() still running included.
    stop();
    // The engine's voice is ended on its own thread (on Windows COM with it).
    QMetaObject::invokeMethod(
        voice, [voice = voice] { delete voice; }, Qt::BlockingQueuedConnection);
    voiceThread.quit();
    voiceThread.wait();
}

void SpeechModule::say(const QString& text, Pace pace, Done done)
{
    stop();
    begin(Kind::Saying, std::move(done));
    if (text.trimmed().isEmpty())
        return failLater(u"Es gibt nichts vorzulesen."_s);
    // Asked only once the answer is there, since get() would otherwise hold up the GUI thread.
    // Before that the sentence is queued anyway, and a voice that proves unusable reports Failed.
    if (known() && !missing.get().isEmpty())
        return failLater(missing.get());
    QMetaObject::invokeMethod(
        voice, [voice = voice, said = generation, text, pace] { voice->say(said, text, pace); },
        Qt::QueuedConnection);
}

void SpeechModule::play(const QString& file, Done done)
{
    stop();
    begin(Kind::Playing, std::move(done));
    const QString name = QFileInfo(file).fileName();
    QFile recording(file);
    if (!recording.open(QIODevice::ReadOnly))
        return failLater(recording.exists() ? u"Die Aufnahme „%1“ lässt sich nicht öffnen."_s.arg(name)
                                            : u"Die Aufnahme „%1“ gibt es nicht."_s.arg(name));
    const QByteArray start = recording.read(WaveFile::HeaderBytes);
    const std::variant<WaveFile::Sound, QString> read = WaveFile::read(start, recording.size());
    if (const QString* why = std::get_if<QString>(&read))
        return failLater(u"Die Aufnahme „%1“ lässt sich nicht abspielen: %2."_s.arg(name, *why));
    const WaveFile::Sound& sound = std::get<WaveFile::Sound>(read);
    if (!hasOutput())
        return failLater(
            u"Dieser Rechner hat keine Tonausgabe; die Aufnahme kann nicht abgespielt werden."_s);
    recording.seek(sound.dataOffset);
    std::unique_ptr<Playback> made = playback(sound, recording.read(sound.dataBytes));
    if (!made)
        return failLater(cannotPlay(name));
    made->module = this;
    made->name = name;
    Playback* starting = made.get();
    // Set before start(), because isPlaying() compares with current: a report made during start()
    // would otherwise be lost.
    current = std::move(made);
    if (!starting->start()) {
        // finish() may already have moved it to retired during start(). Here it is kept too, not
        // deleted, but without halt().
        if (current.get() == starting)
            retired = std::move(current);
        return failLater(cannotPlay(name));
    }
}

void SpeechModule::stop()
{
    // Makes stale whatever is still queued under the old number, voice reports and failLater()
    // alike.
    ++generation;
    startLimit.stop();
    // Cleared before retire(), so that what the output reports while being halted is ignored.
    const Kind was = std::exchange(kind, Kind::None);
    underWay = {};
    if (was == Kind::Saying)
        QMetaObject::invokeMethod(
            voice, [voice = voice] { voice->stop(); }, Qt::QueuedConnection);
    retire();
}

void SpeechModule::padWithSilence(QByteArray& samples, const WaveFile::Sound& sound, int frameBytes)
{
    // Whole frames, so the channels stay aligned: at 44100 Hz it is 11025 frames, which in 16-bit
    // stereo are 44100 bytes.
    const qsizetype frames = qsizetype(TrailingSilence * sound.sampleRate);
    // Unsigned 8-bit samples are silent halfway up.
    samples.append(frames * frameBytes, sound.bitsPerSample == 8 && !sound.floating ? char(0x80) : '\0');
}

// The limit counts from the request, so the time a voice still spends in prepare() is part of it.
void SpeechModule::begin(Kind starting, Done done)
{
    kind = starting;
    underWay = std::move(done);
    startLimit.start(StartLimitMs);
}

// A failure found inside the call is reported after it, as any other.
void SpeechModule::failLater(const QString& why)
{
    startLimit.stop();
    // Runs from the event loop, once the caller's say() or play() has returned. A stop() or a new
    // request in between changes the generation, and the failure is dropped.
    QTimer::singleShot(0, &anchor, [this, mine = generation, why] {
        if (mine == generation)
            finish({.played = false, .failure = why});
    });
}

void SpeechModule::voiceState(int said, Voice::State state)
{
    // If say() number 5 is stopped, generation is 6 and a late Speaking for 5 ends here.
    if (kind != Kind::Saying || said != generation)
        return;
    switch (state) {
    case Voice::State::Speaking:
        startLimit.stop();
        break;
    case Voice::State::Spoken:
        finish({.played = true});
        break;
    case Voice::State::Failed: {
        // Does not wait: Failed comes out of a say(), which the voice's thread runs after
        // prepare().
        const QString why = missing.get();
        finish({.played = false,
            .failure = why.isEmpty() ? u"Die Sprachausgabe hat den Satz nicht sprechen können."_s : why});
        break;
    }
    }
}

// Called from a handler of the output's own signal too: the playback goes
// when the next one is retired.
void SpeechModule::retire()
{
    if (current) {
        current->halt();
        retired = std::move(current);
    }
}

// All state is reset before done is called, so done may itself call say() or play(). Taking it out
// of underWay first keeps it from being called twice.
void SpeechModule::finish(const Ending& ending)
{
    retire();
    startLimit.stop();
    kind = Kind::None;
    ++generation;
    if (Done done = std::exchange(underWay, {}))
        done(ending);
}
