// SPDX-License-Identifier: GPL-3.0-or-later
// Offscreen there are no pixels to watch from outside: these benchmark
// builds stop themselves right after the first frame has been painted,
// report their peak memory and leave without tearing anything down, so that
// the time and the instruction count end at the first paint.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <cstdio>
#include <cstdlib>

class StopAtFirstPaint : public QObject {
public:
    StopAtFirstPaint() { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            // Posted: runs once the whole frame has been painted and flushed;
            // before the rest of the start-up, which the program posts too.
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            stop();
        return QObject::event(event);
    }

private:
    static void stop()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmHWM:"))
                    std::printf("vmhwm_kib=%lld\n", line.mid(6).trimmed().split(' ').front().toLongLong());
            }
        }
        std::fflush(stdout);
        std::_Exit(0);
    }

    bool seen = false;
};
