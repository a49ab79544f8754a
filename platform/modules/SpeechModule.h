// SPDX-License-Identifier: GPL-3.0-or-later
// What both speech modules do on the GUI thread, whatever speaks and plays
// for them: the voice on a thread of its own, each say() handed to it and
// what it reports handed back, a recording's WAV file read and its samples
// given to the engine's output, one thing at a time, stop(), and the limit
// within which speech must begin. A module adds its engine: a Voice, and a
// Playback made by playback().
#pragma once

#include "platform/Speech.h"
#include "platform/WaveFile.h"

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <future>

class SpeechModule : public Speech {
public:
    // The engine's voice: made here, then moved to the module's thread and
    // used and deleted there alone. It reports what it does with the number
    // of the say() it belongs to, and nothing of a say() it was told to
    // stop.
    class Voice : public QObject {
    public:
        enum class State { Speaking, Spoken, Failed };

        // Returns why there is no German voice, or nothing.
        virtual QString prepare() = 0;
        virtual void say(int number, const QString& text, Pace pace) = 0;
        virtual void stop() = 0;

    protected:
        void report(int said, State state) const { reporter(said, state); }

    private:
        friend class SpeechModule;
        std::function<void(int said, State)> reporter;
    };

    // A recording as the engine's output plays it, on the GUI thread.
    class Playback {
    public:
        Playback() = default;
        Playback(const Playback&) = delete;
        Playback& operator=(const Playback&) = delete;
        virtual ~Playback() = default;

        // Hands the samples to the output; false where it refuses them.
        virtual bool start() = 0;
        // Silent at once; the playback itself is kept a while longer.
        virtual void halt() = 0;

    protected:
        // It is the one under way: what its output reports counts.
        bool isPlaying() const;
        // What the output reports, heard only from the playback under way:
        // it sounds (the limit on its start is met), it has played to its
        // end, or it has broken off.
        void begun();
        void ended();
        void failed();
        // For an output that tells no start: it must end within `ms`.
        void endWithin(int ms);

    private:
        friend class SpeechModule;
        SpeechModule* module = nullptr;
        QString name; // of its file
    };

    ~SpeechModule() override;

    // Waits for the voice to be ready, the first time.
    QString noVoice() const final { return missing.get(); }
    bool ready() const final { return known(); }
    void say(const QString& text, Pace pace, Done done) final;
    void play(const QString& file, Done done) final;
    void stop() final;
    bool busy() const final { return kind != Kind::None; }

protected:
    // `unfinished` is the failure of a recording that the limit ends.
    SpeechModule(std::unique_ptr<Voice> voice, QString unfinished);

    // Whether the system has a sound output at all.
    virtual bool hasOutput() const = 0;
    // The engine's playback of a sound whose samples are `samples`, not yet
    // started, or none where the output cannot be opened for it.
    virtual std::unique_ptr<Playback> playback(const WaveFile::Sound& sound, QByteArray samples) = 0;

    // Adds the silence played after a recording to its samples, in frames
    // of `frameBytes` as the output takes them: an output that reports the
    // last samples handed over may still hold a tenth of a second of them,
    // which was lost from the end of the sentence.
    static void padWithSilence(QByteArray& samples, const WaveFile::Sound& sound, int frameBytes);

private:
    enum class Kind { None, Saying, Playing };

    void begin(Kind starting, Done done);
    void failLater(const QString& why);
    bool known() const { return missing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
    void voiceState(int said, Voice::State state);
    void retire();
    void finish(const Ending& ending);

    QObject anchor; // what its connections and timers are bound to; first made, last gone
    QThread voiceThread;
    Voice* voice = nullptr; // lives on voiceThread, deleted there
    std::shared_future<QString> missing; // why there is no German voice, once prepared
    std::unique_ptr<Playback> current;
    std::unique_ptr<Playback> retired; // the one stopped last
    QTimer startLimit;
    const QString unfinished;
    Kind kind = Kind::None;
    Done underWay;
    int generation = 0;
};
