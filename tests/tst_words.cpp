// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's own words: the box's rules, its journals read and written,
// two processes of one account writing at once, a kill while writing, a
// damaged journal, and the road that fills the box and the practice that
// empties it, days passing through the clock the box is given.
#include "Helpers.h"
#include "Pupil.h"
#include "Road.h"
#include "app/Options.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "exercises/WordList.h"
#include "platform/Disk.h"
#include "platform/Speech.h"
#include "results/ClassTable.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/Statements.h"
#include "results/WordKeeper.h"
#include "screens/CheckpointA.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/Title.h"
#include "screens/WordPractice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

using Kind = BoxEvent::Kind;

// Noon, local time, `day` days after the first of a school year.
QDateTime onDay(int day)
{
    return QDateTime(QDate(2026, 9, 7).addDays(day), QTime(12, 0)).toUTC();
}

BoxEvent boxEvent(int day, Kind kind, const QString& word = u"Wolken"_s)
{
    return {.at = onDay(day), .kind = kind, .key = {word}, .form = u"Wolkken"_s};
}

// A clock the test turns on by days; the box reads it through its
// services, a second later at each reading, as a pupil's answers follow
// one another.
struct Clock {
    std::shared_ptr<QDateTime> time = std::make_shared<QDateTime>(onDay(0));
    Services services() const
    {
        Services services = Services::withoutDesk();
        services.now = [time = time] {
            *time = time->addSecs(1);
            return *time;
        };
        return services;
    }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

bool waitIdle(const WordKeeper& keeper)
{
    return QTest::qWaitFor([&] { return keeper.idle(); }, 10000);
}

// No voice on the machine: every word is asked as a typed correction.
std::unique_ptr<Speech> noVoice()
{
    return Speech::silent(u"Auf diesem Rechner gibt es keine deutsche Stimme."_s);
}

// A voice that says what it is given at once, and tells when it is done;
// it may fail instead, as a voice that went away does.
class Voice : public Speech {
public:
    explicit Voice(std::shared_ptr<QStringList> said, bool fails = false)
        : said(std::move(said))
        , fails(fails)
    {
    }
    QString noVoice() const override { return {}; }
    bool ready() const override { return true; }
    void say(const QString& text, Pace, Done done) override
    {
        *said << text;
        QTimer::singleShot(0, [done, fails = fails] {
            done({.played = !fails, .failure = fails ? u"Die Stimme ist verstummt."_s : QString()});
        });
    }
    void play(const QString&, Done) override { }
    void stop() override { }
    bool busy() const override { return false; }

private:
    std::shared_ptr<QStringList> said;
    bool fails;
};

QStringList rightForms(const std::vector<BoxWord>& words)
{
    QStringList forms;
    for (const BoxWord& word : words)
        forms << word.key.right;
    return forms;
}

}

