// SPDX-License-Identifier: GPL-3.0-or-later
// A pupil's box of words at its largest:
//   bench_word_box FOLDER [WORDS] [JOURNALS]
// writes WORDS words (2,000) into JOURNALS journals (200, as a year of
// runs and practices leaves them), each word added and answered right a
// few times over the days, then reads the folder as the start-up does and
// chooses the due words, twenty times, and says the median and the
// slowest reading in milliseconds.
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
    std::vector<double> times;
    std::size_t due = 0;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        WordKeeper::Read read = WordKeeper::readFolder(folder);
        const WordBox::Box box = WordBox::replay(std::move(read.events));
        due = WordBox::dueWords(box, QDate(2027, 6, 1)).size();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (int(box.words.size()) != words)
            return 1;
    }
    std::sort(times.begin(), times.end());
    QTextStream(stdout)
        << u"box of %1 words in %2 journals: median %3 ms, slowest %4 ms (%5 due words chosen)\n"_s.arg(words)
               .arg(journals)
               .arg(times[times.size() / 2], 0, 'f', 1)
               .arg(times.back(), 0, 'f', 1)
               .arg(due);
    return 0;
}
