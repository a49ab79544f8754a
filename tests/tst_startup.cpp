// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pupil.h"
#include "screens/Unit1.h"
#include "screens/Unit10.h"
#include "screens/Unit6.h"

#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup()
    {
        const QString left = clearLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void visibleScreensAfterStartup()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        const std::vector<Screen*> expected {program.Form1, program.Form10, program.Form6};
        QCOMPARE(program.desk.visibleScreens(), expected);
        QCOMPARE(program.desk.activeScreen(), program.Form1);
        QCOMPARE(program.Form6->edit7->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
