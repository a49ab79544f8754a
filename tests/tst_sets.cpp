// SPDX-License-Identifier: GPL-3.0-or-later
// Teachers' own exercise sets where they meet the fonts and the screens
// (the parser alone is tst_set_format's): the widths rule against the stage
// screens' own labels, the built-in set as a file against the program's
// tables, the example sets, the checker as a program without a display,
// and a seeded fuzz run of the parser and the widths rule.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "SetFixtures.h"
#include "exercises/BuiltIn.h"
#include "exercises/DictionaryNotes.h"
#include "exercises/PageGeometry.h"
#include "exercises/SetFormat.h"
#include "exercises/SetWidths.h"
#include "platform/Fonts.h"
#include "platform/GermanDictionary.h"
#include "screens/Practice.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"

#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <set>
#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// A dictionary of the few words a case names.
class FewWords final : public GermanDictionary {
public:
    // The parameter hides the member of the same name, so std::move(words) moves the argument and
    // not the still empty member.
    explicit FewWords(QStringList words)
        : words(std::move(words))
    {
    }
    // The match is exact and minds upper and lower case, so a test that wants both "besten" and
    // "Besten" known has to list both.
    bool knows(const QString& word) const override { return words.contains(word); }

private:
    QStringList words;
};

}

namespace {

// Reads a file built into the test as a Qt resource. A name that does not exist gives an empty
// array and no failure here, so a wrong name shows up only in what the caller checks next.
QByteArray resource(const QString& name)
{
    QFile file(u":/uebungen/"_s + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names are sorted because a directory iterator promises no order. fuzzTheParser picks files
// by index, so a replayed seed meets the same files only if this order stays the same.
QStringList exampleFiles()
{
    QStringList names;
    // The loop has no step of its own: nextFileInfo() moves the iterator on, and must be called
    // once per round.
    for (QDirIterator it(u":/uebungen"_s); it.hasNext();)
        names << it.nextFileInfo().fileName();
    names.sort();
    return names;
}

// The parts of a Stage A sentence as the screen shows it: the gap is the
// first run of two or more dots.
std::pair<QString, QString> aroundDots(const QString& sentence)
{
    // The quantifier is greedy, so a gap of four dots is one match and not two. A single full stop
    // does not match, so a sentence's end is not taken for its gap.
    const QRegularExpressionMatch gap = QRegularExpression(u"\\.{2,}"_s).match(sentence);
    if (!gap.hasMatch())
        return {sentence, {}};
    // Both halves keep their blanks: "Ich weiß, .... er kommt." gives "Ich weiß, " and " er
    // kommt.". A caption without a gap comes back whole, with an empty second half.
    return {sentence.left(gap.capturedStart()), sentence.mid(gap.capturedEnd())};
}

// A WAV file's bytes: its header as the fields say, then `bytes` of
// samples (as many as the data chunk says, unless told otherwise).
QByteArray wave(
    quint16 format, quint16 channels, quint32 rate, quint16 bits, quint32 dataBytes, qint64 bytes = -1)
{
    // Shifting the bytes out writes the lowest first on any host: 16000 is 0x3E80 and becomes 80
    // 3E 00 00.
    const auto le32 = [](quint32 v) {
        const char bytes[] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(bytes, 4);
    };
    const auto le16 = [](quint16 v) {
        const char bytes[] = {char(v & 0xFF), char(v >> 8)};
        return QByteArray(bytes, 2);
    };
    // The bytes of one sample across all channels: 16-bit mono gives 2, 8-bit stereo also gives 2,
    // 24-bit mono 3. The division drops a remainder, so 12 bits count as one byte and 4 bits as
    // none; the rows with those depths expect to be refused for their format or depth.
    const quint16 frame = quint16(channels * (bits / 8));
    // The RIFF head takes 12 bytes and the fmt chunk 24, so the LIST chunk starts at byte 36,
    // where dictationRecordings_data later inserts another. LIST says 5 bytes and is followed by a
    // zero byte, since RIFF pads chunks to an even length; a reader that skips only the 5 looks
    // for "data" one byte too early.
    QByteArray file = "RIFF" + le32(36 + dataBytes) + "WAVE" + "fmt " + le32(16) + le16(format)
        + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame)
        + le16(bits)
        // A tag before the samples, as recorders write it, of an odd length.
        + "LIST" + le32(5) + "INFO!" + '\0' + "data" + le32(dataBytes);
    // Giving `bytes` apart from `dataBytes` lets a header disagree with its file: 0 and 32000 is a
    // length never filled in, 32000 and 1000 a file cut short.
    return file + QByteArray(qsizetype(bytes < 0 ? dataBytes : bytes), '\x10');
}

}

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for its
// namesake, which then runs once per row, with cleanup() after each run. The class has no fields,
// so a case builds its own Program, folder or set and depends on no other case.
class SetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // The teacher's table and overview name a question by its sentence with
    // the right form in brackets, spaced as the page shows it: a set's text
    // around the gap as written, the built-in Stage B's with one space
    // between its texts and none before a mark.
    void questionTextsAreSpacedAsTheSentence_data()
    {
        // Each row must stream its values in the order and with the types of these columns,
        // because QFETCH looks them up by name and type.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("a comma after the gap")
            << QByteArray("Am Himmel ziehen *Wolken/Wolkken*, bald regnet es.")
            << u"Am Himmel ziehen [Wolken], bald regnet es."_s;
        QTest::newRow("a mark after the gap")
            << QByteArray("Du bist ein *Optimist/Optimisst*!") << u"Du bist ein [Optimist]!"_s;
        QTest::newRow("the gap first")
            << QByteArray("*Dass/Das* er kommt, ist klar.") << u"[Dass] er kommt, ist klar."_s;
        QTest::newRow("the gap last")
            << QByteArray("Wir fahren *mit dem Rad/mitdemrad*") << u"Wir fahren [mit dem Rad]"_s;
    }

