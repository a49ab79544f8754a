// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module: Speech through Qt TextToSpeech (on Linux the speechd
// engine, speech-dispatcher with its German voices) and recordings through
// Qt Multimedia's audio output, fed the WAV file's samples directly: no
// media framework to start, so a recording sounds within milliseconds.
// What happens on the GUI thread is SpeechModule's. Its one export is the
// entry point Modules.h names.
#include "platform/modules/SpeechModule.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QLocale>
#include <QMediaDevices>
#include <QTextToSpeech>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's rate runs from -1 to 1, 0 being the voice's own pace; at -0.8
// speech-dispatcher's espeak-ng takes 1.6 times as long for a sentence,
// slow enough to write along and still a sentence, not single words.
constexpr double SlowRate = -0.8;

// The format the audio output takes a sound in: 24-bit samples as 32-bit
// ones (widened()).
QAudioFormat formatOf(const WaveFile::Sound& sound)
{
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    if (sound.floating)
        format.setSampleFormat(QAudioFormat::Float);
    else if (sound.bitsPerSample == 8)
        format.setSampleFormat(QAudioFormat::UInt8);
    else if (sound.bitsPerSample == 16)
        format.setSampleFormat(QAudioFormat::Int16);
    else
        format.setSampleFormat(QAudioFormat::Int32);
    return format;
}

// 24-bit samples as 32-bit ones.
QByteArray widened(const QByteArray& data)
{
    QByteArray samples;
    samples.reserve(data.size() / 3 * 4);
    for (qsizetype i = 0; i + 2 < data.size(); i += 3)
        samples.append('\0').append(data[i]).append(data[i + 1]).append(data[i + 2]);
    return samples;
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

// Qt's speechd engine asks the dispatcher for every voice it has when it
// is made, some 8,000 of espeak-ng's, which took 1.1 s here: made on the
// voice's thread it never holds up the pupil's page, and a page that opens
// speech ahead has it ready for its first sentence.
class TextToSpeechVoice final : public SpeechModule::Voice {
public:
    QString prepare() override
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty())
            return u"Auf diesem Rechner gibt es keine Sprachausgabe."_s;
        // speech-dispatcher where it is there, else the system's own.
        voice = std::make_unique<QTextToSpeech>(
            engines.contains(u"speechd"_s) ? u"speechd"_s : engines.front());
        QObject::connect(voice.get(), &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (said)
                stateChanged(state);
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

    void say(int number, const QString& text, Speech::Pace pace) override
    {
        said = number;
        spoken = false;
        if (!usable) {
            report(number, State::Failed);
            return;
        }
        voice->setRate(pace == Speech::Pace::Slow ? SlowRate : 0.0);
        voice->say(text);
    }

    void stop() override
    {
        said = 0;
        // Also before the dispatcher reports that it speaks: a sentence
        // handed over and not yet begun would be spoken after the next.
        if (usable)
            voice->stop();
    }

private:
    void stateChanged(QTextToSpeech::State state)
    {
        switch (state) {
        case QTextToSpeech::Speaking:
            spoken = true;
            report(said, State::Speaking);
            break;
        case QTextToSpeech::Ready:
            // A Ready from the speech that a stop() ended comes before the
            // new one speaks; only the end of speech this say() began counts.
            if (spoken)
                report(said, State::Spoken);
            break;
        case QTextToSpeech::Error:
            report(said, State::Failed);
            break;
        case QTextToSpeech::Paused:
            break;
        }
    }

    std::unique_ptr<QTextToSpeech> voice;
    bool usable = false;
    int said = 0; // the say() under way, 0 for none
    bool spoken = false; // it has begun speaking
};

class SinkPlayback final : public SpeechModule::Playback {
public:
    SinkPlayback(const QAudioDevice& output, const QAudioFormat& format, const QByteArray& data)
    {
        samples.setData(data);
        samples.open(QIODevice::ReadOnly);
        sink = std::make_unique<QAudioSink>(output, format);
        QObject::connect(sink.get(), &QAudioSink::stateChanged, sink.get(), [this](QAudio::State state) {
            if (!isPlaying())
                return;
            if (state == QAudio::ActiveState)
                begun();
            else if (state == QAudio::IdleState)
                ended();
            else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError)
                failed();
        });
    }

    bool start() override
    {
        sink->start(&samples);
        return true;
    }

    void halt() override { sink->stop(); }

private:
    QBuffer samples;
    std::unique_ptr<QAudioSink> sink;
};

class QtSpeech final : public SpeechModule {
public:
    QtSpeech()
        : SpeechModule(
            std::make_unique<TextToSpeechVoice>(), u"Die Aufnahme hat nicht zu spielen begonnen."_s)
    {
    }

private:
    bool hasOutput() const override { return !QMediaDevices::defaultAudioOutput().isNull(); }

    std::unique_ptr<Playback> playback(const WaveFile::Sound& sound, QByteArray data) override
    {
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull())
            return nullptr;
        const QAudioFormat format = formatOf(sound);
        QByteArray samples = sound.bitsPerSample == 24 ? widened(data) : std::move(data);
        padWithSilence(samples, sound, format.bytesPerFrame());
        return std::make_unique<SinkPlayback>(output, format, samples);
    }
};

}

extern "C" Q_DECL_EXPORT Speech* melvaro2_module_entry()
{
    return new QtSpeech;
}
