// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file of a 440 Hz tone at half the loudest level, written by the
// test itself where sox cannot be started (a suite under Wine).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <numbers>

// Builds a whole WAV file in memory, the samples first because the header ahead of them carries
// their length, and writes both at once; floating goes with 32 bits, as a float fills all four
// bytes.
struct ToneFormat {
    int bitsPerSample = 16;
    bool floating = false;
    int channels = 1;
    int sampleRate = 22050;
};

inline bool writeTone(const QString& path, double seconds, ToneFormat format = {})
{
    const int bytes = format.bitsPerSample / 8;
    const qint64 frames = qint64(seconds * format.sampleRate);
    QByteArray data;
    data.reserve(frames * format.channels * bytes);
    for (qint64 i = 0; i < frames; ++i) {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * 440 * double(i) / format.sampleRate);
        char sample[4];
        if (format.floating) {
            qToLittleEndian(float(value), sample);
        } else if (bytes == 1) {
            // WAV keeps 8-bit samples unsigned with silence at 128, so this tone stays within 64
            // to 192.
            sample[0] = char(quint8(128 + std::lround(value * 127)));
        } else {
            const qint32 full = qint32(std::lround(value * 2147483647.0));
            qToLittleEndian(full, sample); // the top bytes are the sample of fewer bits
            // For 24 bits, bytes 1 to 3 move to 0 to 2: the ranges overlap, which memcpy does not
            // allow.
            std::memmove(sample, sample + 4 - bytes, size_t(bytes));
        }
        for (int channel = 0; channel < format.channels; ++channel)
            data.append(sample, bytes);
    }
    QByteArray header;
    const auto append32 = [&](quint32 value) {
        char le[4];
        qToLittleEndian(value, le);
        header.append(le, 4);
    };
    const auto append16 = [&](quint16 value) {
        char le[2];
        qToLittleEndian(value, le);
        header.append(le, 2);
    };
    header.append("RIFF");
    // Counts everything after this field: one second in the default format has 44100 data bytes,
    // which gives 44136.
    append32(quint32(4 + 8 + 16 + 8 + data.size()));
    header.append("WAVEfmt ");
    append32(16);
    // The format tag: 3 is IEEE float, 1 is integer PCM.
    append16(format.floating ? 3 : 1);
    append16(quint16(format.channels));
    append32(quint32(format.sampleRate));
    append32(quint32(format.sampleRate * format.channels * bytes));
    append16(quint16(format.channels * bytes));
    append16(quint16(format.bitsPerSample));
    header.append("data");
    append32(quint32(data.size()));
    QFile file(path);
    // A short write gives false, as does a path that cannot be opened.
    return file.open(QIODevice::WriteOnly) && file.write(header + data) == header.size() + data.size();
}
