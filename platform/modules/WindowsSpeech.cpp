// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module on Windows: the system's own voices through SAPI
// (ISpVoice, a German voice chosen by its language attribute) and
// recordings through the system's wave output (winmm), fed the WAV file's
// samples directly, as the Linux module feeds Qt's audio output. Qt's
// speech and multimedia libraries are not built for Windows here; this
// needs nothing of Qt but its core. Its one export is the entry point
// Modules.h names.
#include "platform/Speech.h"

#include "platform/WaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QWinEventNotifier>
#include <future>

#include <windows.h>

#include <mmreg.h>
#include <mmsystem.h>
#include <sapi.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// SAPI's rate runs from -10 to 10, 0 being the voice's own pace, each step
// about 12 % slower: at -4 a sentence takes about 1.6 times as long, as
// the slow reading of the Linux module does.
constexpr long SlowRate = -4;
// Speech that has not begun by then will not: the voice hangs.
constexpr int StartLimitMs = 10000;
// Silence played after a recording, as the Linux module does: an output
// that reports the last samples handed over may still hold some of them.
constexpr double TrailingSilence = 0.25;

// Germany's German; any other German (Austria's, Switzerland's, ...) is
// taken where Germany's is missing.
constexpr LANGID GermanyGerman = 0x407;

// How German a voice is by the languages its token names ("407;409", as
// hexadecimal language identifiers): 2 for Germany's, 1 for another
// German, 0 for none. Read from the token itself, not left to the
// category's filter: Wine's ignores the attributes asked for.
int germanOf(const QString& languages)
{
    int best = 0;
    for (const QString& language : languages.split(u';', Qt::SkipEmptyParts)) {
        bool ok = false;
        const LANGID id = LANGID(language.trimmed().toUShort(&ok, 16));
        if (ok && id == GermanyGerman)
            return 2;
        if (ok && PRIMARYLANGID(id) == LANG_GERMAN)
            best = 1;
    }
    return best;
}

template <typename T> struct Com {
    T* p = nullptr;
    Com() = default;
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }
    void reset()
    {
        if (p)
            p->Release();
        p = nullptr;
    }
    T** put()
    {
        reset();
        return &p;
    }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// What an event holds beside its kind is the receiver's to free.
void clear(SPEVENT& event)
{
    switch (event.elParamType) {
    case SPET_LPARAM_IS_POINTER:
    case SPET_LPARAM_IS_STRING:
        CoTaskMemFree(reinterpret_cast<void*>(event.lParam));
        break;
    case SPET_LPARAM_IS_OBJECT:
    case SPET_LPARAM_IS_TOKEN:
        if (event.lParam)
            reinterpret_cast<IUnknown*>(event.lParam)->Release();
        break;
    default:
        break;
    }
    event.lParam = 0;
}

// The voice, on a thread of its own: COM is set up on that thread, and the
// voice is made, used and released there alone. SAPI speaks on threads of
// its own and signals its events through an event handle, which this
// thread's event loop watches. What it does is reported with the number of
// the say() it belongs to.
class Voice : public QObject {
public:
    enum class State { Speaking, Spoken, Failed };
    using Report = std::function<void(int said, State)>;

    explicit Voice(Report report)
        : report(std::move(report))
    {
    }

    ~Voice() override
    {
        notifier.reset();
        if (voice)
            voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
        voice.reset();
        if (comReady)
            CoUninitialize();
    }