class TestWords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // One word's answers over the days: where it lies and when it is due.
    void boxRules_data()
    {
        QTest::addColumn<QList<int>>("days"); // of each answer; negative: answered wrong
        QTest::addColumn<int>("compartment"); // 0: gone from the box
        QTest::addColumn<int>("dueDay"); // -1: at once

        QTest::newRow("new") << QList<int> {} << 1 << -1;
        QTest::newRow("right once") << QList<int> {0} << 2 << 1;
        QTest::newRow("right twice, a day apart") << QList<int> {0, 1} << 3 << 3;
        QTest::newRow("right again before it is due") << QList<int> {0, 0} << 2 << 1;
        QTest::newRow("four times at each due day") << QList<int> {0, 1, 3, 7} << 5 << 15;
        QTest::newRow("right in the last leaves") << QList<int> {0, 1, 3, 7, 15} << 0 << 0;
        QTest::newRow("right in the last too early stays") << QList<int> {0, 1, 3, 7, 14} << 5 << 15;
        QTest::newRow("wrong goes back to the first") << QList<int> {0, 1, -3} << 1 << -1;
        QTest::newRow("right after wrong moves on") << QList<int> {0, -1, 1} << 2 << 2;
    }
    void boxRules()
    {
        QFETCH(QList<int>, days);
        QFETCH(int, compartment);
        QFETCH(int, dueDay);
        std::vector<BoxEvent> events {boxEvent(0, Kind::Added)};
        for (qsizetype i = 0; i < days.size(); ++i) {
            events.push_back(boxEvent(std::abs(days[i]), days[i] < 0 ? Kind::Wrong : Kind::Right));
            events.back().at = events.back().at.addSecs(i + 1);
        }
        const WordBox::Box box = WordBox::replay(events);
        const BoxWord* word = box.find({u"Wolken"_s});
        if (compartment == 0) {
            QVERIFY(!word);
            return;
        }
        QVERIFY(word);
        QCOMPARE(word->compartment, compartment);
        QCOMPARE(word->due, dueDay < 0 ? QDate() : onDay(dueDay).toLocalTime().date());
        QCOMPARE(WordBox::isDue(*word, onDay(std::max(dueDay, 0)).toLocalTime().date()), true);
        if (dueDay > 0)
            QCOMPARE(WordBox::isDue(*word, onDay(dueDay - 1).toLocalTime().date()), false);
    }

    // A word is one word however often and by whom it is added; a list word
    // joins once, also after it has left the box; the due ones come lowest
    // compartment first, ten at most.
    void boxMerges()
    {
        std::vector<BoxEvent> events {boxEvent(0, Kind::Added), boxEvent(0, Kind::Added),
            boxEvent(2, Kind::Added), boxEvent(0, Kind::Listed, u"Fahrrad"_s)};
        for (int day : {0, 1, 3, 7, 15})
            events.push_back(boxEvent(day, Kind::Right, u"Fahrrad"_s));
        events.push_back(boxEvent(20, Kind::Listed, u"Fahrrad"_s));
        WordBox::Box box = WordBox::replay(events);
        QCOMPARE(rightForms(box.words), QStringList {u"Wolken"_s});
        QCOMPARE(box.listed.size(), std::size_t(1));

        for (int i = 0; i < 12; ++i)
            events.push_back(boxEvent(1, Kind::Added, u"Wort%1"_s.arg(i)));
        events.push_back(boxEvent(1, Kind::Right));
        box = WordBox::replay(events);
        const std::vector<BoxWord> due = WordBox::dueWords(box, onDay(2).toLocalTime().date());
        QCOMPARE(due.size(), std::size_t(WordBox::MostPerPractice));
        QCOMPARE(due.front().key.right, u"Wort0"_s);
        QCOMPARE(WordBox::dueWords(box, onDay(30).toLocalTime().date(), 20).back().key.right, u"Wolken"_s);
    }

    void journalRoundTrip()
    {
        const std::vector<BoxEvent> events {
            {onDay(0), Kind::Added, {u"dass"_s, u"Ich weiß,\t"_s, u" du \\kommst.\n"_s}, u"das"_s},
            {onDay(1).addMSecs(7), Kind::Wrong, {u"Größe"_s}, u"Grösse\r"_s},
            {onDay(2), Kind::Listed, {u"Fahrrad"_s}, {}},
        };
        const WordBox::Journal read = WordBox::readJournal(WordBox::journalText(events));
        QVERIFY(!read.fault);
        QCOMPARE(read.events, events);
    }

    // What a hand or a broken share may leave in a journal.
    void hostileJournals_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("events"); // read before the fault
        QTest::addColumn<QString>("fault"); // empty: none

        const QByteArray good = "2026-09-07T10:00:00.000Z\tneu\tWolken\t\t\tWolkken\n";
        QTest::newRow("empty") << QByteArray() << 0 << QString();
        QTest::newRow("remarks and blank lines") << "# x\n\n" + good << 1 << QString();
        QTest::newRow("a last line cut short") << good + good.left(30) << 1 << QString();
        QTest::newRow("CRLF") << QByteArray(good).replace('\n', "\r\n") << 0
                              << u"Zeile 1: ein Steuerzeichen"_s;
        QTest::newRow("too few fields") << good + "2026-09-07T10:00:00.000Z\tneu\tWolken\n"
                                        << 1 << u"Zeile 2: 3 statt 6 Felder"_s;
        QTest::newRow("a time of another spelling")
            << "07.09.2026 10:00\tneu\tWolken\t\t\tx\n"_ba << 0 << u"Zeile 1: keine Zeit"_s;
        QTest::newRow("no such day") << "2026-02-30T10:00:00.000Z\tneu\tWolken\t\t\tx\n"_ba << 0
                                     << u"Zeile 1: keine Zeit"_s;
        QTest::newRow("unknown kind") << good + good + QByteArray(good).replace("neu", "weg") << 2
                                      << u"Zeile 3: unbekannte Art „weg“"_s;
        QTest::newRow("broken UTF-8") << "2026-09-07T10:00:00.000Z\tneu\tW\xc3\x28lken\t\t\tx\n"_ba << 0
                                      << u"Zeile 1: kein gültiges UTF-8"_s;
        QTest::newRow("UTF-16") << QByteArray::fromRawData("\xff\xfe#\0\n\0", 6) << 0
                                << u"Zeile 1: kein gültiges UTF-8"_s;
        QTest::newRow("a lone backslash")
            << "2026-09-07T10:00:00.000Z\tneu\tWolken\\\t\t\tx\n"_ba << 0 << u"Zeile 1: ein Steuerzeichen"_s;
        QTest::newRow("a NUL") << QByteArray("2026-09-07T10:00:00.000Z\tneu\tWol") + '\0' + "ken\t\t\tx\n"
                               << 0 << u"Zeile 1: ein Steuerzeichen"_s;
        QTest::newRow("no word") << "2026-09-07T10:00:00.000Z\tneu\t  \t\t\tx\n"_ba << 0
                                 << u"Zeile 1: das Wort fehlt"_s;
        QTest::newRow("a word too long") << "2026-09-07T10:00:00.000Z\tneu\t" + QByteArray(501, 'a')
                + "\t\t\tx\n" << 0 << u"Zeile 1: ein Text ist länger"_s;
        QTest::newRow("too large") << QByteArray(WordBox::LargestJournal + 1, '#') << 0
                                   << u"Die Datei ist größer als 4 MB."_s;
    }
    void hostileJournals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, events);
        QFETCH(QString, fault);
        const WordBox::Journal read = WordBox::readJournal(bytes);
        QCOMPARE(int(read.events.size()), events);
        if (fault.isEmpty())
            QVERIFY2(!read.fault, qPrintable(read.fault.value_or(QString())));
        else
            QVERIFY2(read.fault && read.fault->startsWith(fault), qPrintable(read.fault.value_or(u"-"_s)));
    }

    // Two processes of one account (a roaming home on two PCs) add words
    // at the same moment: every word of both is in the box.
    void twoProcessesAtOnce()
    {
        QTemporaryDir folder;
        constexpr int Count = 40;
        QProcess one;
        QProcess other;
        one.start(QStringLiteral(MELVARO_WORDS_WRITER), {folder.path(), u"eins"_s, QString::number(Count)});
        other.start(QStringLiteral(MELVARO_WORDS_WRITER), {folder.path(), u"zwei"_s, QString::number(Count)});
        QVERIFY(one.waitForFinished(60000) && other.waitForFinished(60000));
        QVERIFY2(one.exitCode() == 0, one.readAllStandardError().constData());
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        const WordKeeper::Read read = WordKeeper::readFolder(folder.path());
        QVERIFY(read.damaged.empty() && read.unread.isEmpty());
        const WordBox::Box box = WordBox::replay(read.events);
        QCOMPARE(int(box.words.size()), 2 * Count);
        for (int i = 1; i <= Count; ++i)
            QVERIFY(box.find({u"eins-%1"_s.arg(i)}) && box.find({u"zwei-%1"_s.arg(i)}));
    }

    // Killed at some moment while it writes, a process loses at most the
    // word under way: every word it said was written is read back, and
    // the box is not damaged.
    void killWhileWriting()
    {
        for (int round = 0; round < 3; ++round) {
            QTemporaryDir folder;
            QProcess writer;
            writer.start(QStringLiteral(MELVARO_WORDS_WRITER), {folder.path(), u"w"_s, u"100000"_s});
            int written = 0;
            while (written < 10 + 7 * round && writer.waitForReadyRead(10000)) {
                while (writer.canReadLine())
                    written = writer.readLine().trimmed().toInt();
            }
            QVERIFY(written > 0);
            writer.kill();
            QVERIFY(writer.waitForFinished(10000));
            const WordKeeper::Read read = WordKeeper::readFolder(folder.path());
            QVERIFY(read.damaged.empty());
            const WordBox::Box box = WordBox::replay(read.events);
            for (int i = 1; i <= written; ++i)
                QVERIFY2(box.find({u"w-%1"_s.arg(i)}), qPrintable(QString::number(i)));
            QVERIFY(int(box.words.size()) <= written + 1);
        }
    }

    // A journal damaged by hand is named, set aside beside itself as it
    // was, and what could be read of it stays in the box.
    void damagedJournal()
    {
        QTemporaryDir folder;
        const QString good = folder.filePath(u"woerter-a.txt"_s);
        const QString damaged = folder.filePath(u"woerter-b.txt"_s);
        write(good, WordBox::journalText({boxEvent(0, Kind::Added, u"Wolken"_s)}));
        const QByteArray hand = WordBox::journalText({boxEvent(0, Kind::Added, u"Fahrrad"_s),
                                    boxEvent(0, Kind::Added, u"Größe"_s)})
            + "Apfel\n" + WordBox::journalText({boxEvent(0, Kind::Added, u"Schiff"_s)});
        write(damaged, hand);
        WordKeeper::Read read = WordKeeper::readFolder(folder.path());
        QCOMPARE(read.damaged.size(), std::size_t(1));
        QCOMPARE(read.damaged.front().path, damaged);
        QCOMPARE(read.damaged.front().fault, u"Zeile 4: 1 statt 6 Felder"_s);
        {
            WordKeeper keeper({.folder = folder.path()}, std::move(read));
            QVERIFY(keeper.startText().contains(u"„%1“"_s.arg(QDir::toNativeSeparators(damaged))));
            QVERIFY(keeper.startText().contains(u"woerter-b.txt.beschaedigt"_s));
            QStringList words = rightForms(keeper.box().words);
            words.sort();
            QCOMPARE(words, (QStringList {u"Fahrrad"_s, u"Größe"_s, u"Wolken"_s}));
            QVERIFY(waitIdle(keeper));
        }
        QVERIFY(!QFile::exists(damaged));
        QCOMPARE(readAll(damaged + u".beschaedigt"_s), hand);
        QCOMPARE(readAll(good), WordBox::journalText({boxEvent(0, Kind::Added, u"Wolken"_s)}));
        const WordKeeper::Read again = WordKeeper::readFolder(folder.path());
        QVERIFY(again.damaged.empty());
        QStringList words = rightForms(WordBox::replay(again.events).words);
        words.sort();
        QCOMPARE(words, (QStringList {u"Fahrrad"_s, u"Größe"_s, u"Wolken"_s}));
    }

    // Without a box the title is as it always was; with one and nothing
    // due, too; with due words "meine Wörter üben" stands below "beginnen"
    // and nothing else of the page moves.
    void titleOffersOnlyDueWords()
    {
        QTemporaryDir folder;
        const auto geometryOf = [](Program& program) {
            Title& title = *findScreen<Title>(program);
            return QList<QRect> {
                title.Label1->geometry(), title.Label2->geometry(), title.Button1->geometry()};
        };
        QList<QRect> plain;
        {
            Road road;
            QVERIFY(!findScreen<Title>(road.program)->Button2);
            plain = geometryOf(road.program);
        }
        {
            Road road({}, Building::allFirst,
                {.words = std::make_shared<WordKeeper>(
                     WordBoxPlace {.folder = folder.path()}, WordKeeper::Read {})},
                noVoice);
            QVERIFY(!findScreen<Title>(road.program)->Button2);
        }
        WordKeeper::Read read {.events = {boxEvent(0, Kind::Added)}};
        Clock clock;
        Road road({}, Building::allFirst,
            {.words = std::make_shared<WordKeeper>(
                 WordBoxPlace {.folder = folder.path()}, read, clock.services())},
            noVoice);
        Title& title = *findScreen<Title>(road.program);
        QVERIFY(road.pupil.start());
        QVERIFY(title.Button2 && title.Button2->isVisible());
        QCOMPARE(title.Button2->text(), u"meine Wörter üben"_s);
        QCOMPARE(geometryOf(road.program), plain);
        QVERIFY(title.Button2->geometry().top() > title.Button1->geometry().bottom());
        QCOMPARE(title.tabStops(), (std::vector<QWidget*> {title.Button1, title.Button2}));
    }

    // A das/dass sentence is asked so that the page never shows the answer:
    // where the comma was the mistake it stays in the gap, else the
    // sentence carries it and the pupil types the word.
    void commaOfASentence_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("judgedRight");
        const QString comma = u"Dieses Schicksal, .... wollten wir mal korrigieren."_s;
        const QString bare = u"Dieses Schicksal .... wollten wir mal korrigieren."_s;
        QTest::newRow("comma left out, typed with it")
            << u", das"_s << u"das"_s << bare + u" (nicht „das“)"_s << u",das"_s << true;
        QTest::newRow("comma left out, typed without")
            << u", das"_s << u"das"_s << bare + u" (nicht „das“)"_s << u"das"_s << false;
        QTest::newRow("comma put in")
            << u"das"_s << u", das"_s << bare + u" (nicht „, das“)"_s << u"das"_s << true;
        QTest::newRow("word wrong, comma in the sentence")
            << u", das"_s << u"dass"_s << comma + u" (nicht „dass“)"_s << u"das"_s << true;
    }
    void commaOfASentence()
    {
        QFETCH(QString, right);
        QFETCH(QString, wrong);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(bool, judgedRight);
        QTemporaryDir folder;
        const WordKey key {right, u"Dieses Schicksal"_s, u"wollten wir mal korrigieren."_s};
        WordKeeper::Read read {.events = {{.at = onDay(0), .kind = Kind::Added, .key = key, .form = wrong}}};
        Clock clock;
        Road road({}, Building::allFirst,
            {.words = std::make_shared<WordKeeper>(
                 WordBoxPlace {.folder = folder.path()}, read, clock.services())},
            noVoice);
        QVERIFY(road.pupil.start());
        road.pupil.click(findScreen<Title>(road.program)->Button2);
        WordPractice& page = *findScreen<WordPractice>(road.program);
        QVERIFY(road.expectOnTop(&page));
        QCOMPARE(page.Label3->caption(), shown);
        road.pupil.type(typed);
        road.pupil.key(Qt::Key_Return);
        QCOMPARE(page.Label4->caption().startsWith(u"Richtig!"_s), judgedRight);
        QCOMPARE(page.Edit1->text(), right == u", das"_s && wrong == u"dass"_s ? u"das"_s : right);
    }

    // A road with chosen wrong answers fills the box; the next start offers
    // exactly those words, due at once; each answered right comes back a
    // day later, one answered wrong at the next start.
    void roadThenPractice()
    {
        QTemporaryDir folder;
        const WordBoxPlace place {.folder = folder.path()};
        Clock clock;
        const ExerciseSet& content = BuiltIn::exercise();
        {
            auto keeper
                = std::make_shared<WordKeeper>(place, WordKeeper::readFolder(place.folder), clock.services());
            Road road({}, Building::allFirst, {.words = keeper}, noVoice);
            QVERIFY(road.pupil.start());
            road.pupil.click(findScreen<Title>(road.program)->Button1);
            road.pupil.click(findScreen<Instructions>(road.program)->Button1);
            Practice& practice = *findScreen<Practice>(road.program);
            QVERIFY(road.expectOnTop(&practice));
            // "b) Intresse" is wrong; the box's message says so.
            road.pupil.answerBox([&] { road.pupil.click(practice.Label5); });
            road.pupil.answerBox([&] { road.pupil.click(practice.Label4); });
            // The offscreen platform gives the window back no activation
            // once a box has closed; a desktop does.
            road.program.desk.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&road.program.desk));
            road.pupil.click(practice.Button1);
            QVERIFY(road.stageA(1));
            QVERIFY(road.stageB(1));
            QVERIFY(road.stageC(1));
            QVERIFY(road.stageD(1));
            QVERIFY(waitIdle(*keeper));
        }
        const QStringList expected {u"Interesse"_s, content.stage(Stage::A)->items[0].right(),
            content.stage(Stage::B)->items[0].right(), content.stage(Stage::C)->items[0].right(),
            content.stage(Stage::D)->items[0].right()};
        const auto practise = [&](const std::function<bool(int)>& rightAt) {
            auto keeper
                = std::make_shared<WordKeeper>(place, WordKeeper::readFolder(place.folder), clock.services());
            Road road({}, Building::allFirst, {.words = keeper}, noVoice);
            [&] { QVERIFY(road.pupil.start()); }();
            Title& title = *findScreen<Title>(road.program);
            QStringList asked;
            if (!title.Button2)
                return asked;
            // The practice asks the due words in the box's order of them.
            const std::vector<BoxWord> due = keeper->due();
            road.pupil.click(title.Button2);
            WordPractice& page = *findScreen<WordPractice>(road.program);
            for (std::size_t i = 0; i < due.size(); ++i) {
                const BoxWord& word = due[i];
                [&] {
                    QVERIFY(road.expectOnTop(&page));
                    QCOMPARE(QApplication::focusWidget(), page.Edit1);
                    QCOMPARE(page.Edit1->accessibleDescription(), page.Label3->caption());
                    QVERIFY(page.Label3->caption().contains(word.wrong));
                    QVERIFY(page.Label3->caption().contains(word.key.before.trimmed()));
                }();
                asked << word.key.right;
                road.pupil.type(rightAt(int(i)) ? word.key.right : u"xyz"_s);
                road.pupil.key(Qt::Key_Return);
                [&] {
                    QCOMPARE(page.Edit1->text(), word.key.right);
                    QVERIFY(page.Label4->isVisible());
                    // A screen reader hears the verdict with the field.
                    QCOMPARE(page.Edit1->accessibleDescription(), page.Label4->caption());
                    QCOMPARE(page.Label4->caption().startsWith(u"Richtig!"_s), rightAt(int(i)));
                }();
                road.pupil.key(Qt::Key_Return);
            }
            int sat = 0;
            for (std::size_t i = 0; i < due.size(); ++i)
                sat += rightAt(int(i)) ? 1 : 0;
            [&] {
                QCOMPARE(page.Label1->caption(), u"Fertig!"_s);
                if (due.size() > 1)
                    QCOMPARE(page.Label2->caption(),
                        u"Du hast %1 von %2 Wörtern richtig geschrieben."_s.arg(sat).arg(due.size()));
                QCOMPARE(page.Label3->caption(),
                    u"In deinem Wörterkasten sind noch %1 Wörter."_s.arg(keeper->box().words.size()));
                road.pupil.click(page.Button1);
                QVERIFY(road.expectOnTop(&title));
                QVERIFY(waitIdle(*keeper));
            }();
            return asked;
        };
        QStringList sorted = practise([](int) { return true; });
        sorted.sort();
        QStringList sortedExpected = expected;
        sortedExpected.sort();
        QCOMPARE(sorted, sortedExpected);
        // The same day nothing is due; the next day all five, in the second.
        QVERIFY(practise([](int) { return true; }).isEmpty());
        *clock.time = onDay(1);
        const QStringList asked = practise([](int i) { return i != 0; });
        QCOMPARE(asked.size(), 5);
        // The one answered wrong is due at once again, then a day later
        // from the second; the other four two days later from the third.
        QCOMPARE(practise([](int) { return true; }), QStringList {asked.front()});
        *clock.time = onDay(2);
        QCOMPARE(practise([](int) { return true; }).size(), 1);
        *clock.time = onDay(3);
        QCOMPARE(practise([](int) { return true; }).size(), 4);
    }

    // With results kept, each practice is a record of its own kind in a file
    // of its own, readable by the pupil alone, its words and its end sent
    // as statements under the practice's own activity; a second practice
    // is a second record. The teacher's side counts them per pupil, apart
    // from the exercise's table.
    void practiceIsRecorded()
    {
        QTemporaryDir box;
        QTemporaryDir results;
        const WordKey sentence {u", dass"_s, u"Ich weiß"_s, u"du kommst."_s};
        // Eleven due words: a practice asks ten, the next the eleventh.
        WordKeeper::Read read {.events = {boxEvent(0, Kind::Added),
                                   {.at = onDay(0), .kind = Kind::Added, .key = sentence, .form = u"das"_s}}};
        QStringList others;
        for (int i = 1; i <= 9; ++i) {
            others << u"Wort%1"_s.arg(i);
            read.events.push_back(boxEvent(0, Kind::Added, others.back()));
        }
        Clock clock;
        Road road({}, Building::allFirst,
            {.words
                = std::make_shared<WordKeeper>(WordBoxPlace {.folder = box.path()}, read, clock.services())},
            noVoice);
        road.program.keepResults({.folder = results.path()});
        QVERIFY(road.pupil.start());
        Title& title = *findScreen<Title>(road.program);
        WordPractice& page = *findScreen<WordPractice>(road.program);
        const auto practise = [&](const QStringList& typed) {
            road.pupil.click(title.Button2);
            for (const QString& answer : typed) {
                road.pupil.type(answer);
                road.pupil.key(Qt::Key_Return);
                road.pupil.key(Qt::Key_Return);
            }
            [&] { QCOMPARE(page.Label1->caption(), u"Fertig!"_s); }();
            road.pupil.click(page.Button1);
            return road.program.practice()->id;
        };
        const QUuid first = practise(QStringList {u"Wolken"_s, u"das"_s} + others.first(8));
        const QUuid second = practise({others.last()});
        QVERIFY(first != second);
        road.program.finishPractices(std::chrono::seconds(10));

        const RunJson::Read record
            = RunJson::read(readAll(QDir(results.path()).filePath(RunFiles::recordName(first))));
        QVERIFY2(record.run, qPrintable(record.failure));
        QCOMPARE(record.run->kind, RunKind::WordPractice);
        QVERIFY(record.run->ended && record.run->begun);
        QCOMPARE(record.run->account, System::loginName());
        QCOMPARE(record.run->practised.size(), std::size_t(10));
        const PractisedWord& wolken = record.run->practised[0];
        QCOMPARE((std::tuple(wolken.right, wolken.wrong, wolken.typed, wolken.correct, wolken.dictated)),
            std::tuple(u"Wolken"_s, u"Wolkken"_s, u"Wolken"_s, true, false));
        const PractisedWord& dass = record.run->practised[1];
        QCOMPARE((std::tuple(dass.right, dass.before, dass.typed, dass.correct)),
            std::tuple(u", dass"_s, u"Ich weiß"_s, u"das"_s, false));
        QVERIFY(wolken.at.isValid());
#ifndef Q_OS_WIN // Windows's mode bits say nothing of who may read a file
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser;
        QCOMPARE(QFile(QDir(results.path()).filePath(RunFiles::recordName(first))).permissions() & ~owner,
            QFileDevice::Permissions());
#endif

        QList<QJsonObject> statements;
        for (const QByteArray& line :
            readAll(QDir(results.path()).filePath(RunFiles::statementsName(first))).split('\n')) {
            if (!line.isEmpty())
                statements << QJsonDocument::fromJson(line).object();
        }
        QCOMPARE(statements.size(), 11);
        const QString practiceIri = Statements::ProgramIri + u"/meine-woerter"_s;
        for (const QJsonObject& statement : statements)
            QCOMPARE(statement[u"context"_s][u"registration"_s].toString(), runIdText(first));
        QCOMPARE(statements[0][u"result"_s][u"response"_s].toString(), u"Wolken"_s);
        QVERIFY(statements[0][u"object"_s][u"id"_s].toString().startsWith(practiceIri + u"/wort-"_s));
        QVERIFY(statements[0][u"object"_s][u"id"_s] != statements[1][u"object"_s][u"id"_s]);
        QCOMPARE(statements[1][u"result"_s][u"success"_s].toBool(), false);
        const QJsonObject completed = statements.back();
        QCOMPARE(completed[u"verb"_s][u"id"_s].toString(), u"http://adlnet.gov/expapi/verbs/completed"_s);
        QCOMPARE(completed[u"object"_s][u"id"_s].toString(), practiceIri);
        QCOMPARE(completed[u"result"_s][u"extensions"_s][Statements::ProgramIri + u"/woerter"_s].toInt(), 10);
        QCOMPARE(completed[u"result"_s][u"extensions"_s][Statements::ProgramIri + u"/richtig"_s].toInt(), 9);
        QVERIFY(RunJson::read(readAll(QDir(results.path()).filePath(RunFiles::recordName(second))))
                    .run->practised.size()
            == 1);

        // A run of the exercise beside them, which the practices leave alone.
        Session run;
        run.playedBy(u"anna"_s);
        run.begin();
        run.recordAnswer(Stage::A, 1, u"das"_s, false);
        write(QDir(results.path()).filePath(RunFiles::recordName(run.id)), RunJson::write(run.record()));
        Disk disk;
        QString said;
        QTextStream errors(&said);
        const ClassTable::Made made = ClassTable::writeTablesAndOverview(
            results.path(), results.path(), disk, errors, BuiltIn::questionText);
        errors.flush();
        QVERIFY2(said.isEmpty(), qPrintable(said));
        QCOMPARE(QString::fromUtf8(readAll(QDir(results.path()).filePath(ClassTable::PracticesFileName))),
            u"Ordner;Konto;Übungen;Wörter geübt;davon richtig;zuletzt geübt\r\n.;%1;2;11;10;%2\r\n"_s.arg(
                System::loginName(), record.run->begun->date().toString(Qt::ISODate)));
        QVERIFY(
            readAll(QDir(results.path()).filePath(ClassTable::PracticesFileName)).startsWith("\xEF\xBB\xBF"));
        // Neither the finished table nor the unfinished one holds a practice.
        const QString unfinished
            = QString::fromUtf8(readAll(QDir(results.path()).filePath(ClassTable::UnfinishedFileName)));
        QCOMPARE(unfinished.count(u"\r\n"_s), 2);
        QVERIFY(unfinished.contains(u"anna"_s));
        QCOMPARE(
            QString::fromUtf8(readAll(QDir(results.path()).filePath(ClassTable::FileName))).count(u"\r\n"_s),
            1);
        QVERIFY(made.summary.contains(u"2 Übungen „meine Wörter üben“"_s));
        QVERIFY(!QFile::exists(QDir(results.path()).filePath(ClassTable::WordBoxesFileName)));
    }

    // With a voice, a word is dictated: read aloud as its page comes up and
    // on "vorlesen" or F9, the page showing neither the word nor its wrong
    // form, the field with the focus; a das/dass sentence sounds the same
    // either way and is asked as a typed correction. A voice that fails at
    // a word asks it typed on the same page.
    void dictatedWhereThereIsAVoice_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("a voice") << false;
        QTest::newRow("a voice that fails") << true;
    }
    void dictatedWhereThereIsAVoice()
    {
        QFETCH(bool, fails);
        QTemporaryDir folder;
        QTemporaryDir results;
        const WordKey sentence {u"dass"_s, u"Ich weiß,"_s, u"du kommst."_s};
        WordKeeper::Read read {.events = {boxEvent(0, Kind::Added),
                                   {.at = onDay(0), .kind = Kind::Added, .key = sentence, .form = u"das"_s}}};
        Clock clock;
        auto said = std::make_shared<QStringList>();
        Road road({}, Building::allFirst,
            {.words = std::make_shared<WordKeeper>(
                 WordBoxPlace {.folder = folder.path()}, read, clock.services())},
            [said, fails] { return std::make_unique<Voice>(said, fails); });
        road.program.keepResults({.folder = results.path()});
        QVERIFY(road.pupil.start());
        road.pupil.click(findScreen<Title>(road.program)->Button2);
        WordPractice& page = *findScreen<WordPractice>(road.program);
        QVERIFY(road.expectOnTop(&page));
        QCOMPARE(*said, QStringList {u"Wolken"_s});
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        if (fails) {
            QVERIFY(QTest::qWaitFor([&] { return page.Label3->caption() == u"Wolkken"_s; }));
            QVERIFY(!page.Button2->isVisible());
        } else {
            QTest::qWait(20);
            QVERIFY(page.Button2->isVisible());
            QVERIFY(
                !page.Label3->caption().contains(u"Wolk"_s) && !page.Label2->caption().contains(u"Wolk"_s));
            road.pupil.type(u"Wol"_s);
            road.pupil.key(Qt::Key_F9);
            road.pupil.click(page.Button2);
            QCOMPARE(*said, QStringList(3, u"Wolken"_s));
        }
        // What was written before the word was heard again goes on.
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        road.pupil.type(fails ? u"Wolken"_s : u"ken"_s);
        road.pupil.key(Qt::Key_Return);
        QVERIFY(page.Label4->caption().startsWith(u"Richtig!"_s));
        QVERIFY(!page.Button2->isVisible());
        road.pupil.key(Qt::Key_Return);
        // The sentence: typed, never read aloud.
        QCOMPARE(page.Label3->caption(), u"Ich weiß, .... du kommst. (nicht „das“)"_s);
        QVERIFY(!page.Button2->isVisible());
        QCOMPARE(said->size(), fails ? 1 : 3);
        road.pupil.key(Qt::Key_F9);
        QCOMPARE(said->size(), fails ? 1 : 3);
        road.pupil.type(u"dass"_s);
        road.pupil.key(Qt::Key_Return);
        road.pupil.key(Qt::Key_Return);
        QCOMPARE(page.Label1->caption(), u"Fertig!"_s);
        const std::vector<PractisedWord>& practised = road.program.practice()->record().practised;
        QCOMPARE(practised.size(), std::size_t(2));
        QCOMPARE(practised[0].dictated, !fails);
        QCOMPARE(practised[1].dictated, false);
        road.program.finishPractices(std::chrono::seconds(10));
        const std::optional<RunRecord> kept = RunJson::read(
            readAll(QDir(results.path()).filePath(RunFiles::recordName(road.program.practice()->id))))
                                                  .run;
        QVERIFY(kept && kept->practised == practised);
    }

    // A dictation's wrong and missing words go into the box as words, each
    // without the sentence's punctuation; a word wrong only in its
    // punctuation, and a word right or extra, do not.
    void dictationWordsGoIntoTheBox()
    {
        SetFormat::Read set = SetFormat::parse("Titel: Diktat\n"
                                               "Teil A:\n"
                                               "Ich glaube, *dass/das* es regnet.\n"
                                               "Punkte zum Weiterkommen: 1\n"
                                               "Diktat:\n"
                                               "Der Hund bellt heute laut.\n"
                                               "Punkte zum Weiterkommen: 1\n"_ba);
        QVERIFY(set.errors.empty());
        QTemporaryDir folder;
        Clock clock;
        auto keeper = std::make_shared<WordKeeper>(
            WordBoxPlace {.folder = folder.path()}, WordKeeper::Read {}, clock.services());
        auto said = std::make_shared<QStringList>();
        Road road({}, Building::allFirst, {.set = set.set, .words = keeper},
            [said] { return std::make_unique<Voice>(said); });
        road.pupil.click(findScreen<Title>(road.program)->Button1);
        road.pupil.click(findScreen<Instructions>(road.program)->Button1);
        road.pupil.click(findScreen<StageA>(road.program)->Label3);
        road.pupil.click(findScreen<CheckpointA>(road.program)->Button1);
        DictationPage& page = *findScreen<DictationPage>(road.program);
        QVERIFY(road.expectOnTop(&page));
        QVERIFY(QTest::qWaitFor([&] { return !said->isEmpty(); }));
        road.pupil.type(u"Der Hunt belt laut"_s);
        road.pupil.key(Qt::Key_Return);
        QCOMPARE(rightForms(keeper->box().words), (QStringList {u"Hund"_s, u"bellt"_s, u"heute"_s}));
        QCOMPARE(keeper->box().find({u"Hund"_s})->wrong, u"Hunt"_s);
        QCOMPARE(keeper->box().find({u"heute"_s})->wrong, QString());
    }

    // A class's list as a teacher may write it, in the encodings of a set.
    void classList_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("faults");

        QTest::newRow("words and remarks") << "# Klasse 3b\nFahrrad\n  Größe  # mit ß\n\n"_ba
                                           << QStringList {u"Fahrrad"_s, u"Größe"_s} << QStringList {};
        QTest::newRow("ANSI with CRLF and a BOM-less ß")
            << "Stra\xdf"
               "e\r\nM\xfc"
               "he\r\n"_ba
            << QStringList {u"Straße"_s, u"Mühe"_s} << QStringList {};
        QTest::newRow("UTF-8 with a BOM") << "\xef\xbb\xbf"
                                             "Fu\xc3\x9f\n"_ba
                                          << QStringList {u"Fuß"_s} << QStringList {};
        QTest::newRow("two words, a word twice")
            << "Fahrrad\nzwei Wörter\nFahrrad\n"_ba << QStringList {u"Fahrrad"_s}
            << QStringList {u"Zeile 2: in einer Zeile steht genau ein Wort, hier stehen mehrere"_s,
                   u"Zeile 3: „Fahrrad“ steht schon in Zeile 1"_s};
        QTest::newRow("mixed encodings") << "Gr\xc3\xb6\xc3\x9f"
                                            "e\nM\xfc"
                                            "he\n"_ba
                                         << QStringList {u"Größe"_s, u"Mühe"_s}
                                         << QStringList {u"Zeile 2: in der Datei stehen UTF-8 und ANSI"_s};
        QTest::newRow("a NUL and a bidi mark")
            << QByteArray("Wo") + '\0'
                + "rt\nab\xe2\x80\xae"
                  "ba\n"
            << QStringList {}
            << QStringList {u"Zeile 1: das Wort enthält ein unsichtbares Zeichen"_s,
                   u"Zeile 2: das Wort enthält ein unsichtbares Zeichen"_s};
        QTest::newRow("an invisible tag beyond the first plane")
            << "Haus\xf3\xa0\x81\x81\n"_ba << QStringList {}
            << QStringList {u"Zeile 1: das Wort enthält ein unsichtbares Zeichen"_s};
        QTest::newRow("a word too long") << QByteArray(61, 'a')
                + "\n" << QStringList {} << QStringList {u"Zeile 1: das Wort ist länger als 60 Zeichen"_s};
        const QString utf16 = u"Die Datei ist als UTF-16 gespeichert; bitte als UTF-8 oder ANSI speichern."_s;
        const QByteArray littleEndian("\xFF\xFE"
                                      "F\0a\0h\0r\0r\0a\0d\0\r\0\n\0",
            20);
        const QByteArray bigEndian("\xFE\xFF"
                                   "\0H\0a\0u\0s\0\n",
            12);
        QTest::newRow("UTF-16, little-endian") << littleEndian << QStringList {} << QStringList {utf16};
        QTest::newRow("UTF-16, big-endian") << bigEndian << QStringList {} << QStringList {utf16};
        QTest::newRow("only remarks")
            << "# nichts\n"_ba << QStringList {} << QStringList {u"In der Liste steht kein Wort."_s};
    }
    void classList()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, words);
        QFETCH(QStringList, faults);
        const WordList::Read read = WordList::parse(bytes);
        QStringList read_words;
        for (const WordList::Word& word : read.words)
            read_words << word.word;
        QCOMPARE(read_words, words);
        QCOMPARE(read.errors.size(), std::size_t(faults.size()));
        for (qsizetype i = 0; i < faults.size(); ++i)
            QVERIFY2(read.errors[std::size_t(i)].text().startsWith(faults[i]),
                qPrintable(read.errors[std::size_t(i)].text()));
        QVERIFY(WordList::looksLikeList(bytes));
    }

    // The checker tells a list from a set and names a list's faults by line.
    void checkerReadsAList()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QTemporaryDir folder;
        const QString good = folder.filePath(u"liste.txt"_s);
        const QString bad = folder.filePath(u"fehler.txt"_s);
        write(good, "Fahrrad\nGröße\n");
        write(bad, "Fahrrad\nzwei Wörter\n");
        ToolOutput checked = runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, good});
        QCOMPARE(checked.exitCode, 0);
        QCOMPARE(checked.output, good + u": in Ordnung\nEine Liste mit 2 Lernwörtern.\n"_s);
        checked = runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, bad});
        QCOMPARE(checked.exitCode, 1);
        QCOMPARE(checked.output,
            bad + u": ein Fehler\nZeile 2: in einer Zeile steht genau ein Wort, hier stehen mehrere\n    zwei Wörter\n"_s);
        const QString byKind = folder.filePath(u"nach-arten.txt"_s);
        write(byKind, "Üben: nach Fehlerarten\nFahrrad\n");
        checked = runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, byKind});
        QCOMPARE(checked.output,
            byKind
                + u": in Ordnung\nEine Liste mit einem Lernwort. Die Wörter jedes Kastens werden nach Fehlerarten geübt.\n"_s);
        QVERIFY(!WordList::looksLikeList("# Eine Übung\nTitel: Wörter\n\nTeil C:\n*Fahrrad/Farrad*\n"_ba));
