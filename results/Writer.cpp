// SPDX-License-Identifier: GPL-3.0-or-later
#include "Writer.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// A hung share keeps the end of the program waiting no longer than this.
constexpr std::chrono::milliseconds EndWait = 3s;

}

// What the writing thread and the GUI thread share; the thread holds it too,
// so that a thread left hanging in a job at the end touches nothing freed.
struct Writer::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    struct Posted {
        Job job;
        Reported reported;
    };
    struct Report {
        std::optional<QString> failure;
        Reported reported;
    };
    std::deque<Posted> jobs;
    bool running = false; // a job is under way
    bool stopping = false;
    std::vector<Report> reports;
    QObject* receiver = nullptr; // null once the writer is gone
    std::function<void()> wake; // posts deliver() to the receiver

    void work()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty())
                return;
            Posted posted = std::move(jobs.front());
            jobs.pop_front();
            running = true;
            lock.unlock();
            std::optional<QString> failure = posted.job();
            posted.job = {};
            lock.lock();
            running = false;
            const bool first = reports.empty();
            reports.push_back({std::move(failure), std::move(posted.reported)});
            if (first && receiver)
                wake();
            changed.notify_all();
        }
    }
};

Writer::Writer()
    : shared(std::make_shared<Shared>())
{
    shared->receiver = &receiver;
    shared->wake = [this] {
        QMetaObject::invokeMethod(
            &receiver, [this] { deliver(); }, Qt::QueuedConnection);
    };
    std::thread([shared = shared] { shared->work(); }).detach();
}

Writer::~Writer()
{
    finish(hung ? std::chrono::milliseconds(0) : EndWait);
    std::lock_guard lock(shared->mutex);
    shared->stopping = true;
    shared->receiver = nullptr;
    shared->changed.notify_all();
}

void Writer::post(Job job, Reported reported)
{
    std::lock_guard lock(shared->mutex);
    shared->jobs.push_back({std::move(job), std::move(reported)});
    shared->changed.notify_all();
}

bool Writer::idle() const
{
    std::lock_guard lock(shared->mutex);
    return shared->jobs.empty() && !shared->running && shared->reports.empty();
}

int Writer::finish(std::chrono::milliseconds grace)
{
    int left = 0;
    {
        std::unique_lock lock(shared->mutex);
        shared->changed.wait_for(lock, grace, [this] { return shared->jobs.empty() && !shared->running; });
        left = int(shared->jobs.size()) + (shared->running ? 1 : 0);
    }
    hung = left > 0;
    deliver();
    return left;
}

void Writer::deliver()
{
    std::vector<Shared::Report> reports;
    {
        std::lock_guard lock(shared->mutex);
        reports.swap(shared->reports);
    }
    for (const Shared::Report& report : reports)
        report.reported(report.failure);
}
