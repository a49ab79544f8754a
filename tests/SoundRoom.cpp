// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundRoom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>

using namespace Qt::Literals::StringLiterals;

namespace {

// The variables that lead speech and sound into the room: the runtime
// folder (the dispatcher's socket and pid file), the audio server, and the
// folders speech-dispatcher reads its user's settings from and logs into.
const char* const Variables[] = {"XDG_RUNTIME_DIR", "PULSE_SERVER", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"};

bool waitFor(const std::function<bool()>& holds, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > limit.count())
            return false;
        QThread::msleep(10);
    }
    return true;
}

bool alive(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// Ends a process that is not this one's child by its pid, and waits until
// it is gone.
void end(qint64 pid)
{
    if (!alive(pid))
        return;
    ::kill(pid_t(pid), SIGTERM);
    if (!waitFor([pid] { return !alive(pid); }, std::chrono::seconds(3)))
        ::kill(pid_t(pid), SIGKILL);
}

}

SoundRoom::SoundRoom()
{
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, &recorder, [this] { take(); });
    if (!runtime.isValid()) {
        failure = u"no temporary folder"_s;
        return;
    }
    QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const char* name : Variables)
        saved.emplace_back(name, qgetenv(name));
    const QByteArray path = QFile::encodeName(runtime.path());
    qputenv("XDG_RUNTIME_DIR", path);
    qputenv("PULSE_SERVER", "unix:" + path + "/pulse/native");
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    // Not a daemon: a child of this process, ended by its pid.
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(u"pulseaudio"_s,
        {u"--daemonize=no"_s, u"--exit-idle-time=-1"_s, u"-n"_s, u"--disable-shm=yes"_s,
            u"--load=module-null-sink sink_name=nul"_s, u"--load=module-native-protocol-unix"_s});
    if (!server.waitForStarted()) {
        failure = u"pulseaudio does not start: "_s + server.errorString();
        return;
    }
    const QString socket = runtime.filePath(u"pulse/native"_s);
    if (!waitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; },
            std::chrono::seconds(10))
        || server.state() == QProcess::NotRunning)
        failure = u"pulseaudio has no socket: "_s + QString::fromLocal8Bit(server.readAll());
}

SoundRoom::~SoundRoom()
{
    if (recorder.state() != QProcess::NotRunning)
        stopRecording();
    // The dispatcher a voice of this room started, by the pid file beside
    // its socket.
    QFile pidFile(runtime.filePath(u"speech-dispatcher/pid/speech-dispatcher.pid"_s));
    if (pidFile.open(QIODevice::ReadOnly))
        end(pidFile.readAll().trimmed().toLongLong());
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(3000))
            server.kill();
        server.waitForFinished(1000);
    }
    for (const auto& [name, value] : saved) {
        if (value.isNull())
            qunsetenv(name.constData());
        else
            qputenv(name.constData(), value);
    }
}

bool SoundRoom::startRecording()
{
    samples.clear();
    odd.clear();
    recorder.start(u"parec"_s,
        {u"--raw"_s, u"--format=s16le"_s, u"--rate=%1"_s.arg(SampleRate), u"--channels=1"_s,
            u"--latency-msec=5"_s, u"-d"_s, u"nul.monitor"_s});
    if (!recorder.waitForStarted())
        return false;
    // The monitor of a null sink streams silence all the time: its first
    // samples say that the recorder listens.
    return recorder.waitForReadyRead(5000);
}

void SoundRoom::listenFromNow()
{
    take();
    heardMs = -1;
    listening.start();
}

void SoundRoom::take()
{
    const QByteArray bytes = odd + recorder.readAllStandardOutput();
    const qsizetype whole = bytes.size() / 2;
    const std::size_t from = samples.size();
    for (qsizetype i = 0; i < whole; ++i)
        samples.push_back(
            qint16(quint16(quint8(bytes[2 * i])) | quint16(quint16(quint8(bytes[2 * i + 1])) << 8)));
    odd = bytes.mid(2 * whole);
    if (heardMs >= 0 || !listening.isValid())
        return;
    if (std::any_of(samples.begin() + qsizetype(from), samples.end(),
            [](qint16 sample) { return std::abs(int(sample)) > LoudLevel; }))
        heardMs = double(listening.nsecsElapsed()) / 1e6;
}

std::vector<qint16> SoundRoom::stopRecording()
{
    recorder.terminate();
    recorder.waitForFinished(3000);
    take();
    listening.invalidate();
    return std::exchange(samples, {});
}

double SoundRoom::soundSeconds(const std::vector<qint16>& samples, int level)
{
    const auto loud = [level](qint16 sample) { return std::abs(int(sample)) > level; };
    const auto first = std::ranges::find_if(samples, loud);
    if (first == samples.end())
        return 0;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    return double(samples.rend() - last - (first - samples.begin())) / SampleRate;
}

double SoundRoom::firstSoundAt(const std::vector<qint16>& samples, int level)
{
    const auto first
        = std::ranges::find_if(samples, [level](qint16 sample) { return std::abs(int(sample)) > level; });
    return first == samples.end() ? -1 : double(first - samples.begin()) / SampleRate;
}
