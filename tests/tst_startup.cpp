// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "Pupil.h"
#include "screens/CheckpointC.h"
#include "screens/StageB.h"
#include "screens/Title.h"

#include <QTest>

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void visibleScreensAfterStartup()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        const std::vector<Screen*> expected {program.title, program.checkpointC, program.stageB};
        QCOMPARE(program.desk.visibleScreens(), expected);
        QCOMPARE(program.desk.activeScreen(), program.title);
        QCOMPARE(program.stageB->edit7->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"
