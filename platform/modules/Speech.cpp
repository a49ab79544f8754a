// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module: Speech through Qt TextToSpeech (on Linux the speechd
// engine, speech-dispatcher with its German voices) and recordings through
// Qt Multimedia's audio output, fed the WAV file's samples directly: no
// media framework to start, so a recording sounds within milliseconds. Its
// one export is the entry point Modules.h names.
#include "platform/Speech.h"

#include "platform/WaveFile.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMediaDevices>
#include <QTextToSpeech>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <future>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's rate runs from -1 to 1, 0 being the voice's own pace; at -0.8
// speech-dispatcher's espeak-ng takes 1.6 times as long for a sentence,
// slow enough to write along and still a sentence, not single words.
constexpr double SlowRate = -0.8;
// Speech that has not begun by then will not: the dispatcher is gone or
// hangs. Its first start and the list of its voices take some 1.5 s.
constexpr int StartLimitMs = 10000;
// Silence played after a recording: the audio output ends when it has
// handed over the last samples, and what it still held, about a tenth of a
// second, was lost from the end of the sentence.
constexpr double TrailingSilence = 0.25;

// The samples as the audio output takes them: 24-bit samples become
// 32-bit ones, and the trailing silence is added.
std::pair<QAudioFormat, QByteArray> playable(const WaveFile::Sound& sound, QByteArrayView data)
{
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    QByteArray samples;
    char silence = 0;
    if (sound.floating) {
        format.setSampleFormat(QAudioFormat::Float);
    } else if (sound.bitsPerSample == 8) {
        format.setSampleFormat(QAudioFormat::UInt8);
        silence = char(0x80);
    } else if (sound.bitsPerSample == 16) {
        format.setSampleFormat(QAudioFormat::Int16);
    } else {
        format.setSampleFormat(QAudioFormat::Int32);
    }
    if (sound.bitsPerSample == 24) {
        samples.reserve(data.size() / 3 * 4);
        for (qsizetype i = 0; i + 2 < data.size(); i += 3)
            samples.append('\0').append(data[i]).append(data[i + 1]).append(data[i + 2]);
    } else {
        samples = data.toByteArray();
    }
    const qsizetype frames = qsizetype(TrailingSilence * sound.sampleRate);
    samples.append(frames * format.bytesPerFrame(), silence);
    return {format, samples};
}

QLocale germanLocale(const QList<QLocale>& locales)
{
    const QLocale* found = nullptr;
    for (const QLocale& locale : locales) {
        if (locale.language() != QLocale::German)
            continue;
        if (locale.territory() == QLocale::Germany)
            return locale;
        if (!found)
            found = &locale;
    }
    return found ? *found : QLocale(QLocale::C);
}

// The voice, on a thread of its own. Qt's speechd engine asks the
// dispatcher for every voice it has when it is made, some 8,000 of
// espeak-ng's, which took 1.1 s here: made on this thread it never holds
// up the pupil's page, and a page that opens speech ahead has it ready
// for its first sentence. What it does is reported with the number of the
// say() it belongs to.
class Voice : public QObject {
public:
    using Report = std::function<void(int said, QTextToSpeech::State)>;

    explicit Voice(Report report)
        : report(std::move(report))
    {
    }

    // Returns why there is no German voice, or nothing.
    QString prepare()
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty())
            return u"Auf diesem Rechner gibt es keine Sprachausgabe."_s;
        // speech-dispatcher where it is there, else the system's own.
        voice = std::make_unique<QTextToSpeech>(
            engines.contains(u"speechd"_s) ? u"speechd"_s : engines.front());
        QObject::connect(voice.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (said)
                report(said, state);
        });
        if (voice->state() == QTextToSpeech::Error) {
            qWarning("Sprachausgabe: %s", qPrintable(voice->errorString()));
            return u"Die Sprachausgabe des Rechners antwortet nicht."_s;
        }
        const QLocale german = germanLocale(voice->availableLocales());
        if (german.language() != QLocale::German)
            return u"Auf diesem Rechner gibt es keine deutsche Stimme."_s;
        voice->setLocale(german);
        usable = true;
        return {};
    }

    void say(int number, const QString& text, double rate)
    {
        said = number;
        if (!usable) {
            report(number, QTextToSpeech::Error);
            return;
        }
        voice->setRate(rate);
        voice->say(text);
    }

    void stop()
    {
        said = 0;
        // Also before the dispatcher reports that it speaks: a sentence
        // handed over and not yet begun would be spoken after the next.
        if (usable)
            voice->stop();
    }

private:
    Report report;
    std::unique_ptr<QTextToSpeech> voice;
    bool usable = false;
    int said = 0; // the say() under way, 0 for none
};

class QtSpeech final : public Speech {
public:
    QtSpeech()
    {
        voiceThread.start();
        voice = new Voice([this](int said, QTextToSpeech::State state) {
            QMetaObject::invokeMethod(
                &anchor, [this, said, state] { voiceState(said, state); }, Qt::QueuedConnection);
        });
        voice->moveToThread(&voiceThread);
        auto prepared = std::make_shared<std::promise<QString>>();
        missing = prepared->get_future().share();
        QMetaObject::invokeMethod(
            voice, [voice = voice, prepared] { prepared->set_value(voice->prepare()); },
            Qt::QueuedConnection);
        startLimit.setSingleShot(true);
        startLimit.setInterval(StartLimitMs);
        QObject::connect(&startLimit, &QTimer::timeout, &anchor, [this] {
            finish({.played = false,
                .failure = kind == Kind::Saying ? u"Die Sprachausgabe hat nicht zu sprechen begonnen."_s
                                                : u"Die Aufnahme hat nicht zu spielen begonnen."_s});
        });
    }

