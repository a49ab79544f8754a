// SPDX-License-Identifier: GPL-3.0-or-later
#include "Services.h"

#include "Printing.h"

#include <QTimer>

namespace {

// Qt's timer: a tick that falls due while a handler runs is delivered after
// it, and the ticks due meanwhile are merged into that one.
class SystemTimer : public RunningTimer {
public:
    QTimer timer;
};

std::unique_ptr<RunningTimer> startSystemTimer(std::chrono::milliseconds interval, std::function<void()> tick)
{
    auto running = std::make_unique<SystemTimer>();
    running->timer.setInterval(interval);
    QObject::connect(&running->timer, &QTimer::timeout, std::move(tick));
    running->timer.start();
    if (!running->timer.isActive())
        return nullptr;
    return running;
}

}

Services Services::withoutDesk()
{
    return {
        .defaultPrinter = [] { return systemDefaultPrinter(); },
        .startTimer = startSystemTimer,
        .now = [] { return QDateTime::currentDateTimeUtc(); },
    };
}
