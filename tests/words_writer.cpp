// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's box written by a process of its own, for the suite that runs
// two at once into one folder or kills one while it writes:
//   words_writer FOLDER PREFIX COUNT
// adds the words PREFIX-1 ... PREFIX-COUNT one after another, and after
// each has reached the disk says its number on standard output.
#include "results/WordKeeper.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4)
        return 2;
    const WordBoxPlace place {.folder = arguments[1]};
    WordKeeper keeper(place, WordKeeper::readFolder(place.folder));
    bool failed = false;
    keeper.failed = [&failed](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    };
    const int count = arguments[3].toInt();
    for (int i = 1; i <= count; ++i) {
        keeper.wrongInRun({u"%1-%2"_s.arg(arguments[2]).arg(i)}, u"falsch"_s);
        while (!keeper.idle()) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        if (failed)
            return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    return 0;
}
