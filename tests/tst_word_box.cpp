// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's box of words without a window: how a word of the box is
// asked and judged, and which of a dictation's words join it.
#include "Suite.h"
#include "exercises/WordList.h"
#include "results/WordBox.h"
#include "results/WordKeeper.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A box kept by many starts: `journals` journals of three words each, the
// first of each answered right a day later.
void writeJournals(const QString& folder, int journals)
{
    const QDateTime start(QDate(2026, 9, 7), QTime(8, 0), Qt::UTC);
    for (int j = 0; j < journals; ++j) {
        std::vector<BoxEvent> events;
        for (int w = 0; w < 3; ++w)
            events.push_back({start.addSecs(j * 60 + w), BoxEvent::Kind::Added,
                {u"Wort%1-%2"_s.arg(j).arg(w)}, u"falsch"_s});
        events.push_back({start.addDays(1).addSecs(j), BoxEvent::Kind::Right, {u"Wort%1-0"_s.arg(j)},
            u"Wort%1-0"_s.arg(j)});
        QFile file(QDir(folder).filePath(WordKeeper::journalName(QUuid::createUuid())));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WordBox::journalText(events));
    }
}

// The box a folder holds: each word with its compartment and due day.
QStringList boxIn(const QString& folder)
{
    const WordKeeper::Read read = WordKeeper::readFolder(folder);
    QStringList words;
    for (const BoxWord& word : WordBox::replay(read.events).words)
        words << u"%1 %2 %3"_s.arg(word.key.right).arg(word.compartment).arg(word.due.toString(Qt::ISODate));
    words.sort();
    if (!read.damaged.empty() || !read.unread.isEmpty())
        words << u"damaged or unread"_s;
    return words;
}

QStringList journalsIn(const QString& folder)
{
    return QDir(folder).entryList({u"woerter-*"_s}, QDir::Files | QDir::Hidden | QDir::System);
}

// words_writer's exit code.
int runWriter(const QStringList& arguments)
{
    QProcess writer;
    writer.start(QStringLiteral(MELVARO_WORDS_WRITER), arguments);
    if (!writer.waitForFinished(60000))
        return -1;
    return writer.exitCode();
}

}

class TestWordBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a page shows of a word, what it takes and how it shows it
    // corrected: a das/dass comma belongs to the sentence unless it was the
    // mistake, so the page never shows the answer; a word is its wrong form.
    void asking_data()
    {
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("wrong");
        QTest::addColumn<bool>("sentence");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("corrected");
        const QString comma = u"Dieses Schicksal, .... wollten wir mal korrigieren."_s;
        const QString bare = u"Dieses Schicksal .... wollten wir mal korrigieren."_s;
        QTest::newRow("comma left out: it stays in the gap")
            << u", das"_s << u"das"_s << true << bare + u" (nicht „das“)"_s << u", das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("comma put in") << u"das"_s << u", das"_s << true << bare + u" (nicht „, das“)"_s
                                      << u"das"_s << u"Dieses Schicksal das wollten wir mal korrigieren."_s;
        QTest::newRow("word wrong: the comma is the sentence's")
            << u", das"_s << u"dass"_s << true << comma + u" (nicht „dass“)"_s << u"das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("word wrong, a comma in the wrong form too")
            << u", das"_s << u", dass"_s << true << comma + u" (nicht „dass“)"_s << u"das"_s
            << u"Dieses Schicksal, das wollten wir mal korrigieren."_s;
        QTest::newRow("a list word: no wrong form")
            << u", dass"_s << QString() << true << comma << u"dass"_s
            << u"Dieses Schicksal, dass wollten wir mal korrigieren."_s;
        QTest::newRow("a word") << u"Wolken"_s << u"Wolkken"_s << false << u"Wolkken"_s << u"Wolken"_s
                                << u"Wolken"_s;
        QTest::newRow("a list word") << u"Fahrrad"_s << QString() << false << u"Fahrrad"_s << u"Fahrrad"_s
                                     << u"Fahrrad"_s;
    }
    void asking()
    {
        QFETCH(QString, right);
        QFETCH(QString, wrong);
        QFETCH(bool, sentence);
        QFETCH(QString, shown);
        QFETCH(QString, answer);
        QFETCH(QString, corrected);
        const BoxWord word {.key = sentence
                ? WordKey {right, u"Dieses Schicksal "_s, u" wollten wir mal korrigieren."_s}
                : WordKey {right},
            .wrong = wrong};
        const WordBox::Asking asking = WordBox::askingFor(word);
        QCOMPARE(asking.shown, shown);
        QCOMPARE(asking.answer, answer);
        QCOMPARE(asking.corrected, corrected);
    }

    // A dictated word the pupil got wrong or left out is a word of the box
    // without the sentence's punctuation around it; one wrong only in that
    // punctuation, right or extra is none.
    void dictatedWord_data()
    {
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("word"); // empty: none
        QTest::addColumn<QString>("written");
        const auto row = [](const char* name, WordVerdict verdict, const QString& typed, const QString& right,
                             const QString& word, const QString& written) {
            QTest::newRow(name) << int(verdict) << typed << right << word << written;
        };
        row("wrong", WordVerdict::Wrong, u"Hunt"_s, u"Hund"_s, u"Hund"_s, u"Hunt"_s);
        row("wrong before a full stop", WordVerdict::Wrong, u"belt"_s, u"bellt."_s, u"bellt"_s, u"belt"_s);
        row("in quotes", WordVerdict::Wrong, u"„Hallo"_s, u"„Halo“,"_s, u"Halo"_s, u"Hallo"_s);
        row("missing", WordVerdict::Missing, QString(), u"heute,"_s, u"heute"_s, QString());
        row("only the comma wrong", WordVerdict::Wrong, u"laut"_s, u"laut,"_s, QString(), QString());
        row("a dash alone", WordVerdict::Missing, QString(), u"–"_s, QString(), QString());
        row("right", WordVerdict::Right, u"Der"_s, u"Der"_s, QString(), QString());
        row("extra", WordVerdict::Extra, u"sehr"_s, QString(), QString(), QString());
    }
    void dictatedWord()
    {
        QFETCH(int, verdict);
        QFETCH(QString, typed);
        QFETCH(QString, right);
        QFETCH(QString, word);
        QFETCH(QString, written);
        const std::optional<WordBox::DictatedWord> made
            = WordBox::dictatedWord({WordVerdict(verdict), typed, right});
        QCOMPARE(made.has_value(), !word.isEmpty());
        if (made) {
            QCOMPARE(made->key, WordKey {word});
            QCOMPARE(made->written, written);
        }
    }

    // A start that reads two or more journals merges them into one; the
    // box it reads is the box it left.
    void compactionKeepsTheBox()
    {
        QTemporaryDir folder;
        writeJournals(folder.path(), 5);
        const QStringList box = boxIn(folder.path());
        QCOMPARE(box.size(), 15);
        QCOMPARE(runWriter({folder.path(), u"a"_s, u"0"_s}), 0);
        QCOMPARE(boxIn(folder.path()), box);
        const QStringList left = journalsIn(folder.path());
        QCOMPARE(left.size(), 1);
        QVERIFY(left.front().endsWith(u"-alle.txt"_s));
        // One journal is not merged again: nothing is written.
        QCOMPARE(runWriter({folder.path(), u"a"_s, u"0"_s}), 0);
        QCOMPARE(journalsIn(folder.path()), left);
    }

    // Stopped at each step of a compaction in turn, as a kill would stop
    // it: the box read afterwards is whole and undamaged, and the next
    // start merges what is left.
    void aKillAtEachStepOfACompaction()
    {
        int stopped = 0;
        for (int step = 1; step < 100; ++step) {
            QTemporaryDir folder;
            writeJournals(folder.path(), 5);
            const QStringList box = boxIn(folder.path());
            const int status = runWriter({u"--stop"_s, QString::number(step), folder.path(), u"a"_s, u"0"_s});
            QVERIFY2(status == 0 || status == 9, qPrintable(QString::number(status)));
            QVERIFY2(boxIn(folder.path()) == box, qPrintable(u"stopped at step %1"_s.arg(step)));
            if (status == 0)
                break;
            ++stopped;
            QCOMPARE(runWriter({folder.path(), u"b"_s, u"0"_s}), 0);
            QCOMPARE(boxIn(folder.path()), box);
            QVERIFY(journalsIn(folder.path()).size() <= 2);
        }
        // A merged journal written, five renamed and re-read, five removed.
        QVERIFY2(stopped >= 14, qPrintable(QString::number(stopped)));
    }

    // Two processes of one account start at the same moment (a roaming
    // home on two PCs): both compact the same journals and both add words;
    // no word of either or of the journals is lost.
    void twoProcessesCompactAtOnce()
    {
        QTemporaryDir folder;
        writeJournals(folder.path(), 60);
        QStringList box = boxIn(folder.path());
        constexpr int Count = 20;
        QProcess one;
        QProcess other;
        one.start(QStringLiteral(MELVARO_WORDS_WRITER), {folder.path(), u"eins"_s, QString::number(Count)});
        other.start(QStringLiteral(MELVARO_WORDS_WRITER), {folder.path(), u"zwei"_s, QString::number(Count)});
        QVERIFY(one.waitForFinished(60000) && other.waitForFinished(60000));
        QVERIFY2(one.exitCode() == 0, one.readAllStandardError().constData());
        QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
        for (const QString& prefix : {u"eins"_s, u"zwei"_s}) {
            for (int i = 1; i <= Count; ++i)
                box << u"%1-%2 1 "_s.arg(prefix).arg(i);
        }
        box.sort();
        QCOMPARE(boxIn(folder.path()), box);
        QCOMPARE(runWriter({folder.path(), u"drei"_s, u"0"_s}), 0);
        QCOMPARE(boxIn(folder.path()), box);
        QCOMPARE(journalsIn(folder.path()).size(), 1);
    }

    // Where the class's list asks for it ("Üben: nach Fehlerarten"), a
    // practice takes the due words of the kind of mistake most of them fall
    // on, the table's order among equals; words without a wrong form
    // (the list's) only where no due word has a kind.
    void practisedByKind_data()
    {
        QTest::addColumn<QStringList>("box"); // right/wrong, or a list word alone
        QTest::addColumn<int>("most");
        QTest::addColumn<QStringList>("chosen");
        const QStringList box {
            u"Baum"_s, u"Straße/Strasse"_s, u"Wolken/Wolkken"_s, u"Fahrrad/Farrad"_s, u"Sonne/Sone"_s};
        QTest::newRow("the most frequent kind") << box << 10 << QStringList {u"Wolken"_s, u"Sonne"_s};
        QTest::newRow("at most as many as asked") << box << 1 << QStringList {u"Wolken"_s};
        QTest::newRow("equals: the table's first")
            << QStringList {u"Fahrrad/Farrad"_s, u"Straße/Strasse"_s} << 10 << QStringList {u"Straße"_s};
        QTest::newRow("no kind: every due word")
            << QStringList {u"Baum"_s, u"Haus"_s} << 10 << QStringList {u"Baum"_s, u"Haus"_s};
    }
    void practisedByKind()
    {
        QFETCH(QStringList, box);
        QFETCH(int, most);
        QFETCH(QStringList, chosen);
        WordBox::Box made;
        for (const QString& word : box)
            made.words.push_back({.key = {word.section(u'/', 0, 0)}, .wrong = word.section(u'/', 1)});
        QStringList got;
        for (const BoxWord& word : WordBox::dueWordsOfOneKind(made, QDate(2027, 1, 4), most))
            got << word.key.right;
        QCOMPARE(got, chosen);
    }

    // The list's line that asks for it, and one that asks for what is not.
    void aListAsksForKinds()
    {
        WordList::Read read = WordList::parse("# Klasse 3b\nÜben: nach Fehlerarten\nFahrrad\n"_ba);
        QVERIFY(read.errors.empty());
        QVERIFY(read.byKind);
        QCOMPARE(read.words.size(), std::size_t(1));
        QVERIFY(!WordList::parse("Fahrrad\n"_ba).byKind);
        read = WordList::parse("Fahrrad\nÜben: schnell\n"_ba);
        QVERIFY(!read.byKind);
        QCOMPARE(read.errors.size(), std::size_t(1));
        QCOMPARE(read.errors.front().text(),
            u"Zeile 2: nach „Üben:“ steht „nach Fehlerarten“ oder nichts davon"_s);
        QVERIFY(WordList::looksLikeList("Üben: nach Fehlerarten\nFahrrad\n"_ba));
    }

    // A comma typed before the word is the box's ", das", with or without
    // its space; a word without one is as typed.
    void commaTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("spaced");
        QTest::newRow("without the space") << u",das"_s << u", das"_s;
        QTest::newRow("with two spaces") << u",  das"_s << u", das"_s;
        QTest::newRow("no comma") << u"dass"_s << u"dass"_s;
    }
    void commaTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, spaced);
        QCOMPARE(WordBox::withCommaSpaced(typed), spaced);
    }
};

MELVARO_GUILESS_TEST_MAIN(TestWordBox)
#include "tst_word_box.moc"