    // Returns why there is no German voice, or nothing.
    QString prepare()
    {
        comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        if (!comReady)
            return u"Auf diesem Rechner gibt es keine Sprachausgabe."_s;
        Com<ISpObjectTokenCategory> voices;
        if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                IID_ISpObjectTokenCategory, reinterpret_cast<void**>(voices.put())))
            || FAILED(voices->SetId(SPCAT_VOICES, FALSE)))
            return u"Auf diesem Rechner gibt es keine Sprachausgabe."_s;
        Com<IEnumSpObjectTokens> found;
        ULONG count = 0;
        if (FAILED(voices->EnumTokens(nullptr, nullptr, found.put())) || !found
            || FAILED(found->GetCount(&count)))
            return u"Auf diesem Rechner gibt es keine Sprachausgabe."_s;
        Com<ISpObjectToken> german;
        int germanness = 0;
        for (ULONG i = 0; i < count && germanness < 2; ++i) {
            Com<ISpObjectToken> token;
            Com<ISpDataKey> attributes;
            wchar_t* languages = nullptr;
            if (found->Item(i, token.put()) != S_OK || FAILED(token->OpenKey(L"Attributes", attributes.put()))
                || FAILED(attributes->GetStringValue(L"Language", &languages)))
                continue;
            const int of = germanOf(QString::fromWCharArray(languages));
            CoTaskMemFree(languages);
            if (of > germanness) {
                germanness = of;
                std::swap(german.p, token.p);
            }
        }
        if (!german)
            return u"Auf diesem Rechner gibt es keine deutsche Stimme."_s;
        // A voice that cannot set its pace cannot read slowly either.
        if (FAILED(CoCreateInstance(
                CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void**>(voice.put())))
            || FAILED(voice->SetVoice(german.p)) || FAILED(voice->SetRate(0))
            || FAILED(voice->SetInterest(SPFEI(SPEI_START_INPUT_STREAM) | SPFEI(SPEI_END_INPUT_STREAM),
                SPFEI(SPEI_START_INPUT_STREAM) | SPFEI(SPEI_END_INPUT_STREAM)))
            || FAILED(voice->SetNotifyWin32Event())) {
            voice.reset();
            return u"Die Sprachausgabe des Rechners antwortet nicht."_s;
        }
        const HANDLE events = voice->GetNotifyEventHandle();
        if (!events) {
            voice.reset();
            return u"Die Sprachausgabe des Rechners antwortet nicht."_s;
        }
        notifier = std::make_unique<QWinEventNotifier>(events);
        QObject::connect(notifier.get(), &QWinEventNotifier::activated, this, [this] { takeEvents(); });
        return {};
    }

    void say(int number, const QString& text, long rate)
    {
        said = number;
        stream = 0;
        if (!voice) {
            report(number, State::Failed);
            return;
        }
        // Not read as SAPI's markup: a sentence with "<" is said as written.
        if (FAILED(voice->SetRate(rate))
            || FAILED(voice->Speak(reinterpret_cast<const wchar_t*>(text.utf16()),
                SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, &stream)))
            report(std::exchange(said, 0), State::Failed);
    }

    void stop()
    {
        said = 0;
        stream = 0;
        if (voice)
            voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    }

private:
    void takeEvents()
    {
        // Whether SAPI's event resets itself is not said: reset before the
        // queue is read, so an event queued meanwhile signals again.
        ResetEvent(voice->GetNotifyEventHandle());
        SPEVENT event {};
        ULONG fetched = 0;
        while (voice && voice->GetEvents(1, &event, &fetched) == S_OK && fetched == 1) {
            const SPEVENTENUM kind = SPEVENTENUM(event.eEventId);
            const ULONG of = event.ulStreamNum;
            clear(event);
            // The events of a sentence a stop() or a new say() purged.
            if (!said || of != stream)
                continue;
            if (kind == SPEI_START_INPUT_STREAM)
                report(said, State::Speaking);
            else if (kind == SPEI_END_INPUT_STREAM)
                report(std::exchange(said, 0), State::Spoken);
        }
    }

    Report report;
    bool comReady = false;
    Com<ISpVoice> voice;
    std::unique_ptr<QWinEventNotifier> notifier;
    int said = 0; // the say() under way, 0 for none
    ULONG stream = 0; // SAPI's number of its sentence
};

// A recording as the wave output plays it, with the trailing silence.
struct Playback {
    QByteArray samples;
    WAVEHDR header {};
    HWAVEOUT output = nullptr;
    HANDLE played = nullptr; // signalled by the output at its open, its close and each buffer's end
    std::unique_ptr<QWinEventNotifier> notifier;

    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;
    Playback()
        : played(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
    }
    ~Playback()
    {
        notifier.reset();
        if (output) {
            // Returns the buffer at once, played or not.
            waveOutReset(output);
            if (header.dwFlags & WHDR_PREPARED)
                waveOutUnprepareHeader(output, &header, sizeof header);
            waveOutClose(output);
        }
        if (played)
            CloseHandle(played);
    }
    bool done() const { return header.dwFlags & WHDR_DONE; }
    // Silent at once; the output stays open until the object goes.
    void halt()
    {
        notifier->setEnabled(false);
        waveOutReset(output);
    }
};