    ~QtSpeech() override
    {
        stop();
        QMetaObject::invokeMethod(
            voice, [voice = voice] { delete voice; }, Qt::BlockingQueuedConnection);
        voiceThread.quit();
        voiceThread.wait();
    }

    // Waits for the voice to be ready, the first time.
    QString noVoice() const override { return missing.get(); }
    bool ready() const override { return known(); }

    void say(const QString& text, Pace pace, Done done) override
    {
        stop();
        begin(Kind::Saying, std::move(done));
        if (text.trimmed().isEmpty())
            return failLater(u"Es gibt nichts vorzulesen."_s);
        if (known() && !missing.get().isEmpty())
            return failLater(missing.get());
        QMetaObject::invokeMethod(
            voice,
            [voice = voice, said = generation, text, rate = pace == Pace::Slow ? SlowRate : 0.0] {
                voice->say(said, text, rate);
            },
            Qt::QueuedConnection);
    }

    void play(const QString& file, Done done) override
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
        recording.seek(sound.dataOffset);
        const QByteArray data = recording.read(sound.dataBytes);
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return failLater(
                u"Dieser Rechner hat keine Tonausgabe; die Aufnahme kann nicht abgespielt werden."_s);
        auto [format, samples] = playable(sound, data);
        auto playing = std::make_unique<Playback>();
        playing->samples.setData(samples);
        playing->samples.open(QIODevice::ReadOnly);
        playing->sink = std::make_unique<QAudioSink>(output, format);
        QAudioSink* sink = playing->sink.get();
        QObject::connect(sink, &QAudioSink::stateChanged, &anchor, [this, sink, name](QAudio::State state) {
            if (!current || sink != current->sink.get() || kind != Kind::Playing)
                return;
            if (state == QAudio::ActiveState)
                startLimit.stop();
            else if (state == QAudio::IdleState)
                finish({.played = true});
            else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                finish({.played = false,
                    .failure = u"Die Aufnahme „%1“ lässt sich nicht abspielen."_s.arg(name)});
        });
        current = std::move(playing);
        sink->start(&current->samples);
    }

    void stop() override
    {
        ++generation;
        startLimit.stop();
        const Kind was = std::exchange(kind, Kind::None);
        underWay = {};
        if (was == Kind::Saying)
            QMetaObject::invokeMethod(
                voice, [voice = voice] { voice->stop(); }, Qt::QueuedConnection);
        retire();
    }

    bool busy() const override { return kind != Kind::None; }

private:
    enum class Kind { None, Saying, Playing };

    void begin(Kind starting, Done done)
    {
        kind = starting;
        underWay = std::move(done);
        spoken = false;
        startLimit.start();
    }

    // A failure found inside the call is reported after it, as any other.
    void failLater(const QString& why)
    {
        startLimit.stop();
        QTimer::singleShot(0, &anchor, [this, mine = generation, why] {
            if (mine == generation)
                finish({.played = false, .failure = why});
        });
    }

    bool known() const { return missing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    void voiceState(int said, QTextToSpeech::State state)
    {
        if (kind != Kind::Saying || said != generation)
            return;
        switch (state) {
        case QTextToSpeech::Speaking:
            spoken = true;
            startLimit.stop();
            break;
        case QTextToSpeech::Ready:
            // A Ready from the speech that a stop() ended comes before the
            // new one speaks; only the end of speech this call began counts.
            if (spoken)
                finish({.played = true});
            break;
        case QTextToSpeech::Error: {
            const QString why = missing.get();
            finish({.played = false,
                .failure = why.isEmpty() ? u"Die Sprachausgabe hat den Satz nicht sprechen können."_s : why});
            break;
        }
        case QTextToSpeech::Paused:
            break;
        }
    }

    // Called from a handler of the output's own signal too: it goes when
    // the next one is retired.
    void retire()
    {
        if (current) {
            current->sink->stop();
            retired = std::move(current);
        }
    }

    void finish(const Ending& ending)
    {
        retire();
        startLimit.stop();
        kind = Kind::None;
        ++generation;
        if (Done done = std::exchange(underWay, {}))
            done(ending);
    }

    QObject anchor; // what its connections and timers are bound to; first made, last gone
    QThread voiceThread;
    Voice* voice = nullptr; // lives on voiceThread, deleted there
    std::shared_future<QString> missing; // why there is no German voice, once prepared
    struct Playback {
        QBuffer samples;
        std::unique_ptr<QAudioSink> sink;
    };
    std::unique_ptr<Playback> current;
    std::unique_ptr<Playback> retired; // the one stopped last
    QTimer startLimit;
    Kind kind = Kind::None;
    Done underWay;
    bool spoken = false;
    int generation = 0;
};

}

extern "C" Q_DECL_EXPORT Speech* melvaro2_module_entry()
{
    return new QtSpeech;
}
