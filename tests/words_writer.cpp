// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's box written by a process of its own, for the suite that runs
// two at once into one folder or kills one while it writes:
//   words_writer [--im-home] [--stop STEP] FOLDER PREFIX COUNT
// reads the box as a start does (and so compacts its journals), adds the
// words PREFIX-1 ... PREFIX-COUNT one after another, and after each has
// reached the disk says its number on standard output; it says "ready"
// once everything is written, and ends with 1 where a write failed. With
// --im-home the folder lies in the pupil's home and is made when missing;
// with --stop, the process ends at once, as a kill would end it, at its
// STEP-th step on the disk (a file created, written, closed, renamed or
// removed).
#include "platform/Disk.h"
#include "results/WordKeeper.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

class StoppingDisk : public Disk {
public:
    explicit StoppingDisk(int stop)
        : stop(stop)
    {
    }
    Created createNew(const QString& path) override { return step(), Disk::createNew(path); }
    Failure append(QFile& file, const QByteArray& bytes) override
    {
        return step(), Disk::append(file, bytes);
    }
    Failure close(QFile& file) override { return step(), Disk::close(file); }
    void remove(const QString& path) override { step(), Disk::remove(path); }
    Failure replace(const QString& from, const QString& to) override
    {
        return step(), Disk::replace(from, to);
    }
    Moved moveToFreeName(const QString& from, const QString& to) override
    {
        return step(), Disk::moveToFreeName(from, to);
    }

private:
    void step()
    {
        if (++steps == stop)
            std::_Exit(9);
    }
    const int stop;
    std::atomic<int> steps = 0;
};

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    WordBoxPlace place;
    Services services = Services::withoutDesk();
    place.makeFolder = arguments.removeAll(u"--im-home"_s) > 0;
    if (const qsizetype stop = arguments.indexOf(u"--stop"_s); stop > 0 && stop + 1 < arguments.size()) {
        services.disk = std::make_shared<StoppingDisk>(arguments[stop + 1].toInt());
        arguments.remove(stop, 2);
    }
    if (arguments.size() != 4)
        return 2;
    place.folder = arguments[1];
    WordKeeper keeper(place, WordKeeper::readFolder(place.folder), services);
    bool failed = false;
    keeper.failed = [&failed](const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        failed = true;
    };
    const auto written = [&] {
        while (!keeper.idle()) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        return !failed;
    };
    const int count = arguments[3].toInt();
    for (int i = 1; i <= count; ++i) {
        keeper.wrongInRun({u"%1-%2"_s.arg(arguments[2]).arg(i)}, u"falsch"_s);
        if (!written())
            return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
    }
    if (!written())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    return 0;
}