#endif
    }

    // The list's words join the box once: not again at the next start,
    // nor after a word has left the box; a word the pupil has already got
    // wrong stays as it is.
    void classListJoinsOnce()
    {
        QTemporaryDir folder;
        const WordBoxPlace place {.folder = folder.path()};
        Clock clock;
        {
            WordKeeper keeper(place, {}, clock.services());
            keeper.wrongInRun({u"Größe"_s}, u"Grösse"_s);
            keeper.joinList({u"Fahrrad"_s, u"Größe"_s});
            keeper.joinList({u"Fahrrad"_s, u"Größe"_s});
            QCOMPARE(rightForms(keeper.box().words), (QStringList {u"Größe"_s, u"Fahrrad"_s}));
            QCOMPARE(keeper.box().find({u"Größe"_s})->wrong, u"Grösse"_s);
            QVERIFY(waitIdle(keeper));
        }
        // Fahrrad answered right at each due day until it leaves (an hour
        // after it joined on the first).
        for (int day : {0, 1, 3, 7, 15}) {
            *clock.time = onDay(day).addSecs(3600);
            WordKeeper keeper(place, WordKeeper::readFolder(place.folder), clock.services());
            keeper.joinList({u"Fahrrad"_s, u"Größe"_s});
            keeper.answered({u"Fahrrad"_s}, u"Fahrrad"_s, true);
            QVERIFY(waitIdle(keeper));
        }
        WordKeeper keeper(place, WordKeeper::readFolder(place.folder), clock.services());
        keeper.joinList({u"Fahrrad"_s, u"Größe"_s});
        QCOMPARE(rightForms(keeper.box().words), QStringList {u"Größe"_s});
        QCOMPARE(keeper.box().listed.size(), std::size_t(2));
    }

    // The teacher's side over the pupils' folders: each box's words by
    // compartment, and the words in the most boxes, a pupil's formula made
    // harmless; a damaged journal is named and what it held before its
    // fault still counts.
    void classViewOfTheBoxes()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(u"anna"_s) && QDir(folder.path()).mkpath(u"ben/2027"_s));
        std::vector<BoxEvent> anna {boxEvent(0, Kind::Added), boxEvent(0, Kind::Added, u"Fahrrad"_s)};
        anna.push_back(boxEvent(1, Kind::Right));
        write(folder.filePath(u"anna/woerter-1.txt"_s), WordBox::journalText(anna));
        write(folder.filePath(u"ben/2027/woerter-2.txt"_s),
            WordBox::journalText({boxEvent(0, Kind::Added), boxEvent(0, Kind::Added, u"=1+1"_s)})
                + "kaputt\n");
        Disk disk;
        QString said;
        QTextStream errors(&said);
        const ClassTable::Made made = ClassTable::writeTablesAndOverview(
            folder.path(), folder.path(), disk, errors, BuiltIn::questionText);
        errors.flush();
        QCOMPARE(made.status, 1);
        QCOMPARE(said,
            QDir::toNativeSeparators(folder.filePath(u"ben/2027/woerter-2.txt"_s))
                + u": Zeile 4: 1 statt 6 Felder – übersprungen\n"_s);
        QCOMPARE(QString::fromUtf8(readAll(folder.filePath(ClassTable::WordBoxesFileName))),
            u"Ordner;Fach 1;Fach 2;Fach 3;Fach 4;Fach 5;zusammen\r\nanna;1;1;0;0;0;2\r\n"_s
                + QDir::toNativeSeparators(u"ben/2027"_s) + u";2;0;0;0;0;2\r\n"_s);
        QCOMPARE(QString::fromUtf8(readAll(folder.filePath(ClassTable::FrequentWordsFileName))),
            u"Wort;Kästen\r\nWolken;2\r\n\"'=1+1\";1\r\nFahrrad;1\r\n"_s);
        QVERIFY(readAll(folder.filePath(ClassTable::WordBoxesFileName)).startsWith("\xEF\xBB\xBF"));
        QVERIFY(made.summary.contains(u"2 Wörterkästen"_s));
        QVERIFY(!made.overview.isEmpty());
    }

    // The box's folder and the class's list come from the settings as the
    // results folder does: the user named in it, made inside the home, a
    // policy winning; without a setting there is no box.
    void settings()
    {
        QTemporaryDir folder;
        const QString users = folder.filePath(u"user.conf"_s);
        const QString policy = folder.filePath(u"richtlinien.conf"_s);
        const System::SettingsLocations locations {
            .files = {users}, .usersFile = users, .policyFile = policy};
        Options options = readOptions({u"Melvaro2"_s}, locations);
        QVERIFY(options.words.folder.isEmpty());
        write(users, "[lernwoerter]\nordner=~/Melvaro2/$USER\nliste=/schule/3b/lernwoerter.txt\n");
        options = readOptions({u"Melvaro2"_s}, locations);
        QCOMPARE(options.words.folder, QDir::home().filePath(u"Melvaro2/"_s + expandedFolder(u"$USER"_s)));
        QVERIFY(options.words.makeFolder);
        QCOMPARE(options.words.list, u"/schule/3b/lernwoerter.txt"_s);
        write(policy, "[lernwoerter]\nordner=/freigabe/woerter\n");
        options = readOptions({u"Melvaro2"_s}, locations);
        QCOMPARE(options.words.folder, u"/freigabe/woerter"_s);
        QVERIFY(!options.words.makeFolder);
    }

    // Without a journal among the runs the teacher's side writes no table
    // of boxes.
    void noBoxesNoTable()
    {
        QTemporaryDir folder;
        Disk disk;
        QString said;
        QTextStream errors(&said);
        ClassTable::writeTablesAndOverview(folder.path(), folder.path(), disk, errors, BuiltIn::questionText);
        QVERIFY(!QFile::exists(folder.filePath(ClassTable::WordBoxesFileName)));
        QVERIFY(!QFile::exists(folder.filePath(ClassTable::FrequentWordsFileName)));
    }
};

MELVARO_TEST_MAIN(TestWords)
#include "tst_words.moc"
