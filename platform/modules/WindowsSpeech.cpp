// SPDX-License-Identifier: GPL-3.0-or-later
// The speech module on Windows: the system's own voices through SAPI
// (ISpVoice, a German voice chosen by its language attribute) and
// recordings through the system's wave output (winmm), fed the WAV file's
// samples directly, as the Linux module feeds Qt's audio output. Qt's
// speech and multimedia libraries are not built for Windows here; this
// needs nothing of Qt but its core. What happens on the GUI thread is
// SpeechModule's, as in the Linux module. Its one export is the entry
// point Modules.h names.
#include "platform/modules/SpeechModule.h"

#include <QWinEventNotifier>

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
// A recording that has not ended this long after its length will not.
constexpr int EndLimitMs = 10000;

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

// COM is set up on the voice's thread, and the voice is made, used and
// released there alone. SAPI speaks on threads of its own and signals its
// events through an event handle, which this thread's event loop watches.
class SapiVoice final : public SpeechModule::Voice {
public:
    ~SapiVoice() override
    {
        notifier.reset();
        if (voice)
            voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
        voice.reset();
        if (comReady)
            CoUninitialize();
    }

    // Returns why there is no German voice, or nothing.
    QString prepare() override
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

    void say(int number, const QString& text, Speech::Pace pace) override
    {
        said = number;
        stream = 0;
        if (!voice) {
            report(number, State::Failed);
            return;
        }
        // Not read as SAPI's markup: a sentence with "<" is said as written.
        if (FAILED(voice->SetRate(pace == Speech::Pace::Slow ? SlowRate : 0L))
            || FAILED(voice->Speak(reinterpret_cast<const wchar_t*>(text.utf16()),
                SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, &stream)))
            report(std::exchange(said, 0), State::Failed);
    }

    void stop() override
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

    bool comReady = false;
    Com<ISpVoice> voice;
    std::unique_ptr<QWinEventNotifier> notifier;
    int said = 0; // the say() under way, 0 for none
    ULONG stream = 0; // SAPI's number of its sentence
};

// A recording as the wave output plays it.
class WaveOutPlayback final : public SpeechModule::Playback {
public:
    WaveOutPlayback(QByteArray data, int limit)
        : samples(std::move(data))
        , limitMs(limit)
        , played(CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
    }

    ~WaveOutPlayback() override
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

    bool open(const WAVEFORMATEX& format)
    {
        if (!played
            || waveOutOpen(&output, WAVE_MAPPER, &format, DWORD_PTR(played), 0, CALLBACK_EVENT)
                != MMSYSERR_NOERROR) {
            output = nullptr;
            return false;
        }
        return true;
    }

    bool start() override
    {
        header.lpData = samples.data();
        header.dwBufferLength = DWORD(samples.size());
        notifier = std::make_unique<QWinEventNotifier>(played);
        QObject::connect(notifier.get(), &QWinEventNotifier::activated, notifier.get(), [this] {
            if (isPlaying() && done())
                ended();
        });
        if (waveOutPrepareHeader(output, &header, sizeof header) != MMSYSERR_NOERROR
            || waveOutWrite(output, &header, sizeof header) != MMSYSERR_NOERROR)
            return false;
        endWithin(limitMs);
        return true;
    }

    // Silent at once; the output stays open until the object goes.
    void halt() override
    {
        notifier->setEnabled(false);
        waveOutReset(output);
    }

private:
    bool done() const { return header.dwFlags & WHDR_DONE; }

    QByteArray samples;
    const int limitMs;
    WAVEHDR header {};
    HWAVEOUT output = nullptr;
    HANDLE played = nullptr; // signalled by the output at its open, its close and each buffer's end
    std::unique_ptr<QWinEventNotifier> notifier;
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

class WindowsSpeech final : public SpeechModule {
public:
    WindowsSpeech()
        : SpeechModule(std::make_unique<SapiVoice>(), u"Die Aufnahme hat nicht zu Ende gespielt."_s)
    {
    }

private:
    bool hasOutput() const override { return waveOutGetNumDevs() != 0; }

    std::unique_ptr<Playback> playback(const WaveFile::Sound& sound, QByteArray samples) override
    {
        padWithSilence(samples, sound, sound.channels * sound.bitsPerSample / 8);
        auto playing
            = std::make_unique<WaveOutPlayback>(std::move(samples), EndLimitMs + int(sound.seconds() * 1000));
        const WAVEFORMATEXTENSIBLE format = formatOf(sound);
        if (!playing->open(format.Format))
            return nullptr;
        return playing;
    }
};

}

extern "C" Q_DECL_EXPORT Speech* melvaro2_module_entry()
{
    return new WindowsSpeech;
}