// The format the output is opened with: the extensible form for what the
// plain one cannot say (24 and 32 bits of integer samples).
WAVEFORMATEXTENSIBLE formatOf(const WaveFile::Sound& sound)
{
    // KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT, without ksmedia.h's
    // definitions of them.
    constexpr GUID Pcm = {0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    constexpr GUID Float = {0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
    WAVEFORMATEXTENSIBLE format {};
    WAVEFORMATEX& plain = format.Format;
    plain.nChannels = WORD(sound.channels);
    plain.nSamplesPerSec = DWORD(sound.sampleRate);
    plain.wBitsPerSample = WORD(sound.bitsPerSample);
    plain.nBlockAlign = WORD(sound.channels * sound.bitsPerSample / 8);
    plain.nAvgBytesPerSec = plain.nSamplesPerSec * plain.nBlockAlign;
    if (sound.floating) {
        plain.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    } else if (sound.bitsPerSample <= 16) {
        plain.wFormatTag = WAVE_FORMAT_PCM;
    } else {
        plain.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        plain.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
        format.Samples.wValidBitsPerSample = WORD(sound.bitsPerSample);
        format.dwChannelMask
            = sound.channels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
        format.SubFormat = sound.floating ? Float : Pcm;
    }
    return format;
}

class WindowsSpeech final : public Speech {
public:
    WindowsSpeech()
    {
        voiceThread.start();
        voice = new Voice([this](int said, Voice::State state) {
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
        QObject::connect(&startLimit, &QTimer::timeout, &anchor, [this] {
            finish({.played = false,
                .failure = kind == Kind::Saying ? u"Die Sprachausgabe hat nicht zu sprechen begonnen."_s
                                                : u"Die Aufnahme hat nicht zu Ende gespielt."_s});
        });
    }

    ~WindowsSpeech() override
    {
        stop();
        // The voice is released and COM ended on its own thread.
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
        begin(Kind::Saying, std::move(done), StartLimitMs);
        if (text.trimmed().isEmpty())
            return failLater(u"Es gibt nichts vorzulesen."_s);
        if (known() && !missing.get().isEmpty())
            return failLater(missing.get());
        QMetaObject::invokeMethod(
            voice,
            [voice = voice, said = generation, text, rate = pace == Pace::Slow ? SlowRate : 0L] {
                voice->say(said, text, rate);
            },
            Qt::QueuedConnection);
    }

    void play(const QString& file, Done done) override
    {
        stop();
        begin(Kind::Playing, std::move(done), StartLimitMs);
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
        if (waveOutGetNumDevs() == 0)
            return failLater(
                u"Dieser Rechner hat keine Tonausgabe; die Aufnahme kann nicht abgespielt werden."_s);
        recording.seek(sound.dataOffset);
        auto playing = std::make_unique<Playback>();
        playing->samples = recording.read(sound.dataBytes);
        const qsizetype frames = qsizetype(TrailingSilence * sound.sampleRate);
        const int frameBytes = sound.channels * sound.bitsPerSample / 8;
        playing->samples.append(
            frames * frameBytes, sound.bitsPerSample == 8 && !sound.floating ? char(0x80) : '\0');
        const WAVEFORMATEXTENSIBLE format = formatOf(sound);
        if (!playing->played
            || waveOutOpen(&playing->output, WAVE_MAPPER, &format.Format, DWORD_PTR(playing->played), 0,
                   CALLBACK_EVENT)
                != MMSYSERR_NOERROR) {
            playing->output = nullptr;
            return failLater(u"Die Aufnahme „%1“ lässt sich nicht abspielen."_s.arg(name));
        }
        playing->header.lpData = playing->samples.data();
        playing->header.dwBufferLength = DWORD(playing->samples.size());
        Playback* mine = playing.get();
        mine->notifier = std::make_unique<QWinEventNotifier>(mine->played);
        QObject::connect(mine->notifier.get(), &QWinEventNotifier::activated, &anchor, [this, mine] {
            if (current.get() == mine && kind == Kind::Playing && mine->done())
                finish({.played = true});
        });
        if (waveOutPrepareHeader(mine->output, &mine->header, sizeof mine->header) != MMSYSERR_NOERROR
            || waveOutWrite(mine->output, &mine->header, sizeof mine->header) != MMSYSERR_NOERROR) {
            retired = std::move(playing);
            return failLater(u"Die Aufnahme „%1“ lässt sich nicht abspielen."_s.arg(name));
        }
        current = std::move(playing);
        // A recording that has not ended well after its length will not.
        startLimit.start(StartLimitMs + int(sound.seconds() * 1000));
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

    void begin(Kind starting, Done done, int limitMs)
    {
        kind = starting;
        underWay = std::move(done);
        startLimit.start(limitMs);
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

    void voiceState(int said, Voice::State state)
    {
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
            const QString why = missing.get();
            finish({.played = false,
                .failure = why.isEmpty() ? u"Die Sprachausgabe hat den Satz nicht sprechen können."_s : why});
            break;
        }
        }
    }

    // Called from a handler of the output's own event too: it goes when the
    // next one is retired.
    void retire()
    {
        if (current) {
            current->halt();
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
    std::unique_ptr<Playback> current;
    std::unique_ptr<Playback> retired; // the one stopped last
    QTimer startLimit;
    Kind kind = Kind::None;
    Done underWay;
    int generation = 0;
};

}

extern "C" Q_DECL_EXPORT Speech* melvaro2_module_entry()
{
    return new WindowsSpeech;
}
