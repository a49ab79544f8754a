// SPDX-License-Identifier: GPL-3.0-or-later
// The writer on its own, without a window: jobs run in the order given and
// their reports come back on the GUI thread in that order; the end waits a
// bounded time and counts every job not done, the one still running
// included; a job that hangs past the writer's end touches nothing of it.
#include "Suite.h"
#include "results/Writer.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Holds the jobs that pass it until it is opened, as a share whose server
// went away holds every write; says when a job has come to it and when one
// has gone through.
class Gate {
public:
    Writer::Job job()
    {
        return [this] {
            std::unique_lock lock(mutex);
            ++arrived;
            changed.notify_all();
            changed.wait(lock, [this] { return open; });
            ++passed;
            changed.notify_all();
            return std::optional<QString>();
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    // False when no job came (or went through) within a minute.
    bool waitArrived()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [this] { return arrived > 0; });
    }
    bool waitPassed()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 60s, [this] { return passed > 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int arrived = 0;
    int passed = 0;
};

}

class WriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each job after the one before, each report on the GUI thread after
    // the code that posted it, in the jobs' order, with what the job said.
    void jobsRunInOrderAndReportInOrder()
    {
        constexpr int Jobs = 200;
        std::vector<int> ran; // touched by the writer's thread only, until idle
        std::vector<std::pair<int, std::optional<QString>>> reported;
        bool offTheGuiThread = false;
        Writer writer;
        for (int i = 0; i < Jobs; ++i) {
            writer.post(
                [&ran, i]() -> std::optional<QString> {
                    ran.push_back(i);
                    return i % 3 == 0 ? std::optional(u"Fehler %1"_s.arg(i)) : std::nullopt;
                },
                [&, i](const std::optional<QString>& failure) {
                    offTheGuiThread |= QThread::currentThread() != QCoreApplication::instance()->thread();
                    reported.emplace_back(i, failure);
                });
        }
        QVERIFY(reported.empty()); // never inside post
        QTRY_VERIFY(writer.idle());
        QCOMPARE(ran.size(), std::size_t(Jobs));
        QCOMPARE(reported.size(), std::size_t(Jobs));
        QVERIFY(!offTheGuiThread);
        for (int i = 0; i < Jobs; ++i) {
            QCOMPARE(ran[std::size_t(i)], i);
            QCOMPARE(reported[std::size_t(i)].first, i);
            QCOMPARE(reported[std::size_t(i)].second,
                i % 3 == 0 ? std::optional(u"Fehler %1"_s.arg(i)) : std::nullopt);
        }
    }

    // finish() waits at most its grace and counts what has not run: the
    // job that hangs as much as those behind it. What ran before is
    // reported by finish() itself, without the event loop.
    void theEndCountsEveryJobNotDone_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<bool>("hanging");
        QTest::addColumn<int>("behind");
        QTest::addColumn<int>("left");
        QTest::newRow("all done") << 3 << false << 0 << 0;
        QTest::newRow("the last one hangs") << 2 << true << 0 << 1;
        QTest::newRow("one hangs, two wait behind it") << 2 << true << 2 << 3;
    }

    void theEndCountsEveryJobNotDone()
    {
        QFETCH(int, before);
        QFETCH(bool, hanging);
        QFETCH(int, behind);
        QFETCH(int, left);
        Gate gate;
        const auto release = qScopeGuard([&gate] { gate.release(); });
        int reported = 0;
        const auto count = [&reported](const std::optional<QString>&) { ++reported; };
        auto writer = std::make_unique<Writer>();
        for (int i = 0; i < before; ++i)
            writer->post([] { return std::optional<QString>(); }, count);
        if (hanging) {
            writer->post(gate.job(), count);
            QVERIFY(gate.waitArrived()); // running, not waiting
        }
        for (int i = 0; i < behind; ++i)
            writer->post([] { return std::optional<QString>(); }, count);
        QCOMPARE(writer->finish(hanging ? 50ms : 60s), left);
        QCOMPARE(reported, before);
        QCOMPARE(writer->idle(), !hanging);
        gate.release();
        if (hanging) // the rest runs once the share is back
            QTRY_COMPARE(reported, before + 1 + behind);
        writer.reset();
        QCOMPARE(reported, before + (hanging ? 1 + behind : 0));
    }

    // The end of the program waits for the jobs still given: each runs and
    // is reported before the writer is gone.
    void theWritersEndRunsWhatWasGiven()
    {
        std::vector<int> reported;
        {
            Writer writer;
            for (int i = 0; i < 20; ++i) {
                writer.post(
                    [] {
                        std::this_thread::sleep_for(1ms);
                        return std::optional<QString>();
                    },
                    [&reported, i](const std::optional<QString>&) { reported.push_back(i); });
            }
        }
        QCOMPARE(reported.size(), std::size_t(20));
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
    }

    // A job that hangs past the writer's end is left to itself: the end
    // does not wait again once a wait ran out, and the job, when it comes
    // back, reports to no one (the sanitizers catch a touch of what was
    // freed).
    void aJobThatHangsOutlivesItsWriter()
    {
        auto gate = std::make_shared<Gate>();
        bool reported = false;
        {
            Writer writer;
            writer.post([gate, job = gate->job()] { return job(); },
                [&reported](const std::optional<QString>&) { reported = true; });
            QVERIFY(gate->waitArrived());
            QCOMPARE(writer.finish(10ms), 1);
        } // gone while the job hangs
        gate->release();
        QVERIFY(gate->waitPassed());
        QTest::qWait(20); // its report, were it sent, would arrive now
        QVERIFY(!reported);
    }
};

MELVARO_GUILESS_TEST_MAIN(WriterTest)
#include "tst_writer.moc"
