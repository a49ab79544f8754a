// SPDX-License-Identifier: GPL-3.0-or-later
// Writing beside the GUI thread: jobs run one after another, in the order
// they were given, on a thread of their own, so that no handler waits on a
// disk, a share or the network. What each job reports comes back to the
// GUI thread, after the handler under way, in the order of the jobs.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Writer {
public:
    // A job returns the reason it failed, in words for the pupil, or nothing.
    using Job = std::function<std::optional<QString>()>;
    using Reported = std::function<void(const std::optional<QString>& failure)>;

    Writer();
    // Waits as finish() does; a job that still hangs is left to itself.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // `reported` hears, on the GUI thread, how the job went.
    void post(Job job, Reported reported);
    // Every job given has run and its report has been handed on.
    bool idle() const;
    // Waits at most `grace` until every job given has run, and hands on
    // what they reported; returns how many jobs had not run by then.
    int finish(std::chrono::milliseconds grace);

private:
    struct Shared;
    void deliver();

    std::shared_ptr<Shared> shared;
    // A wait that ran out: the end waits no more.
    bool hung = false;
    // Where reports arrive on the GUI thread.
    QObject receiver;
};
