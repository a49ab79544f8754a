// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaveFile.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts four bytes together, lowest first: 44 AC 00 00 gives 0xAC44, a rate of 44100. The caller
// makes sure that at + 4 lies within the view.
quint32 little32(QByteArrayView bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

quint16 little16(QByteArrayView bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

constexpr quint16 Pcm = 1;
constexpr quint16 Float = 3;
constexpr quint16 Extensible = 0xFFFE;

}

// Checks the 12-byte RIFF/WAVE head, then steps from chunk to chunk by their sizes until the first
// "data" chunk, where it returns. A "fmt " chunk on the way fills in the format; other chunks are
// passed over unread. The first thing that cannot be played ends the walk with its reason.
std::variant<WaveFile::Sound, QString> WaveFile::read(QByteArrayView start, qint64 fileSize)
{
    if (start.size() < 12 || start.first(4) != "RIFF" || start.sliced(8, 4) != "WAVE") {
        // Only chooses a more helpful reason. An MP3 starts with a tag or straight with a frame,
        // whose first eleven bits are set: FF FB passes, since FB & E0 is E0.
        if (start.startsWith("ID3")
            || (start.size() > 1 && quint8(start[0]) == 0xFF && (quint8(start[1]) & 0xE0) == 0xE0))
            return u"die Aufnahme ist eine MP3-Datei; abgespielt werden WAV-Dateien"_s;
        if (start.startsWith("OggS"))
            return u"die Aufnahme ist eine OGG-Datei; abgespielt werden WAV-Dateien"_s;
        return u"die Aufnahme ist keine WAV-Datei"_s;
    }
    // The player reads no more than the header's bytes; the checker, which
    // has the whole file, must come to the same verdict.
    start = start.first(std::min(start.size(), HeaderBytes));
    Sound sound;
    bool format = false;
    qsizetype at = 12;
    while (at + 8 <= start.size()) {
        const QByteArrayView id = start.sliced(at, 4);
        // Held in 64 bits, so that body + size cannot wrap for a size near 4 GiB.
        const qint64 size = little32(start, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt ") {
            // The fields read below lie in the chunk's first 16 bytes, so both the stated size and
            // the view must reach that far.
            if (size < 16 || body + 16 > start.size())
                return u"die Aufnahme hat eine beschädigte Formatangabe"_s;
            quint16 tag = little16(start, body);
            sound.channels = little16(start, body + 2);
            sound.sampleRate = int(little32(start, body + 4));
            sound.bitsPerSample = little16(start, body + 14);
            // The extensible header names the real format in its GUID's
            // first two bytes.
            if (tag == Extensible && size >= 40 && body + 26 <= start.size())
                tag = little16(start, body + 24);
            if (tag != Pcm && tag != Float)
                return u"die Aufnahme ist gepackt (WAV-Format %1); abgespielt wird unverpacktes PCM"_s.arg(
                    tag);
            sound.floating = tag == Float;
            if (sound.channels < 1 || sound.channels > 2)
                return u"die Aufnahme hat %1 Kanäle; abgespielt werden Mono und Stereo"_s.arg(sound.channels);
            if (sound.sampleRate < 8000 || sound.sampleRate > 96000)
                return u"die Aufnahme hat %1 Hz; abgespielt werden 8000 bis 96000 Hz"_s.arg(sound.sampleRate);
            if (sound.floating ? sound.bitsPerSample != 32
                               : (sound.bitsPerSample != 8 && sound.bitsPerSample != 16
                                   && sound.bitsPerSample != 24 && sound.bitsPerSample != 32))
                return u"die Aufnahme hat %1 Bit je Wert; abgespielt werden 8, 16, 24 und 32 Bit"_s.arg(
                    sound.bitsPerSample);
            format = true;
        } else if (id == "data") {
            // Without channels, bits and rate, neither the frame size nor the length in seconds
            // could be worked out.
            if (!format)
                return u"in der Aufnahme fehlt die Formatangabe vor dem Ton"_s;
            sound.dataOffset = body;
            sound.dataBytes = size;
            // A recorder that was stopped before it could write the length.
            if (size == 0 || size == 0xFFFFFFFF || body + size > fileSize) {
                // Only 0 and 0xFFFFFFFF pass as a length never written; the sound then reaches to
                // the end of the file.
                if (size != 0 && size != 0xFFFFFFFF)
                    return u"die Aufnahme ist unvollständig (die Datei endet vor ihrem Ton)"_s;
                sound.dataBytes = fileSize - body;
            }
            // The checks on the format keep the frame above zero, so neither the remainder here
            // nor seconds() divides by zero. A frame cut off at the end is dropped: with two
            // channels of 24 bits a frame has 6 bytes, and 1000 bytes become 996.
            const qint64 frame = qint64(sound.channels) * (sound.bitsPerSample / 8);
            sound.dataBytes -= sound.dataBytes % frame;
            if (sound.dataBytes <= 0)
                return u"die Aufnahme enthält keinen Ton"_s;
            if (sound.seconds() > LongestSeconds)
                return u"die Aufnahme ist %1 Sekunden lang, höchstens %2"_s.arg(qRound(sound.seconds()))
                    .arg(LongestSeconds);
            return sound;
        }
        // Chunks are padded to an even length.
        at = body + size + (size & 1);
    }
    // Tags or a picture before the sound, more than a recorder writes.
    if (start.size() == HeaderBytes && at + 8 <= fileSize)
        return u"vor dem Ton der Aufnahme stehen mehr als %1 KB anderer Angaben (Tags, ein Bild); bitte ohne sie speichern"_s
            .arg(HeaderBytes / 1024);
    // The chunks ended without a "data" chunk; `format` tells which part to name as missing.
    return format ? u"in der Aufnahme fehlt der Ton (kein data-Abschnitt)"_s
                  : u"in der Aufnahme fehlt die Formatangabe"_s;
}
