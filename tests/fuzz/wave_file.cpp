// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a teacher's recording of a dictated sentence: its header is
// read without a crash or undefined behaviour, the checker (which reads the
// whole file) and the player (which reads its first HeaderBytes) come to the
// same verdict, and a sound taken is one the player can play: a format it
// knows, its samples whole frames inside the file, at most a minute long.
#include "platform/WaveFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

bool same(
    const std::variant<WaveFile::Sound, QString>& one, const std::variant<WaveFile::Sound, QString>& other)
{
    if (one.index() != other.index())
        return false;
    if (const QString* why = std::get_if<QString>(&one))
        return *why == std::get<QString>(other);
    const WaveFile::Sound& a = std::get<WaveFile::Sound>(one);
    const WaveFile::Sound& b = std::get<WaveFile::Sound>(other);
    return a.channels == b.channels && a.sampleRate == b.sampleRate && a.bitsPerSample == b.bitsPerSample
        && a.floating == b.floating && a.dataOffset == b.dataOffset && a.dataBytes == b.dataBytes;
}

bool playable(const WaveFile::Sound& sound, qint64 fileSize)
{
    const bool bits = sound.floating ? sound.bitsPerSample == 32
                                     : (sound.bitsPerSample == 8 || sound.bitsPerSample == 16
                                         || sound.bitsPerSample == 24 || sound.bitsPerSample == 32);
    if (!bits || sound.channels < 1 || sound.channels > 2 || sound.sampleRate < 8000
        || sound.sampleRate > 96000)
        return false;
    const qint64 frame = qint64(sound.channels) * (sound.bitsPerSample / 8);
    return sound.dataOffset >= 12 && sound.dataBytes > 0 && sound.dataBytes % frame == 0
        && sound.dataOffset + sound.dataBytes <= fileSize && sound.seconds() <= WaveFile::LongestSeconds;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView file(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 fileSize = qint64(size);
    const auto checked = WaveFile::read(file, fileSize);
    const auto played = WaveFile::read(file.first(std::min(file.size(), WaveFile::HeaderBytes)), fileSize);
    if (!same(checked, played))
        std::abort();
    if (const QString* why = std::get_if<QString>(&checked)) {
        if (why->isEmpty() || why->endsWith(u'.'))
            std::abort();
    } else if (!playable(std::get<WaveFile::Sound>(checked), fileSize)) {
        std::abort();
    }
    return 0;
}
