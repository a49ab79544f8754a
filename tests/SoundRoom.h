// SPDX-License-Identifier: GPL-3.0-or-later
// A room of the test's own to speak and listen in, with real parts: a
// private runtime folder with its own PulseAudio server and a null sink
// ("nul"), which this process's speech and sound then use, and a recorder
// of the sink's monitor. speech-dispatcher starts by itself for the first
// voice and keeps the audio server it was started with, so each room gets
// its own one, and the room ends both by their pids, never by a name.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <vector>

class SoundRoom {
public:
    SoundRoom();
    ~SoundRoom();
    SoundRoom(const SoundRoom&) = delete;
    SoundRoom& operator=(const SoundRoom&) = delete;

    // The server answers; the reason where it does not.
    bool ready() const { return failure.isEmpty(); }
    QString failure;
    QString folder() const { return runtime.path(); }

    // Records what the sink plays, as 16-bit mono samples at SampleRate,
    // from the moment the recorder delivers its first samples.
    bool startRecording();
    std::vector<qint16> stopRecording();
    static constexpr int SampleRate = 16000;
    static constexpr int LoudLevel = 500;

    // From now on, the time until the recorder hands over the first loud
    // sample (as bench/README.md's floor was measured): heardAfter() is
    // negative until then.
    void listenFromNow();
    double heardAfterMs() const { return heardMs; }

    // Where the samples are louder than `level`: from the first such sample
    // to the last, in seconds; 0 where none is.
    static double soundSeconds(const std::vector<qint16>& samples, int level = LoudLevel);
    // Seconds from the start of the recording to the first loud sample; -1
    // where none is.
    static double firstSoundAt(const std::vector<qint16>& samples, int level = LoudLevel);

private:
    QTemporaryDir runtime;
    QProcess server;
    QProcess recorder;
    std::vector<std::pair<QByteArray, QByteArray>> saved; // the variables as they were
    void take();
    std::vector<qint16> samples;
    QByteArray odd; // half a sample left from the last chunk
    QElapsedTimer listening;
    double heardMs = -1;
};
