// SPDX-License-Identifier: GPL-3.0-or-later
// How long the program's handlers take along a whole road, offscreen: every
// handler the desk dispatches is timed, from "beginnen" to the certificate
// screen with a typed name (printing aside: it waits on the printer); then
// the same road sending its statements to a record store that takes the
// connection and never answers, which must cost the handlers nothing.
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "tests/Road.h"

#include "results/RunKeeper.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::Literals::StringLiterals;

class HandlerBenchmark : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeRoad_data()
    {
        QTest::addColumn<bool>("silentStore");
        QTest::newRow("results off") << false;
        QTest::newRow("a store that never answers") << true;
    }

    void wholeRoad()
    {
        QFETCH(bool, silentStore);
        std::vector<double> milliseconds;
        Road s([&](std::chrono::nanoseconds took) {
            milliseconds.push_back(std::chrono::duration<double, std::milli>(took).count());
        });
        QTcpServer silent;
        QTemporaryDir data;
        if (silentStore) {
            QVERIFY(silent.listen(QHostAddress::LocalHost));
            qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
            s.program.keepResults(
                {.store = {.endpoint = u"http://127.0.0.1:%1/xAPI/"_s.arg(silent.serverPort())}});
        }
        s.throughIntroduction();
        s.stageA(0);
        s.stageB(0);
        s.stageC(0);
        s.stageD(0);
        s.pupil.click(findScreen<Result>(s.program)->Button1);
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        s.pupil.type(u"Jürgen Weiß"_s);
        QVERIFY(!milliseconds.empty());
        std::sort(milliseconds.begin(), milliseconds.end());
        const auto at = [&](double share) {
            return milliseconds[std::size_t(share * double(milliseconds.size() - 1))];
        };
        std::printf("%s: handlers: %zu, median %.3f ms, 99th percentile %.3f ms, slowest %.3f ms\n",
            QTest::currentDataTag(), milliseconds.size(), at(0.5), at(0.99), milliseconds.back());
    }
};

QTEST_MAIN(HandlerBenchmark)
#include "handlers.moc"
