// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's box of words at its largest:
//   bench_word_box FOLDER [WORDS] [JOURNALS]
// writes WORDS words (2,000) into JOURNALS journals (200, as a year of
// runs and practices leaves them), each word added and answered right a
// few times over the days, then reads the folder as the start-up does and
// chooses the due words, twenty times, and says the median and the
// slowest reading in milliseconds; then merges the journals as a start
// does (said once: it runs on the writer, beside the window) and reads
// the merged box twenty times again.
#include "platform/Disk.h"
#include "results/WordKeeper.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    const QString folder = arguments[1];
    const int words = arguments.size() > 2 ? arguments[2].toInt() : 2000;
    const int journals = arguments.size() > 3 ? arguments[3].toInt() : 200;
    QDir().mkpath(folder);
    const QDateTime start(QDate(2026, 9, 7), QTime(8, 0), Qt::UTC);
    std::vector<std::vector<BoxEvent>> written(std::size_t(std::max(1, journals)));
    for (int word = 0; word < words; ++word) {
        const WordKey key = word % 5 == 0
            ? WordKey {u"dass"_s, u"Satz %1: Ich glaube, "_s.arg(word), u" es regnet."_s}
            : WordKey {u"Wort%1"_s.arg(word)};
        const QDateTime added = start.addSecs(qint64(word) * 3000);
        auto& journal = written[std::size_t(word % journals)];
        journal.push_back({added, BoxEvent::Kind::Added, key, u"Wohrt"_s});
        // Answered right on the days it was due, up to its fourth compartment.
        int day = 0;
        for (int step = 0; step < word % 4; ++step) {
            journal.push_back({added.addDays(day), BoxEvent::Kind::Right, key, key.right});
            day += WordBox::DaysUntilDue[step + 2];
        }
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        QFile file(QDir(folder).filePath(u"woerter-%1.txt"_s.arg(i, 4, 10, QChar(u'0'))));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(WordBox::journalText(written[i]));
    }
    const auto measure = [&](const QString& what) {
        std::vector<double> times;
        std::size_t due = 0;
        qsizetype files = 0;
        for (int round = 0; round < 20; ++round) {
            QElapsedTimer timer;
            timer.start();
            WordKeeper::Read read = WordKeeper::readFolder(folder);
            const WordBox::Box box = WordBox::replay(std::move(read.events));
            due = WordBox::dueWords(box, QDate(2027, 6, 1)).size();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            files = read.journals.size();
            if (int(box.words.size()) != words)
                return false;
        }
        std::sort(times.begin(), times.end());
        QTextStream(stdout)
            << u"%1: box of %2 words in %3 journals: median %4 ms, slowest %5 ms (%6 due words chosen)\n"_s
                   .arg(what)
                   .arg(words)
                   .arg(files)
                   .arg(times[times.size() / 2], 0, 'f', 1)
                   .arg(times.back(), 0, 'f', 1)
                   .arg(due);
        return true;
    };
    if (!measure(u"as written"_s))
        return 1;
    QElapsedTimer timer;
    timer.start();
    WordKeeper::Read read = WordKeeper::readFolder(folder);
    Disk disk;
    WordKeeper::compact(disk, folder, QUuid::createUuid(), read.journals, std::move(read.events));
    QTextStream(stdout) << u"merging the journals (with their reading): %1 ms\n"_s.arg(
        double(timer.nsecsElapsed()) / 1e6, 0, 'f', 1);
    return measure(u"merged"_s) ? 0 : 1;
}
