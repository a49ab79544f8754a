// SPDX-License-Identifier: GPL-3.0-or-later
// What every suite shares, also those that need no widget: the environment
// it runs in, its main without a GUI application or with Qt Gui's alone,
// and the program run as a tool. Links the platform alone.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// What every suite runs in, whoever starts it (CTest, a shell, a debugger,
// an empty environment): the offscreen platform on the tests' 1024 x 768
// screen at 96 dpi, the program's own font configuration, and for the
// sanitized build the sanitizers' options, also for the programs a suite
// starts. Called before the application object exists.
void prepareSuite();

// The main of a suite that draws no pixel and needs no widget, in place of
// QTEST_GUILESS_MAIN: the application object is Qt Core's, so the suite
// runs without a display, as the teacher's modes do.
#define MELVARO_GUILESS_TEST_MAIN(TestObject)                                                                \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        prepareSuite();                                                                                      \
        QCoreApplication application(argc, argv);                                                            \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// The main of a suite that paints (text in the program's fonts, the class
// overview's PDF) but needs no widget: Qt Gui's application object on the
// tests' offscreen screen, as the teacher's modes run on a server.
#define MELVARO_WIDGETLESS_TEST_MAIN(TestObject)                                                             \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        prepareSuite();                                                                                      \
        QGuiApplication application(argc, argv);                                                             \
        application.setAttribute(Qt::AA_Use96Dpi, true);                                                     \
        TestObject test;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

// What a command-line tool printed and how it ended.
struct ToolOutput {
    int exitCode = -1; // -1 when it did not start or end
    QString output;
};
// Runs the tool to its end, its messages in English whatever the desktop's
// language; standard error is merged into the output, or left to the test's
// own when the output is to be parsed.
ToolOutput runTool(const QString& program, const QStringList& arguments,
    QProcess::ProcessChannelMode channels = QProcess::MergedChannels);
// The program as the teacher runs it over ssh: no display at all, its
// standard error merged into the output; as another account where setpriv's
// arguments are given. One that does not end within two minutes (a pipe it
// waits on, say) is killed and reported as not ended.
ToolOutput runWithoutDisplay(
    const QString& program, const QStringList& arguments, const QStringList& asUser = {});

// The libraries this process has mapped whose path holds `part` (Linux).
QStringList mappedLibraries(const QString& part);
