// SPDX-License-Identifier: GPL-3.0-or-later
// What a WAV file holds, read from its header: the kinds of sound the
// speech module plays (PCM of 8, 16, 24 or 32 bits, or 32-bit floating
// point, in one or two channels), where the samples lie, and how long they
// last; or why it cannot be played, in German. The checker of a set and the
// player read the same header, so what the checker accepts is played.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <variant>

namespace WaveFile {

// Enough for the header of every WAV file a recorder writes, with its
// tags before the samples.
constexpr qsizetype HeaderBytes = 64 * 1024;
// A dictation's sentence, spoken slowly, with room to spare.
constexpr double LongestSeconds = 60;
// A minute at the most the speech module plays (96 kHz, two channels of 32
// bits), with its header.
constexpr qsizetype MaxFileBytes = 48 * 1024 * 1024;

struct Sound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool floating = false;
    qint64 dataOffset = 0; // from the start of the file
    qint64 dataBytes = 0;
    double seconds() const
    {
        return double(dataBytes) / (double(sampleRate) * channels * (bitsPerSample / 8));
    }
};

// Reads the header from the first bytes of a file of `fileSize` bytes, of
// which it looks at HeaderBytes at the most, whether it is given the whole
// file (the checker) or just those (the player). The reason ends without a
// full stop: "die Aufnahme ist keine WAV-Datei".
std::variant<Sound, QString> read(QByteArrayView start, qint64 fileSize);

}