    void questionTextsAreSpacedAsTheSentence()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        // One line serves both stages because it has exactly two forms: Teil B takes no other
        // number, and Teil A takes two as well.
        for (const QByteArray stage : {"A", "B"}) {
            const SetFormat::Read read = SetFormat::parse("Titel: T\nTeil " + stage + ":\n" + line + "\n");
            QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
            // Goes on from the parsed set to the list of questions per stage, so the text is
            // checked as it is handed on and not as the file writes it.
            const PlayedExercise played = playedExercise(read.set);
            // The stage's value is the index into the questions, and the whole list is compared,
            // so a second question appearing from one line would fail too.
            QCOMPARE(played.questions[std::size_t(stage == "A" ? Stage::A : Stage::B)], QStringList {text});
        }
        static const QRegularExpression spaceBeforeAMark(u"\\] [,.;:!?]"_s);
        // Questions are numbered from 1 and the reference table from 0, hence gap - 1 below.
        for (int gap = 1; gap <= ruleOf(Stage::B).questions; ++gap) {
            const QString builtIn = BuiltIn::questionText(Stage::B, gap);
            QVERIFY2(!builtIn.contains(spaceBeforeAMark), qPrintable(builtIn));
            QVERIFY2(builtIn.contains(u"[%1]"_s.arg(
                         QString::fromUtf16(reference::StageBGaps[std::size_t(gap - 1)].rightWord))),
                qPrintable(builtIn));
        }
        // Three questions with different neighbours of the gap: a mark straight after it, a comma
        // with more text, and a plain word that needs its blank.
        QCOMPARE(BuiltIn::questionText(Stage::B, 7), u"Du Frohnatur mit deinem [Optimismus]!"_s);
        QCOMPARE(BuiltIn::questionText(Stage::B, 12),
            u"Zudem haben wir [festgestellt], dass es anders nicht geht."_s);
        QCOMPARE(BuiltIn::questionText(Stage::B, 1), u"Ich kann [einigermaßen] gut Englisch."_s);
    }

    // The rule measures a text as the stage screen draws it: Stage A's
    // sentence as wide as Label1 draws it at 1024 x 768, with four dots for
    // the gap, against the room from its left to the page's margin.
    void widthsAtTheDesignSize()
    {
        Program program;
        // The pupil brings the program to its running state, since the test reads positions and
        // widths from its real labels.
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(
            *findScreen<StageA>(program)); // labels are measured when their screen is on top
        // The room runs from the label's own left edge, not from the page's, so moving Label1
        // moves the limit with it.
        const int room = Page::Width - findScreen<StageA>(program)->Label1->x() - Page::RightMargin;
        // Measures by drawing: the label takes the caption and its width is read back. This
        // overwrites the question shown, which harms nothing because the Program belongs to this
        // test alone.
        const auto drawn = [&](const QString& sentence) {
            findScreen<StageA>(program)->Label1->setCaption(sentence);
            return findScreen<StageA>(program)->Label1->width();
        };
        // The longest sentence that fits, then one letter more.
        QString words = u"Er glaubt "_s;
        // The four dots are measured along with the words, as the gap takes room in the sentence
        // too. The loop ends on the first text that is too wide, so the last letter is taken off
        // again below.
        while (drawn(words + u" ...."_s) <= room)
            words += u'm';
        words.chop(1);
        const auto check = [](const QString& text) {
            return SetWidths::check(
                SetFormat::parse(u"Titel: T\nTeil A:\n%1 *dass/das*\n"_s.arg(text).toUtf8()).set);
        };
        // The share by which the text exceeds the room, rounded up, so that even one pixel too
        // many reads as 1 % and never as 0. With a room of 907 pixels, 10 pixels over are 1.1 %
        // and give 2.
        const auto overBy = [&](const QString& text) {
            return int(std::ceil(100.0 * (drawn(text + u" ...."_s) - room) / room));
        };
        // With the check of oneMore below, this pins the limit from both sides: the widest text
        // that fits passes, and one letter more does not.
        QVERIFY(check(words).empty());
        const QString oneMore = words + u'm';
        // The added letter may spill over by anything from one pixel to its whole width: 18 of 907
        // is 1.98 %, rounded up to 2.
        QVERIFY(overBy(oneMore) >= 1 && overBy(oneMore) <= 2); // a letter is some 18 of 907 pixels
        QCOMPARE(texts(check(oneMore)),
            QStringList {
                u"Zeile 3: der Satz passt nicht auf die Seite (zu breit um %1 %)"_s.arg(overBy(oneMore))});
        // Far too wide, by what the label says.
        const QString wide = words + u" "_s + words;
        // Two copies of a line that nearly fills the room come to almost double the width, so the
        // percentage is tested at a large value as well as near zero.
        QVERIFY(overBy(wide) > 50);
        QCOMPARE(texts(check(wide)),
            QStringList {
                u"Zeile 3: der Satz passt nicht auf die Seite (zu breit um %1 %)"_s.arg(overBy(wide))});
    }

    // uebungen/standard.txt holds exactly what the program shows and
    // judges, so the two cannot drift apart.
    void builtInSetAsAFile()
    {
        // The set goes to a real file because checkSetFile takes a path;
        // standardFileIsTheBuiltInExercise below parses the same bytes from memory.
        QTemporaryDir folder;
        const QString path = folder.filePath(u"standard.txt"_s);
        {
            // The block ends the QFile's life, which flushes and closes it. Without that the
            // checker could open a file whose text is still in the buffer.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(resource(u"standard.txt"_s));
        }
        const SetFormat::Read read = checkSetFile(path);
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        // A reference into `read`, which therefore has to live as long as `set` is used.
        const ExerciseSet& set = read.set;

        Program program;
        Pupil pupil(program);
        pupil.start();

        // The practice question: its options from the top, the right one first.
        const Practice& practice = *findScreen<Practice>(program);
        // The question's text is compared without its options, which are separate labels and
        // follow below.
        QCOMPARE(set.practice->before, practice.Label2->caption());
        // The label numbers say nothing about where the options stand, so they are listed in any
        // order and sorted by height.
        std::vector<const TLabel*> options {
            practice.Label4, practice.Label5, practice.Label6, practice.Label3, practice.Label8};
        // Sorting by y() gives the order a pupil reads them in. The file must list its forms in
        // that order, so a label moved on the screen makes this test fail.
        std::ranges::sort(options, {}, [](const TLabel* label) { return label->y(); });
        QCOMPARE(options.front(), practice.Label4); // the one that says "sehr gut"
        QStringList shown;
        for (const TLabel* option : options)
            shown << option->caption();
        QCOMPARE(set.practice->forms, shown);

        // The item counts are checked before the loops below walk the items together with the
        // screens; with a count that differs, a screen and the file would run out of step.
        for (const Stage stage : SetStages) {
            QCOMPARE(std::int32_t(set.stage(stage)->items.size()), ruleOf(stage).questions);
            QCOMPARE(set.stage(stage)->passMark, ruleOf(stage).passMark);
        }
        // The set's divisor is held against the program's own constant, so a change to one has to
        // be made to the other.
        QCOMPARE(set.gradeDivisor, GradeDivisor);

        // Stage A, question by question as the next-question routine shows them.
        StageA& a = *findScreen<StageA>(program);
        // Stage A shows one question at a time, so the screen itself is stepped through, in step
        // with the items of the file.
        program.desk.ShowScreen(a);
        for (const SetItem& item : set.stage(Stage::A)->items) {
            // The caption holds dots where the file holds the forms, so it is cut at the dots to
            // get the two texts that the parser keeps as before and after.
            const auto [before, after] = aroundDots(a.Label1->caption());
            QCOMPARE(item.before, before);
            QCOMPARE(item.after, after);
            // The forms are compared in the order of the four labels, so the file must keep the
            // order of the tiles and not only the same words.
            QCOMPARE(item.forms,
                (QStringList {
                    a.Label3->caption(), a.Label4->caption(), a.Label5->caption(), a.Label6->caption()}));
            // The click moves on to the next question, and comes only while there is one: after
            // the last item the routine is left alone.
            if (a.QuestionIndex < ruleOf(Stage::A).questions)
                program.desk.TriggerClick(*a.Button1);
        }

        // Stage B: the texts beside each gap, and its pair of tiles.
        StageB& b = *findScreen<StageB>(program);
        // Stage B shows its gaps all at once, so nothing is clicked; the reference tables say
        // which labels and tiles belong to which gap.
        for (std::size_t i = 0; i < reference::StageBLines.size(); ++i) {
            const reference::StageBLine& line = reference::StageBLines[i];
            const reference::StageBGap& gap = reference::StageBGaps[i];
            // The two tables are separate and joined by index alone. This makes sure that entry i
            // means the same gap in both before their labels and words are compared.
            QCOMPARE(line.gap, gap.gap);
            const SetItem& item = set.stage(Stage::B)->items[i];
            // The tables hold pointers to members, so `b.*` picks the named label out of this very
            // screen.
            QCOMPARE(item.before, (b.*line.before.label)->caption());
            QCOMPARE(item.after, (b.*line.after.label)->caption());
            // The right tile comes first, as in the file, where the first form of an item is the
            // right one.
            QCOMPARE(item.forms, (QStringList {(b.*gap.right)->text(), (b.*gap.wrong)->text()}));
        }

        // Stage C word by word. The format drops a form's outer spaces, so
        // the one word the page shows with a leading space is read without it.
        StageC& c = *findScreen<StageC>(program);
        // Like Stage A, this screen shows one word at a time, and has to be on top and clicked on
        // in step with the items.
        program.desk.ShowScreen(c);
        for (const SetItem& item : set.stage(Stage::C)->items) {
            QStringList tiles {
                c.Label2->caption(), c.Label3->caption(), c.Label4->caption(), c.Label5->caption()};
            // Only this one caption is changed. A blank in front of any other tile would still
            // make the comparison fail.
            if (tiles.front() == u" Akkord"_s)
                tiles.front() = u"Akkord"_s;
            QCOMPARE(item.forms, tiles);
            // As in Stage A, no click follows the last question.
            if (c.QuestionIndex < ruleOf(Stage::C).questions)
                program.desk.TriggerClick(*c.Button1);
        }

        // Stage D: each field's prompt and the word it wants; the list at
        // the top shows the misspelled forms and the extra words.
        const StageD& d = *findScreen<StageD>(program);
        // The labels beside one field, as pointers to members. `after` is null where nothing
        // follows the field, and the item's text after the gap must then be empty.
        struct Prompt {
            TLabel* StageD::*before;
            TLabel* StageD::*after;
        };
        // The order is that of the fields, not of the label numbers: entry i is read with item i,
        // question i + 1 and reference field i. Reordering the list would compare a word with
        // another field's prompt.
        const std::array<Prompt, 14> prompts {
            {{&StageD::Label18, &StageD::Label19}, {&StageD::Label20, nullptr}, {&StageD::Label21, nullptr},
                {&StageD::Label22, nullptr}, {&StageD::Label24, nullptr}, {&StageD::Label27, nullptr},
                {&StageD::Label28, nullptr}, {&StageD::Label26, nullptr}, {&StageD::Label25, nullptr},
                {&StageD::Label23, nullptr}, {&StageD::Label32, nullptr}, {&StageD::Label31, nullptr},
                {&StageD::Label30, nullptr}, {&StageD::Label29, nullptr}}};
        // A multiset, because the list on the page has its own order, while a word listed twice
        // must still count twice.
        std::multiset<QString> listed;
        for (std::size_t i = 0; i < prompts.size(); ++i) {
            const SetItem& item = set.stage(Stage::D)->items[i];
            // The same word is asked of three sources: the file, the built-in exercise and the
            // reference table. Questions count from 1, so item 0 is question 1.
            QCOMPARE(item.right(), BuiltIn::questionText(Stage::D, std::int32_t(i + 1)));
            QCOMPARE(item.right(), QString::fromUtf16(reference::StageDFields[i].compared));
            QCOMPARE(item.before, (d.*prompts[i].before)->caption());
            QCOMPARE(item.after, prompts[i].after ? (d.*prompts[i].after)->caption() : QString());
            // Teil D takes exactly two forms, and the set was read without errors, so forms[1]
            // exists and is the misspelled one.
            listed.insert(item.forms[1]);
        }
        // The 14 fields give 14 misspelled forms, but the page lists 15 words, so the file must
        // add exactly one extra word for the two collections to match.
        for (const ExtraWord& extra : set.stage(Stage::D)->extraWords)
            listed.insert(extra.word);
        std::multiset<QString> shownList;
        for (const TLabel* word : {d.Label15, d.Label17, d.Label12, d.Label14, d.Label4, d.Label6, d.Label8,
                 d.Label10, d.Label16, d.Label13, d.Label3, d.Label5, d.Label7, d.Label11, d.Label9})
            shownList.insert(word->caption());
        // Equal multisets mean the same words the same number of times, so a missing word is found
        // as well as one too many.
        QCOMPARE(listed, shownList);
    }

    // The built-in exercise is a set like any other: uebungen/standard.txt
    // reads as the very value the screens are built from. What the file
    // cannot say is left aside: where its lines stand, its id (the built-in
    // exercise has none), and the blank before " Akkord", which a form's
    // outer spaces cannot carry.
    void standardFileIsTheBuiltInExercise()
    {
        // Takes the set by value and returns the changed copy, so the values from the parser and
        // from BuiltIn stay as they were. Both sides go through it, or the fields it clears would
        // differ.
        const auto bare = [](ExerciseSet set) {
            set.id.clear();
            // Trims every form, not only " Akkord"; the last check of the test therefore reads
            // that word from a fresh built-in exercise.
            const auto clean = [](SetItem& item) {
                item.line = 0;
                for (QString& form : item.forms)
                    form = form.trimmed();
            };
            if (set.practice)
                clean(*set.practice);
            // The loop goes by reference because it changes the stages in place, and skips those a
            // set does not have.
            for (std::optional<SetStage>& stage : set.stages) {
                if (!stage)
                    continue;
                stage->line = 0;
                for (SetItem& item : stage->items)
                    clean(item);
                for (ExtraWord& extra : stage->extraWords)
                    extra.line = 0;
            }
            return set;
        };
        const SetFormat::Read read = SetFormat::parse(resource(u"standard.txt"_s));
        QVERIFY(read.errors.empty());
        const ExerciseSet file = bare(read.set);
        const ExerciseSet builtIn = bare(BuiltIn::exercise());
        // The fields are compared one by one, so a failure names the field that differs.
        QCOMPARE(file.title, builtIn.title);
        QCOMPARE(file.gradeDivisor, builtIn.gradeDivisor);
        // Both optionals are tested before either is used, as reading an empty one is undefined.
        // The loop over the stages does the same.
        QVERIFY(file.practice && builtIn.practice);
        QCOMPARE(file.practice->before, builtIn.practice->before);
        QCOMPARE(file.practice->forms, builtIn.practice->forms);
        QCOMPARE(file.practice->after, builtIn.practice->after);
        for (const Stage stage : SetStages) {
            QVERIFY(file.stage(stage) && builtIn.stage(stage));
            // This `read` hides the parse result of the same name for the rest of the loop; here
            // it means the stage from the file.
            const SetStage& read = *file.stage(stage);
            const SetStage& built = *builtIn.stage(stage);
            QCOMPARE(read.passMark, built.passMark);
            // QCOMPARE leaves the test when the sizes differ, so the index below is valid for both
            // lists.
            QCOMPARE(read.items.size(), built.items.size());
            for (std::size_t i = 0; i < read.items.size(); ++i) {
                QCOMPARE(read.items[i].before, built.items[i].before);
                QCOMPARE(read.items[i].forms, built.items[i].forms);
                QCOMPARE(read.items[i].after, built.items[i].after);
            }
            // The same guard for the extra words, whose number is not fixed by that of the items.
            QCOMPARE(read.extraWords.size(), built.extraWords.size());
            for (std::size_t i = 0; i < read.extraWords.size(); ++i)
                QCOMPARE(read.extraWords[i].word, built.extraWords[i].word);
        }
        // Only the one blank was left aside.
        QCOMPARE(BuiltIn::exercise().stage(Stage::C)->items[11].right(), u" Akkord"_s);
    }

    // The dictation's recordings, found from the set file's folder, each
    // a WAV file the speech module plays.
    void dictationRecordings_data()
    {
        QTest::addColumn<QString>("name"); // as the set writes it
        QTest::addColumn<QByteArray>("file"); // what lies there
        QTest::addColumn<QString>("error"); // empty: none; DIR for the set's folder
        // One second of sound: 16000 values of 2 bytes are 32000 bytes.
        const QByteArray second = wave(1, 1, 16000, 16, 32000);
        QTest::newRow("16-bit mono") << u"hund.wav"_s << second << QString();
        // The set writes a backslash, while the file itself is created with a slash. The expected
        // path has the slash, so the checker must have changed it.
        QTest::newRow("in a folder, as Windows writes it") << u"aufnahmen\\hund.wav"_s << second << QString();
        // The byte counts of the good rows come to one second each: 22050 x 2 channels x 1 byte
        // here, 48000 x 3 and 44100 x 4 in the next two.
        QTest::newRow("8-bit stereo") << u"hund.wav"_s << wave(1, 2, 22050, 8, 44100) << QString();
        QTest::newRow("24-bit") << u"hund.wav"_s << wave(1, 1, 48000, 24, 144000) << QString();
        QTest::newRow("floating point") << u"hund.wav"_s << wave(3, 1, 44100, 32, 176400) << QString();
        // The header says 0 bytes but 32000 follow, and that is accepted. The row "no sound" has
        // the same header with nothing after it and is refused.
        QTest::newRow("length not written by the recorder")
            << u"hund.wav"_s << wave(1, 1, 16000, 16, 0, 32000) << QString();
        // Empty bytes tell the test to write no file at all.
        QTest::newRow("missing")
            << u"fehlt.wav"_s << QByteArray()
            << u"die Aufnahme „fehlt.wav“ lässt sich nicht lesen: Die Datei gibt es nicht."_s;
        // No file is written here either; the test makes a folder of this name for each row.
        QTest::newRow("a folder")
            << u"ordner"_s << QByteArray()
            << u"die Aufnahme „ordner“ lässt sich nicht lesen: Das ist ein Ordner, keine Datei."_s;
        QTest::newRow("text") << u"hund.wav"_s << QByteArray("Der Hund bellt.\n")
                              << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme ist keine WAV-Datei"_s;
        // A single blank stands for the empty file, since truly empty bytes would mean that no
        // file is written.
        QTest::newRow("empty")
            << u"hund.wav"_s << QByteArray(" ")
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme ist keine WAV-Datei"_s;
        // The length is given because the bytes contain zeros, and without it the array would end
        // at the first one.
        QTest::newRow("MP3")
            << u"hund.mp3"_s << QByteArray("ID3\x04\0\0\0\0\0\0", 10)
            << u"„hund.mp3“ lässt sich nicht abspielen: die Aufnahme ist eine MP3-Datei; abgespielt werden WAV-Dateien"_s;
        QTest::newRow("ADPCM")
            << u"hund.wav"_s << wave(2, 1, 16000, 4, 8000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme ist gepackt (WAV-Format 2); abgespielt wird unverpacktes PCM"_s;
        // 16000 x 3 channels x 2 bytes, again one second, so only the number of channels is out of
        // order.
        QTest::newRow("three channels")
            << u"hund.wav"_s << wave(1, 3, 16000, 16, 96000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme hat 3 Kanäle; abgespielt werden Mono und Stereo"_s;
        QTest::newRow("12 bits")
            << u"hund.wav"_s << wave(1, 1, 16000, 12, 32000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme hat 12 Bit je Wert; abgespielt werden 8, 16, 24 und 32 Bit"_s;
        // One second at half the lowest rate allowed, so the rate is the only thing left to
        // complain about.
        QTest::newRow("4000 Hz")
            << u"hund.wav"_s << wave(1, 1, 4000, 16, 8000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme hat 4000 Hz; abgespielt werden 8000 bis 96000 Hz"_s;
        // The header promises 32000 bytes and the file ends after 1000 of them.
        QTest::newRow("cut off")
            << u"hund.wav"_s << wave(1, 1, 16000, 16, 32000, 1000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme ist unvollständig (die Datei endet vor ihrem Ton)"_s;
        QTest::newRow("no sound")
            << u"hund.wav"_s << wave(1, 1, 16000, 16, 0, 0)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme enthält keinen Ton"_s;
        // Cutting 8 bytes takes away the word "data" and its length, so the file ends after the
        // LIST chunk.
        QTest::newRow("no samples chunk")
            << u"hund.wav"_s << wave(1, 1, 16000, 16, 0, 0).chopped(8)
            << u"„hund.wav“ lässt sich nicht abspielen: in der Aufnahme fehlt der Ton (kein data-Abschnitt)"_s;
        // The player reads the first 64 KB for the header, and so does the
        // checker.
        QByteArray tagged = second;
        // Byte 36 is where the fmt chunk ends, so the new chunk fits in without splitting another.
        // Its length, lowest byte first, is 0x00011170, which is 70000: more than the 65536 bytes
        // of 64 KB, and even, so no padding byte is needed.
        tagged.insert(36, "JUNK" + QByteArray("\x70\x11\x01\x00", 4) + QByteArray(70000, '\0'));
        QTest::newRow("tags of more than 64 KB before the sound")
            << u"hund.wav"_s << tagged
            << u"„hund.wav“ lässt sich nicht abspielen: vor dem Ton der Aufnahme stehen mehr als 64 KB anderer Angaben (Tags, ein Bild); bitte ohne sie speichern"_s;
        // At 32000 bytes a second this is 120 seconds, twice the most allowed.
        QTest::newRow("two minutes")
            << u"hund.wav"_s << wave(1, 1, 16000, 16, 120 * 32000)
            << u"„hund.wav“ lässt sich nicht abspielen: die Aufnahme ist 120 Sekunden lang, höchstens 60"_s;
    }
    void dictationRecordings()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QTemporaryDir folder;
        // Both folders are made for every row, so that a row needs only its name and bytes.
        QVERIFY(QDir(folder.path()).mkpath(u"aufnahmen"_s) && QDir(folder.path()).mkpath(u"ordner"_s));
        // Only the path for writing is changed; `name` goes into the set as it stands, with any
        // backslash.
        const QString recording = folder.filePath(QString(name).replace(u'\\', u'/'));
        if (!file.isEmpty()) {
            // Declared inside the block so that the file is closed before the checker opens it.
            QFile written(recording);
            QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
        }
        QFile set(folder.filePath(u"diktat.txt"_s));
        QVERIFY(set.open(QIODevice::WriteOnly));
        set.write(Head + "Diktat:\nDer Hund bellt.\nAufnahme: " + name.toUtf8() + "\nDie Katze schläft.\n");
        // Closing writes out the buffer; checkSetFile reads the file from disk.
        set.close();
        const SetFormat::Read read = checkSetFile(set.fileName());
        if (error.isEmpty()) {
            QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
            // The path must be complete and lie in the set's own folder, whatever folder the test
            // runs in.
            QCOMPARE(read.set.dictation->sentences[0].recordingPath, recording);
            // A recording belongs to the sentence before it and must not spread to the next one.
            QVERIFY(read.set.dictation->sentences[1].recordingPath.isEmpty());
            return;
        }
        // The whole list is compared, so a bad recording gives this one error and no others in its
        // wake.
        QCOMPARE(texts(read.errors), QStringList {u"Zeile 6: "_s + error});
        // The line is quoted as the teacher wrote it and not with the resolved path.
        QCOMPARE(read.errors[0].lineText, u"Aufnahme: "_s + name);
    }

    // A sentence too wide for the dictation's field, as its font measures
    // it across the page.
    void dictationSentenceFitsTheField()
    {
        // No Program is built in this test, so the substitute fonts are registered here before one
        // is asked for.
        Fonts::registerSubstitutes();
        // This has to be the font the widths rule uses for the field. With any other, the limit
        // found below would not be the rule's.
        const QFont font = Fonts::resolve({.height = -13, .bold = true});
        const int room = Page::DictationFieldWidth - 8; // the field's frame and margins
        QString sentence = u"Ein"_s;
        // The loop measures the next longer sentence before it adds the word, so it stops at the
        // longest that fits and nothing has to be taken off afterwards.
        while (QFontMetrics(font).horizontalAdvance(sentence + u" Satz."_s) <= room)
            sentence += u" Satz"_s;
        const auto check = [](const QString& text) {
            return texts(SetWidths::check(SetFormat::parse((Head + "Diktat:\n" + text.toUtf8() + "\n")).set));
        };
        // This is exactly the last text the loop found to fit, full stop included; one word more
        // in the next check goes over.
        QCOMPARE(check(sentence + u'.'), QStringList());
        const QStringList tooWide = check(sentence + u" Satz."_s);
        // The count comes first, because the next check reads the first entry.
        QCOMPARE(tooWide.size(), 1);
        // The percentage is left open, as it depends on the fonts; the line number and the wording
        // do not.
        QVERIFY2(tooWide[0].startsWith(u"Zeile 5: der Satz passt nicht in das Feld (zu breit um "_s),
            qPrintable(tooWide[0]));
    }

    // What the checker notes where no voice can read a sentence aloud.
    void notesWithoutAVoice()
    {
        const ExerciseSet set
            = SetFormat::parse(Head + "Diktat:\nDer Hund bellt.\nAufnahme: hund.wav\nDie Katze schläft.\n")
                  .set;
        // One sentence without a recording is enough to need a voice, though the other one has its
        // own.
        QVERIFY(needsVoice(set));
        // An empty reason means that a voice is there, so nothing is noted even for the sentence
        // without a recording.
        QVERIFY(speechNotes(set, {}).empty());
        const std::vector<SetError> notes
            = speechNotes(set, u"Auf diesem Rechner gibt es keine deutsche Stimme."_s);
        QCOMPARE(texts(notes),
            QStringList {
                u"Zeile 7: der Satz hat keine Aufnahme, und dieser Rechner kann ihn nicht vorlesen: Auf "
                u"diesem Rechner gibt es keine deutsche Stimme."_s});
        // A set without a dictation needs no voice, and neither does one whose sentences all have
        // recordings.
        QVERIFY(!needsVoice(SetFormat::parse(Head).set));
        QVERIFY(!needsVoice(SetFormat::parse(Head + "Diktat:\nDer Hund bellt.\nAufnahme: hund.wav\n").set));
#if defined(MELVARO_PROGRAM)
        // The checker itself, with no speech-dispatcher to reach: the set is
        // in order, and the note follows its summary.
        QTemporaryDir folder;
        QFile file(folder.filePath(u"diktat.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Head + "Diktat:\nDie Katze schläft.\n");
        // The checker is another process and sees only what has left this one's buffer.
        file.close();
        QProcess checker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The address names a socket in the test's folder that nobody has made. The outcome is
        // then the same on a machine with a working voice as on one without.
        environment.insert(u"SPEECHD_ADDRESS"_s, u"unix_socket:"_s + folder.filePath(u"niemand.sock"_s));
        checker.setProcessEnvironment(environment);
        checker.start(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, file.fileName()});
        // The limit is in milliseconds, so a checker that hangs fails the test after two minutes.
        QVERIFY(checker.waitForFinished(120000));
        const QString printed = QString::fromUtf8(checker.readAllStandardOutput());
        // A note is no fault, so the exit code stays 0, where faults in a set give 1.
        QCOMPARE(checker.exitCode(), 0);
        // Comparing the end of the output shows that the note comes after the summary and is the
        // last thing printed.
        QVERIFY2(
            printed.endsWith(
                u"Notenteiler: 2\nHinweis: Zeile 5: der Satz hat keine Aufnahme, und dieser Rechner kann "
                u"ihn nicht vorlesen: Die Sprachausgabe des Rechners antwortet nicht.\n"_s),
            qPrintable(printed));
#endif
    }

    // The words a form is looked up by.
    void wordsOfForms()
    {
        // Marks at the edge of a word are dropped, but the hyphen of "Rad-" and the apostrophe
        // inside "geht’s" stay. Two blanks in a row make no empty word, and a form without letters
        // gives no words at all.
        QCOMPARE(DictionaryNotes::wordsOf(u", dass"_s), QStringList {u"dass"_s});
        QCOMPARE(DictionaryNotes::wordsOf(u"Rad- und  Fußweg"_s),
            (QStringList {u"Rad-"_s, u"und"_s, u"Fußweg"_s}));
        QCOMPARE(DictionaryNotes::wordsOf(u"»Haus«! (geht’s)"_s), (QStringList {u"Haus"_s, u"geht’s"_s}));
        QCOMPARE(DictionaryNotes::wordsOf(u"– 3 ..."_s), QStringList {});
    }

    // The dictionary's hints: a right form it does not know in every Teil,
    // word by word, and a misspelled form of one word it knows in Teil C
    // alone.
    void dictionaryHints_data()
    {
        QTest::addColumn<QByteArray>("set");
        QTest::addColumn<QStringList>("hints");
        QTest::newRow("every form known") << Head + "Teil C:\n*Rhythmus/Rytmus/Rhytmus*\n" << QStringList {};
        QTest::newRow("an unknown right form in each Teil")
            << "Titel: T\nProbe:\nWelche? *Rythmus/Rytmus*\nTeil A:\nSie sieht *das/dass* Haus.\n"
               "Teil B:\nEr hat *Rythmus/Rytmus* im Blut.\nTeil C:\n*Kontrast/Kontrasst/Kontrahst*\n"
               "Teil D:\nIm Blut: *Rythmus/RYTMUS*\n"_qba
            << QStringList {u"Zeile 3: »Rythmus« steht nicht im Wörterbuch"_s,
                   u"Zeile 5: »das« steht nicht im Wörterbuch"_s,
                   u"Zeile 7: »Rythmus« steht nicht im Wörterbuch"_s,
                   u"Zeile 11: »Rythmus« steht nicht im Wörterbuch"_s};
        // "Abend" stands twice in the form and is reported once. The known wrong word
        // "Montagabend" raises nothing, since this is Teil B.
        QTest::newRow("each word of a right form, once")
            << Head + "Teil B:\nEr ist *jeden Montag Abend Abend/jeden Montagabend* da.\n"
            << QStringList {u"Zeile 5: »Abend« steht nicht im Wörterbuch"_s};
        // "weis" is known but stands in Teil B. "am Besten" and "Am besten" are in Teil C and made
        // of known words, but have more than one word, so only "Kontrakt" is reported.
        QTest::newRow("known misspelled forms")
            << Head
                + "Teil B:\nEr *weiß/weis* es.\nTeil C:\n*Kontrast/Kontrakt/Kontrasst*\n*am besten/am "
                  "Besten/Am besten*\n"
            << QStringList {u"Zeile 7: »Kontrakt« ist laut Wörterbuch richtig geschrieben"_s};
    }
    void dictionaryHints()
    {
        QFETCH(QByteArray, set);
        QFETCH(QStringList, hints);
        const SetFormat::Read read = SetFormat::parse(set);
        QVERIFY2(read.errors.empty(), qPrintable(texts(read.errors).join(u'\n')));
        // "das", "Abend" and "Rythmus" are left out on purpose, as the rows expect hints for them.
        // A word added here can silence one of those hints.
        const FewWords dictionary(
            {u"dass"_s, u"Rhythmus"_s, u"Kontrast"_s, u"Kontrakt"_s, u"weiß"_s, u"weis"_s, u"jeden"_s,
                u"Montag"_s, u"Montagabend"_s, u"am"_s, u"besten"_s, u"Besten"_s, u"Am"_s});
        QCOMPARE(texts(DictionaryNotes::ofSet(read.set, dictionary)), hints);
    }

    // The checker with Debian's dictionary: its hints in the order of their
    // lines with the note of a dictation, after the summary; a class's list
    // gets them too.
    void checkerDictionaryHints()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QTemporaryDir folder;
        // Any failure gives an empty string, because QVERIFY returns without a value and cannot
        // stand in a lambda that returns one. The caller's check of the text then fails in its
        // place.
        const auto run = [&](const QString& name, const QByteArray& text,
                             const QString& program = QStringLiteral(MELVARO_PROGRAM)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return QString();
            file.close();
            QProcess checker;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            // As in notesWithoutAVoice, nobody listens at this address, so the dictation's note
            // does not depend on the machine.
            environment.insert(u"SPEECHD_ADDRESS"_s, u"unix_socket:"_s + folder.filePath(u"niemand.sock"_s));
            checker.setProcessEnvironment(environment);
            checker.start(program, {u"--pruefen"_s, file.fileName()});
            // Hints must leave the exit code at 0; any other code counts as a failed run here.
            if (!checker.waitForFinished(120000) || checker.exitCode() != 0)
                return QString();
            return QString::fromUtf8(checker.readAllStandardOutput());
        };
        const QString set = run(u"satz.txt"_s,
            Head
                + "Teil B:\nEr hat *Rythmus/Rytmus* im Blut.\nEr *weiß/weis* es.\nTeil C:\n"
                  "*Kontrast/Kontrakt/Kontrasst*\n*Rhythmus/Rytmus/Rhytmus*\nDiktat:\nDie Katze schläft.\n");
        QVERIFY2(set.endsWith(u"Notenteiler: 6\n"
                              "Hinweis: Zeile 5: »Rythmus« steht nicht im Wörterbuch\n"
                              "Hinweis: Zeile 8: »Kontrakt« ist laut Wörterbuch richtig geschrieben\n"
                              "Hinweis: Zeile 11: der Satz hat keine Aufnahme, und dieser Rechner kann ihn "
                              "nicht vorlesen: Die Sprachausgabe des Rechners antwortet nicht.\n"_s),
            qPrintable(set));
        // Words alone, with no title and no headings, are read as a class's list, and the hint
        // counts lines from its first word.
        const QString list = run(u"liste.txt"_s, "Haus\nRythmus\nFahrrad\n");
        QVERIFY2(list.endsWith(u"Eine Liste mit 3 Lernwörtern.\n"
                               "Hinweis: Zeile 2: »Rythmus« steht nicht im Wörterbuch\n"_s),
            qPrintable(list));
        // A program without the dictionary's module beside it says so once,
        // before the hints of the lines, and looks nothing up.
        QVERIFY(QDir(folder.path()).mkdir(u"ohne"_s));
        const QString alone = folder.filePath(u"ohne/Melvaro2"_s);
        // QFile::copy carries the permissions over, so the copy can be run. Its folder holds
        // nothing else, and so no dictionary module.
        QVERIFY(QFile::copy(QStringLiteral(MELVARO_PROGRAM), alone));
        const QString without
            = run(u"ohne.txt"_s, Head + "Teil B:\nEr hat *Rythmus/Rytmus* im Blut.\n", alone);
        // The message goes on with a folder, so only its beginning is looked for and not the end
        // of the output.
        QVERIFY2(
            without.contains(u"Notenteiler: 2\nHinweis: Kein Wörterbuch: melvaro2-dictionary.so fehlt in "_s),
            qPrintable(without));
        // "Rythmus" would be the second hint if anything had been looked up.
        QCOMPARE(without.count(u"Hinweis"_s), 1);
#endif
    }

    // Every set shipped under uebungen/ passes the checker, widths included.
    void exampleSetsPass_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : exampleFiles())
            QTest::newRow(qPrintable(name)) << name;
        // Without this, resources missing from the build would leave no rows, and the test would
        // pass without having read a set.
        QVERIFY(exampleFiles().size() >= 3);
    }
    void exampleSetsPass()
    {
        QFETCH(QString, name);
        const SetFormat::Read read = SetFormat::parse(resource(name));
        // A copy, since the width errors are added to it: both kinds then show in one message, not
        // only the first.
        std::vector<SetError> errors = read.errors;
        std::ranges::copy(SetWidths::check(read.set), std::back_inserter(errors));
        QVERIFY2(errors.empty(), qPrintable(texts(errors).join(u'\n')));
        QVERIFY(!read.set.title.isEmpty());
    }

    // Mutated example files, parsed and measured: nothing may crash, hang
    // or leak (the sanitizers watch), and a set read without faults keeps
    // every rule of the format.
    void fuzzTheParser()
    {
        // A fixed seed replays a run; otherwise each run draws a new one and so tries other
        // mutants.
        const quint32 seed = qEnvironmentVariableIsSet("MELVARO_FUZZ_SEED")
            ? quint32(qEnvironmentVariableIntValue("MELVARO_FUZZ_SEED"))
            : QRandomGenerator::global()->generate();
        const int runs = qEnvironmentVariableIsSet("MELVARO_FUZZ_RUNS")
            ? qEnvironmentVariableIntValue("MELVARO_FUZZ_RUNS")
            : 1500;
        // Printed before the first mutant, so the seed is in the log even if the parser crashes.
        qInfo("fuzz seed %u (replay: MELVARO_FUZZ_SEED=%u), %d runs", seed, seed, runs);
        QRandomGenerator random(seed);
        std::vector<QByteArray> files;
        for (const QString& name : exampleFiles())
            files.push_back(resource(name));
        // Pieces that matter to the format: its separators, the kinds of line end, a byte order
        // mark, bytes that are not valid UTF-8 on their own, and whole headings and settings.
        // Random bytes alone would rarely form these.
        const std::array<QByteArray, 19> pieces {"*", "/", ":", "#", "\r", "\n", "\r\n", "\xEF\xBB\xBF",
            "\xC3", "\xFF", "\x80", " ", "\nTeil B:\n", "\nPunkte zum Weiterkommen: 99\n",
            "\nZusatzwort: x\n", "\nTitel: \n", "\nDiktat:\n", "\nAufnahme: a.wav\n",
            "\nWiederholungen: 2\n"};
        int clean = 0; // mutants read without a fault, whose rules are checked
        for (int run = 0; run < runs; ++run) {
            // A copy, so each mutant starts from an untouched example and not from the last
            // mutant.
            QByteArray bytes = files[random.bounded(quint32(files.size()))];
            // One to eight changes, as bounded(8) gives 0 to 7.
            const int mutations = 1 + int(random.bounded(8u));
            for (int m = 0; m < mutations; ++m) {
                // The position may equal the size, which lets an insertion land at the very end.
                // The + 1 also keeps the bound above zero when the mutant has become empty.
                const auto at = qsizetype(random.bounded(quint32(bytes.size() + 1)));
                switch (random.bounded(5u)) {
                case 0:
                    // At the end there is no byte to overwrite, so the round changes nothing.
                    if (at < bytes.size())
                        bytes[at] = char(random.bounded(256u));
                    break;
                case 1:
                    bytes.insert(at, pieces[random.bounded(quint32(pieces.size()))]);
                    break;
                case 2:
                    // QByteArray stops at its end, so a count that reaches beyond it is harmless.
                    bytes.remove(at, qsizetype(random.bounded(40u)));
                    break;
                case 3: {
                    // Up to 199 bytes are repeated elsewhere, which can double a heading or a
                    // setting or tear a line apart.
                    const QByteArray copied = bytes.mid(at, qsizetype(random.bounded(200u)));
                    bytes.insert(qsizetype(random.bounded(quint32(bytes.size() + 1))), copied);
                    break;
                }
                default:
                    // A cut at 0 leaves an empty file, which the parser has to bear as well.
                    bytes.truncate(at);
                    break;
                }
            }
            const SetFormat::Read read = SetFormat::parse(bytes);
            // Measured on every tenth mutant only, 150 of the usual 1500. It runs before faulty
            // sets are skipped, so the widths rule also meets half-read ones.
            if (run % 10 == 0)
                SetWidths::check(read.set);
            // Errors must point into the text: from 0 up to the number of lines, with a message.
            // The seed and the run number in the failure lead back to the mutant.
            for (const SetError& error : read.errors) {
                if (error.line < 0 || error.line > read.lines.size() || error.message.isEmpty())
                    QFAIL(qPrintable(u"seed %1, run %2: %3"_s.arg(seed).arg(run).arg(error.text())));
            }
            // The rules below are promised only for a set without errors; a faulty one may be
            // incomplete.
            if (!read.errors.empty())
                continue;
            ++clean;
            const ExerciseSet& set = read.set;
            QVERIFY2(!set.title.isEmpty() && set.gradeDivisor >= 1,
                qPrintable(u"seed %1, run %2"_s.arg(seed).arg(run)));
            // A title alone is not enough: at least one stage must be there, even if the set has a
            // dictation.
            QVERIFY2(std::ranges::any_of(set.stages, [](const auto& stage) { return stage.has_value(); }),
                qPrintable(u"seed %1, run %2: no stage"_s.arg(seed).arg(run)));
            for (const Stage stage : AllStages) {
                const std::optional<SetStage>& part = set.stage(stage);
                if (!part)
                    continue;
                const auto count = qsizetype(part->items.size());
                // The pass mark must lie between 1 and the number of items, so with three
                // questions it is 1, 2 or 3 and the stage can always be passed.
                QVERIFY2(count >= 1 && count <= SetLimits::mostItems(stage) && part->passMark >= 1
                        && part->passMark <= count,
                    qPrintable(u"seed %1, run %2: stage %3"_s.arg(seed).arg(run).arg(int(stage))));
                // item.line counts from 1, so the text of the line is found at item.line - 1.
                for (const SetItem& item : part->items) {
                    const qsizetype forms = item.forms.size();
                    // Teil B and Teil D take exactly two forms, the other stages two to four.
                    const bool pair = stage == Stage::B || stage == Stage::D;
                    // A * or / in a form is one its line writes twice.
                    const QString& line = read.lines[item.line - 1];
                    QVERIFY2(forms >= 2 && forms <= (pair ? 2 : 4)
                            && std::ranges::none_of(item.forms,
                                [&](const QString& form) {
                                    return form.isEmpty() || form != form.trimmed()
                                        || (form.contains(u'/') && !line.contains(u"//"_s))
                                        || (form.contains(u'*') && !line.contains(u"**"_s));
                                }),
                        qPrintable(u"seed %1, run %2: line %3"_s.arg(seed).arg(run).arg(item.line)));
                }
            }
            // The dictation is optional in a good set, so its rules are checked only where there
            // is one.
            if (const std::optional<SetDictation>& dictation = set.dictation) {
                const auto count = qsizetype(dictation->sentences.size());
                // The number of plays may be 0, unlike the pass mark, which must be at least 1 and
                // no more than there are sentences.
                QVERIFY2(count >= 1 && count <= SetFormat::MaxSentences && dictation->passMark >= 1
                        && dictation->passMark <= count && dictation->plays >= 0
                        && dictation->plays <= SetFormat::MaxPlays,
                    qPrintable(u"seed %1, run %2: the dictation"_s.arg(seed).arg(run)));
                // A sentence equal to its simplified() text has no outer blanks and only single
                // ones inside. A recording and its line number come together or not at all, and
                // the recording's line comes after its sentence.
                for (const DictationSentence& sentence : dictation->sentences)
                    QVERIFY2(!sentence.text.isEmpty() && sentence.text == sentence.text.simplified()
                            && (sentence.recording.isEmpty() == (sentence.recordingLine == 0))
                            && (sentence.recordingLine == 0 || sentence.recordingLine > sentence.line),
                        qPrintable(u"seed %1, run %2: line %3"_s.arg(seed).arg(run).arg(sentence.line)));
            }
        }
        // Shows how many mutants reached the rules above; with none, the run would have tested
        // only the errors.
        qInfo("%d of %d mutants read without a fault", clean, runs);
    }

    // The checker as a teacher runs it over ssh: no display at all.
    void checkerWithoutADisplay_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");
        // The beginning of what it prints; goodFiles() checks the rest.
        QTest::newRow("the built-in set")
            << resource(u"standard.txt"_s) << 0
            << u"DATEI: in Ordnung\nTitel: Melvaro 2\nKennung: %1\n"
               "Probe: eine Frage\n"
               "  Zeile 12: Welche Schreibweise ist richtig? – richtig »a) Interesse«, falsch »b )Interese«"_s
                   .arg(SetFormat::parse(resource(u"standard.txt"_s)).set.id);
        QTest::newRow("faults") << Head + "Teil B:\nIch kann *einigermaßen/einigermassen/x* gut.\nTeil E:\n"
                                << 1
                                << u"DATEI: 2 Fehler\n"
                                   "Zeile 5: Teil B braucht genau zwei Formen, hier sind es drei\n"
                                   "    Ich kann *einigermaßen/einigermassen/x* gut.\n"
                                   "Zeile 6: unbekannter Abschnitt »Teil E:«; es gibt »Probe:«, »Teil A:« "
                                   "bis »Teil D:« und »Diktat:«\n"
                                   "    Teil E:\n"_s;
        // The text stops before the percentage, which depends on the fonts; the form's own words
        // and the line are fixed.
        QTest::newRow("too wide")
            << "Titel: T\nTeil C:\n*" + QByteArray(40, 'W') + "/Rytmus*\n"
            << 1
            << u"DATEI: ein Fehler\nZeile 3: die Form »%1« passt nicht auf ihr Kärtchen (zu breit um "_s.arg(
                   QString(40, u'W'));
    }
    void checkerWithoutADisplay()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QFETCH(QByteArray, file);
        QFETCH(int, status);
        QFETCH(QString, output);
        QTemporaryDir folder;
        // The umlaut is deliberate: the path goes out as an argument and must come back the same
        // in the output.
        const QString path = folder.filePath(u"übung.txt"_s);
        {
            QFile written(path);
            QVERIFY(written.open(QIODevice::WriteOnly));
            written.write(file);
        }
        QProcess checker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too, or a platform set for the test run itself would be handed down
        // and hide a need for a display.
        for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
            environment.remove(name);
        checker.setProcessEnvironment(environment);
        checker.start(QStringLiteral(MELVARO_PROGRAM), {u"--pruefen"_s, path});
        QVERIFY(checker.waitForFinished(120000));
        // A crash is told apart from a normal end first, because the exit code means something
        // only after the latter.
        QCOMPARE(checker.exitStatus(), QProcess::NormalExit);
        const QString printed = QString::fromUtf8(checker.readAllStandardOutput());
        // The error output is not judged, only added to the message when the check below fails.
        const QString errors = QString::fromUtf8(checker.readAllStandardError());
        // DATEI stands for the path, which is not known until the folder has been made. replace()
        // changes only this run's own copy of the text.
        QVERIFY2(printed.startsWith(output.replace(u"DATEI"_s, path)), qPrintable(printed + errors));
        QCOMPARE(checker.exitCode(), status);
#endif
    }

    // Why a set cannot be read, in the program's own German words, as the
    // checker says it to a teacher (not as root, who may read anything).
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name"); // in a folder of the test's own
        QTest::addColumn<QString>("reason"); // DIR for that folder
        QTest::newRow("missing") << u"fehlt.txt"_s << u"Die Datei gibt es nicht."_s;
        QTest::newRow("in a missing folder")
            << u"fehlt/5a.txt"_s << u"Den Ordner „DIR/fehlt“ gibt es nicht."_s;
        QTest::newRow("a folder") << u"ordner.txt"_s << u"Das ist ein Ordner, keine Datei."_s;
        QTest::newRow("a pipe")
            << u"pipe.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a broken link")
            << u"verknüpfung.txt"_s
            << u"Die Datei ist eine Verknüpfung auf „DIR/weg.txt“, und die gibt es nicht."_s;
        QTest::newRow("no permission")
            << u"geheim.txt"_s << u"Die Datei darf nicht gelesen werden (keine Leserechte)."_s;
        QTest::newRow("in a closed folder")
            << u"zu/5a.txt"_s << u"Der Ordner „DIR/zu“ darf nicht geöffnet werden (keine Rechte dafür)."_s;
        // A link is followed, a teacher may link a set; what it leads to is
        // opened without waiting and never read when it is no file.
        QTest::newRow("a link to a pipe")
            << u"zur-pipe.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a link to a device that never ends")
            << u"null.txt"_s
            << u"Das ist keine gewöhnliche Datei (sondern ein Gerät, eine Pipe oder ein Socket)."_s;
        QTest::newRow("a link to a folder") << u"zum-ordner.txt"_s << u"Das ist ein Ordner, keine Datei."_s;
        // The file is MaxFileBytes + 1 long, the smallest size that must be refused.
        QTest::newRow("one byte over the most")
            << u"gross.txt"_s
            << u"Die Datei ist zu groß (mehr als 1 MB); eine Übung ist eine kleine Textdatei."_s;
        // An empty reason marks the one case that must succeed.
        QTest::newRow("a link to a set") << u"verlinkt.txt"_s << QString();
    }
    void unreadableFiles()
    {
#if !defined(MELVARO_PROGRAM)
        QSKIP("runs the Linux build's program");
#else
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString dir = folder.path();
        // All the files are made for every row, although each row checks only one of them.
        QVERIFY(QDir(dir).mkdir(u"ordner.txt"_s) && QDir(dir).mkdir(u"zu"_s));
        // Anyone may read the pipe, so the refusal must come from its kind and not from its
        // rights. Nobody writes to it, so a plain blocking open would wait until the time limit.
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(u"pipe.txt"_s)).constData(), 0644) == 0);
        // weg.txt is never created, which is what breaks this link.
        QVERIFY(QFile::link(folder.filePath(u"weg.txt"_s), folder.filePath(u"verknüpfung.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"pipe.txt"_s), folder.filePath(u"zur-pipe.txt"_s)));
        // /dev/zero gives bytes without end, so a checker that read until the end of the file
        // would never finish.
        QVERIFY(QFile::link(u"/dev/zero"_s, folder.filePath(u"null.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"ordner.txt"_s), folder.filePath(u"zum-ordner.txt"_s)));
        QVERIFY(QFile::link(folder.filePath(u"satz.txt"_s), folder.filePath(u"verlinkt.txt"_s)));
        // zu/5a.txt has to be written now, while its folder can still be entered.
        for (const QString& file : {u"geheim.txt"_s, u"zu/5a.txt"_s, u"satz.txt"_s}) {
            QFile written(folder.filePath(file));
            QVERIFY(written.open(QIODevice::WriteOnly) && written.write(Head) == Head.size());
        }
        {
            // resize() sets the length without a megabyte having to be written.
            QFile large(folder.filePath(u"gross.txt"_s));
            QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(SetFormat::MaxFileBytes + 1));
        }
        QVERIFY(QFile::setPermissions(folder.filePath(u"geheim.txt"_s), QFile::WriteOwner));
        // Without the execute right a folder cannot be entered, so the file inside is out of reach
        // whatever its own rights are.
        QVERIFY(QFile::setPermissions(folder.filePath(u"zu"_s), QFile::ReadOwner | QFile::WriteOwner));
        // A temporary folder is open to its owner alone. The added rights let the other account
        // used below get into it, and so reach the case itself.
        QVERIFY(QFile::setPermissions(dir,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));

        QStringList command {QStringLiteral(MELVARO_PROGRAM), u"--pruefen"_s, folder.filePath(name)};
        // Root passes over the file rights, so the closed file and folder would be read after all
        // and their rows would fail.
        if (::geteuid() == 0) {
            // As an account that owns nothing here.
            QVERIFY(::chown(QFile::encodeName(dir).constData(), 65534, 65534) == 0);
            // These two stay with root. They grant nothing to others, so the account 65534 is shut
            // out of them even though it now owns the folder around them.
            for (const QString& file : {u"geheim.txt"_s, u"zu"_s})
                QVERIFY(::chown(QFile::encodeName(folder.filePath(file)).constData(), 0, 0) == 0);
            // The options come first and the program after them, so the command reads: setpriv,
            // its three options, the checker, --pruefen, the file. The groups are cleared so that
            // none of root's rights remain.
            command = QStringList {u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s} + command;
            command.prepend(u"setpriv"_s);
        }
        QProcess checker;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        checker.setProcessEnvironment(environment);
        // The first entry is the program to start, setpriv or the checker itself, and the rest are
        // its arguments.
        checker.start(command.front(), command.mid(1));
        QVERIFY(checker.waitForFinished(120000));
        const QString output = QString::fromUtf8(checker.readAllStandardOutput());
        if (reason.isEmpty()) {
            // Only the beginning is compared, because the set's summary follows it.
            QVERIFY2(output.startsWith(folder.filePath(name) + u": in Ordnung\n"_s), qPrintable(output));
            QCOMPARE(checker.exitCode(), 0);
        } else {
            // Here the whole output must match: one error with its reason and nothing after it.
            // DIR becomes the real folder, known only in this run.
            QCOMPARE(
                output, u"%1: ein Fehler\n%2\n"_s.arg(folder.filePath(name), reason.replace(u"DIR"_s, dir)));
            QCOMPARE(checker.exitCode(), 1);
        }
        // The right to enter is given back so that the temporary folder can empty and remove it
        // when the test ends.
        QFile::setPermissions(
            folder.filePath(u"zu"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the code moc
// generates for it has to be included below, after the class is complete.
MELVARO_TEST_MAIN(SetsTest)
#include "tst_sets.moc"
