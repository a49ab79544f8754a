// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's side over a class's folder into which any pupil may put
// anything: records of the wrong shape, texts longer than the program
// writes, links, pipes, sockets and devices under a run's name, and a name
// swapped after the folder was listed. Each is named with its reason and
// skipped, the other runs are read, and nothing hangs or is followed.
#include "Suite.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "platform/Disk.h"
#include "results/ClassOverview.h"
#include "results/ClassTable.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/Table.h"
#include "results/WordBox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A finished run of the built-in exercise as the program writes it: Stage A
// once with one wrong answer, the others once, each passed.
RunRecord finishedRun(const QString& name)
{
    RunRecord run {.id = QUuid::createUuid()};
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    for (Stage stage : SetStages) {
        const StageRule& rule = run.exercise.rules.of(stage);
        for (int question = 1; question <= rule.questions; ++question)
            run.answers.push_back({stage, 1, question, u"daß"_s, !(stage == Stage::A && question == 3), at});
        run.verdicts.push_back({stage, 1, rule.questions - (stage == Stage::A ? 1 : 0), true});
    }
    run.figures = RunFigures {300, at.addSecs(300), run.exercise.rules.gradeDivisor};
    run.name = name;
    run.ended = true;
    return run;
}

// A record whose first answer is wrong, with `inner` of it set by hand.
QByteArray changedInAWrongAnswer(const QString& inner, const QJsonValue& value);

QJsonObject recordOf(const RunRecord& run)
{
    return QJsonDocument::fromJson(RunJson::write(run)).object();
}

// `object` with one value set by hand, or removed where it is undefined:
// at `key`, or one level deep (`outer/inner`) inside the object at `outer`
// or an object of the list there, the first or the one `outer#N` names.
QJsonObject withValue(QJsonObject object, const QString& key, const QJsonValue& value)
{
    const QString outer = key.section(u'/', 0, 0);
    const QString inner = key.section(u'/', 1);
    if (inner.isEmpty()) {
        if (value.isUndefined())
            object.remove(outer);
        else
            object[outer] = value;
        return object;
    }
    const QString name = outer.section(u'#', 0, 0);
    if (object[name].isArray()) {
        const qsizetype at = outer.section(u'#', 1).toInt();
        QJsonArray list = object[name].toArray();
        list[at] = withValue(list[at].toObject(), inner, value);
        object[name] = list;
    } else {
        object[name] = withValue(object[name].toObject(), inner, value);
    }
    return object;
}

// A practice of the pupil's words as the program writes it, two words
// asked, with one value changed by hand: at `key`, or inside the first
// word (`geübt/antwort`).
QByteArray practiceChanged(const QString& key, const QJsonValue& value)
{
    RunRecord run {.id = QUuid::createUuid(), .kind = RunKind::WordPractice};
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    run.practised
        = {{.right = u"Wolken"_s, .wrong = u"Wolkken"_s, .typed = u"Wolken"_s, .correct = true, .at = at},
            {.right = u"dass"_s,
                .before = u"Ich weiß,"_s,
                .after = u"du kommst."_s,
                .wrong = u"das"_s,
                .typed = u"das"_s,
                .at = at,
                .dictated = false}};
    run.account = u"anna"_s;
    run.ended = true;
    return QJsonDocument(withValue(recordOf(run), key, value)).toJson(QJsonDocument::Compact);
}

// A record with one value changed by hand: at `key`, or inside the first
// answer or the figures (`antworten/antwort`, `ergebnis/sekunden`).
QByteArray changed(const QString& key, const QJsonValue& value)
{
    return QJsonDocument(withValue(recordOf(finishedRun(u"Anna"_s)), key, value))
        .toJson(QJsonDocument::Compact);
}

// A run of a set with one Teil and a dictation of two sentences, with a
// value of the dictated sentence's answer changed by hand: at `key`
// (`abgespielt`), or inside its first word (`wörter/urteil`).
QByteArray dictationChanged(const QString& key, const QJsonValue& value)
{
    RunRecord run {.id = QUuid::createUuid()};
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    run.exercise = {.title = u"Diktat"_s, .id = u"0123456789abcdef"_s};
    run.exercise.rules.gradeDivisor = 3;
    run.exercise.rules.stages = {};
    run.exercise.rules.stages[std::size_t(Stage::A)] = {1, 1};
    run.exercise.rules.stages[std::size_t(Stage::Dictation)] = {2, 1};
    run.exercise.questions[std::size_t(Stage::A)] = QStringList {u"Er [dass] es"_s};
    run.exercise.questions[std::size_t(Stage::Dictation)]
        = QStringList {u"Der Hund bellt."_s, u"Wir gehen."_s};
    run.answers.push_back({Stage::A, 1, 1, u"dass"_s, true, at});
    run.answers.push_back({.stage = Stage::Dictation,
        .pass = 1,
        .question = 1,
        .response = u"Der Hunt bellt."_s,
        .right = false,
        .at = at,
        .plays = 2,
        .words = {{WordVerdict::Right, u"Der"_s, u"Der"_s},
            {WordVerdict::Wrong, u"Hunt"_s, u"Hund"_s, {MistakeKind::FinalSound}},
            {WordVerdict::Right, u"bellt."_s, u"bellt."_s}}});
    run.answers.push_back({.stage = Stage::Dictation,
        .pass = 1,
        .question = 2,
        .response = QString(),
        .right = false,
        .at = at});
    QJsonObject record = recordOf(run);
    QJsonArray answers = record[u"antworten"_s].toArray();
    answers[1] = withValue(answers[1].toObject(), key, value);
    record[u"antworten"_s] = answers;
    return QJsonDocument(record).toJson(QJsonDocument::Compact);
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool keep(const QString& folder, const RunRecord& run)
{
    return put(QDir(folder).filePath(RunFiles::recordName(run.id)), RunJson::write(run));
}

// A socket bound to the name, as a pupil's program could leave one.
bool bindSocket(const QString& path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (socket < 0 || std::size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

ToolOutput teachersSide(const QString& folder)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), {u"--auswertung"_s, folder});
}

QByteArray tableOf(const QString& folder)
{
    QFile file(QDir(folder).filePath(ClassTable::FileName));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray changedInAWrongAnswer(const QString& inner, const QJsonValue& value)
{
    const QJsonObject record = QJsonDocument::fromJson(changed(u"antworten/richtig"_s, false)).object();
    return QJsonDocument(withValue(record, u"antworten/"_s + inner, value)).toJson();
}

// A disk on which something else takes the name of a run or a sub-folder
// after its folder was listed and before it is opened, as a pupil racing
// the teacher does.
class SwappingDisk : public Disk {
public:
    std::function<void(const QString&)> swap;

    System::Folder openFolder(const System::Folder& in, const System::FolderEntry& entry) override
    {
        if (swap)
            swap(in.pathOf(entry));
        return Disk::openFolder(in, entry);
    }

    System::FileRead readRegular(const System::Folder& in, const System::FolderEntry& entry, qint64 most,
        std::chrono::milliseconds time) override
    {
        if (swap)
            swap(in.pathOf(entry));
        return Disk::readRegular(in, entry, most, time);
    }
};

}

class DropFolderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A record is read only with every field of the kind the program
    // writes, every count a whole number and every text no longer than
    // the program can write; anything else is refused with its reason,
    // never read as empty, false or cut.
    void aRecordOfAnotherShapeIsRefused_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("reason"); // empty: it is read
        const QString longest(RunJson::LongestTypedText, u'ü');
        const QString longer(RunJson::LongestTypedText + 1, u'x');
        QTest::newRow("as written") << changed(u"name"_s, u"Anna"_s) << QString();
        QTest::newRow("a name as long as the field takes") << changed(u"name"_s, longest) << QString();
        QTest::newRow("an answer as long as a field takes")
            << changed(u"antworten/antwort"_s, longest) << QString();
        QTest::newRow("answers that are no list")
            << changed(u"antworten"_s, QJsonObject {}) << u"„antworten“"_s;
        QTest::newRow("no answers") << changed(u"antworten"_s, QJsonValue::Undefined) << u"„antworten“"_s;
        QTest::newRow("verdicts that are a text") << changed(u"urteile"_s, u"alle"_s) << u"„urteile“"_s;
        QTest::newRow("a name that is an object")
            << changed(u"name"_s, QJsonObject {{u"x"_s, 1}}) << u"der Name fehlt, ist kein Text"_s;
        QTest::newRow("no name") << changed(u"name"_s, QJsonValue::Undefined) << u"der Name fehlt"_s;
        QTest::newRow("an end that is a text") << changed(u"beendet"_s, u"true"_s) << u"„beendet“"_s;
        QTest::newRow("an answer that is a number")
            << changed(u"antworten"_s, QJsonArray {1}) << u"eine Antwort ist unvollständig"_s;
        QTest::newRow("an answer's text that is a number")
            << changed(u"antworten/antwort"_s, 5) << u"eine Antwort ist kein Text"_s;
        QTest::newRow("an answer's time that is no time")
            << changed(u"antworten/zeit"_s, u"gestern"_s) << u"die Zeit einer Antwort"_s;
        QTest::newRow("a pass of one and a half")
            << changed(u"antworten/durchgang"_s, 1.5) << u"keine ganze Zahl"_s;
        QTest::newRow("a verdict's points of 14.5")
            << changed(u"urteile/punkte"_s, 14.5) << u"ein Urteil ist unvollständig oder eine Zahl"_s;
        QTest::newRow("90.5 seconds")
            << changed(u"ergebnis/sekunden"_s, 90.5) << u"seine Sekunden keine ganze Zahl"_s;
        QTest::newRow("figures that are a list")
            << changed(u"ergebnis"_s, QJsonArray {300}) << u"das Ergebnis ist unvollständig"_s;
        QTest::newRow("a name one longer than a field takes")
            << changed(u"name"_s, longer) << u"länger als 32767 Zeichen"_s;
        QTest::newRow("a name of four million characters")
            << changed(u"name"_s, QString(4'000'000, u'x')) << u"länger als 32767 Zeichen"_s;
        QTest::newRow("an answer one longer than a field takes")
            << changed(u"antworten/antwort"_s, longer) << u"länger als 32767 Zeichen"_s;
        QTest::newRow("an exercise's title of a million characters")
            << changed(u"übung"_s, QString(1'000'000, u'x')) << u"der Titel der Übung ist kein Text"_s;
        // A wrong answer's kinds of mistake and its right form, where a
        // record names them: each kind by its name, once, and neither for a
        // right answer.
        QTest::newRow("kinds of a wrong answer")
            << changedInAWrongAnswer(u"fehlerarten"_s, QJsonArray {u"Fremdwort"_s, u"Dehnung"_s})
            << QString();
        QTest::newRow("a wrong answer's right form")
            << changedInAWrongAnswer(u"richtigeForm"_s, QString(SetLimits::LongestLine, u'x')) << QString();
        QTest::newRow("an unknown kind")
            << changedInAWrongAnswer(u"fehlerarten"_s, QJsonArray {u"Fremdwörter"_s}) << u"unbekannt"_s;
        QTest::newRow("a kind twice")
            << changedInAWrongAnswer(u"fehlerarten"_s, QJsonArray {u"Dehnung"_s, u"Dehnung"_s})
            << u"steht zweimal"_s;
        QTest::newRow("a kind that is a number")
            << changedInAWrongAnswer(u"fehlerarten"_s, QJsonArray {3}) << u"unbekannt"_s;
        QTest::newRow("kinds that are a text")
            << changedInAWrongAnswer(u"fehlerarten"_s, u"Dehnung"_s) << u"keine Liste"_s;
        QJsonArray fifteen;
        for (int i = 0; i < 15; ++i)
            fifteen.append(u"Dehnung"_s);
        QTest::newRow("fifteen kinds")
            << changedInAWrongAnswer(u"fehlerarten"_s, fifteen) << u"mehr als 14"_s;
        QTest::newRow("kinds of a right answer")
            << changed(u"antworten/fehlerarten"_s, QJsonArray {u"Dehnung"_s}) << u"die einer richtigen"_s;
        QTest::newRow("a right form that is a number")
            << changedInAWrongAnswer(u"richtigeForm"_s, 7) << u"die richtige Form einer Antwort"_s;
        QTest::newRow("a right form longer than a set's line") << changedInAWrongAnswer(u"richtigeForm"_s,
            QString(SetLimits::LongestLine + 1, u'x')) << u"länger als 1000 Zeichen"_s;
        QTest::newRow("a right form of a right answer")
            << changed(u"antworten/richtigeForm"_s, u"dass"_s) << u"die einer richtigen"_s;
        QTest::newRow("an exercise's title that is a number")
            << changed(u"übung"_s, 2) << u"der Titel der Übung ist kein Text"_s;
    }

    // A dictated sentence's plays and words are read only as the program
    // writes them.
    void aDictatedSentenceIsCheckedAsItIsRead_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("reason"); // empty: it is read
        const QString dictated = u"ein Satz des Diktats nennt nicht"_s;
        const QString word = u"ein Wort eines Satzes des Diktats"_s;
        QTest::newRow("as written") << dictationChanged(u"abgespielt"_s, 2) << QString();
        QTest::newRow("no plays") << dictationChanged(u"abgespielt"_s, QJsonValue::Undefined) << dictated;
        QTest::newRow("plays of one and a half") << dictationChanged(u"abgespielt"_s, 1.5) << dictated;
        QTest::newRow("negative plays") << dictationChanged(u"abgespielt"_s, -1) << dictated;
        QTest::newRow("plays as a text") << dictationChanged(u"abgespielt"_s, u"2"_s) << dictated;
        QTest::newRow("words that are no list") << dictationChanged(u"wörter"_s, u"Der"_s) << dictated;
        QTest::newRow("no words") << dictationChanged(u"wörter"_s, QJsonValue::Undefined) << dictated;
        QTest::newRow("a word that is a number") << dictationChanged(u"wörter"_s, QJsonArray {1}) << word;
        QTest::newRow("a verdict of another name") << dictationChanged(u"wörter/urteil"_s, u"halb"_s) << word;
        QTest::newRow("a verdict that is a number") << dictationChanged(u"wörter/urteil"_s, 0) << word;
        QTest::newRow("a typed word that is a list")
            << dictationChanged(u"wörter/getippt"_s, QJsonArray {}) << word;
        QTest::newRow("a typed word one longer than a field takes")
            << dictationChanged(u"wörter/getippt"_s, QString(RunJson::LongestTypedText + 1, u'x')) << word;
        QTest::newRow("a right form longer than a line")
            << dictationChanged(u"wörter/richtig"_s, QString(SetLimits::LongestLine + 1, u'x')) << word;
        QTest::newRow("a wrong word's kinds")
            << dictationChanged(u"wörter#1/fehlerarten"_s, QJsonArray {u"Auslaut"_s}) << QString();
        QTest::newRow("a right word's kinds")
            << dictationChanged(u"wörter/fehlerarten"_s, QJsonArray {u"Auslaut"_s}) << u"einer richtigen"_s;
        QTest::newRow("a word's kind of another name")
            << dictationChanged(u"wörter#1/fehlerarten"_s, QJsonArray {u"Hund"_s}) << u"unbekannt"_s;
        QTest::newRow("a word's kind twice")
            << dictationChanged(u"wörter#1/fehlerarten"_s, QJsonArray {u"Auslaut"_s, u"Auslaut"_s})
            << u"steht zweimal"_s;
        QTest::newRow("a word's kinds as a text")
            << dictationChanged(u"wörter#1/fehlerarten"_s, u"Auslaut"_s) << u"keine Liste"_s;
        QTest::newRow("more words than a field holds") << dictationChanged(
            u"wörter"_s, QJsonArray::fromStringList(QStringList(RunJson::LongestTypedText + 1, u"x"_s)))
                                                       << dictated;
    }

    void aDictatedSentenceIsCheckedAsItIsRead() { aRecordOfAnotherShapeIsRefused(); }

    // A practice of the pupil's words is read only as the program writes
    // it: of its own kind and no exercise's, no more words than a practice
    // asks, each text no longer than the box keeps.
    void aWordPracticeIsCheckedAsItIsRead_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("reason"); // empty: it is read
        const QString kind = u"eine unbekannte Art von Lauf"_s;
        const QString words = u"„geübt“ fehlt oder ist keine Liste"_s;
        const QString word = u"ein geübtes Wort ist unvollständig"_s;
        QTest::newRow("as written") << practiceChanged(u"name"_s, QString()) << QString();
        QTest::newRow("an answer as long as a field takes")
            << practiceChanged(u"geübt/antwort"_s, QString(RunJson::LongestTypedText, u'x')) << QString();
        QTest::newRow("without times")
            << practiceChanged(u"geübt/zeit"_s, QJsonValue::Undefined) << QString();
        QTest::newRow("a kind of another name") << practiceChanged(u"art"_s, u"Diktat"_s) << kind;
        QTest::newRow("a kind that is a number") << practiceChanged(u"art"_s, 1) << kind;
        QTest::newRow("under the built-in exercise's title")
            << practiceChanged(u"übung"_s, BuiltInExerciseName.toString()) << kind;
        QTest::newRow("naming a set") << practiceChanged(u"übungskennung"_s, u"0123456789abcdef"_s) << kind;
        QTest::newRow("words that are a text") << practiceChanged(u"geübt"_s, u"Wolken"_s) << words;
        QTest::newRow("no words") << practiceChanged(u"geübt"_s, QJsonValue::Undefined) << words;
        QTest::newRow("more words than a practice asks")
            << practiceChanged(u"geübt"_s, QJsonArray::fromStringList(QStringList(11, u"x"_s))) << words;
        QTest::newRow("a word that is a number") << practiceChanged(u"geübt"_s, QJsonArray {1}) << word;
        QTest::newRow("an empty word") << practiceChanged(u"geübt/wort"_s, u"  "_s) << word;
        QTest::newRow("a word longer than the box keeps")
            << practiceChanged(u"geübt/wort"_s, QString(WordBox::LongestText + 1, u'x')) << word;
        QTest::newRow("a sentence's text that is a list")
            << practiceChanged(u"geübt/davor"_s, QJsonArray {}) << word;
        QTest::newRow("an answer one longer than a field takes")
            << practiceChanged(u"geübt/antwort"_s, QString(RunJson::LongestTypedText + 1, u'x')) << word;
        QTest::newRow("right as a text") << practiceChanged(u"geübt/richtig"_s, u"ja"_s) << word;
        QTest::newRow("read aloud left out")
            << practiceChanged(u"geübt/vorgelesen"_s, QJsonValue::Undefined) << word;
        QTest::newRow("a time that is no time")
            << practiceChanged(u"geübt/zeit"_s, u"gestern"_s) << u"die Zeit eines geübten Wortes"_s;
        QTest::newRow("an end that is a text") << practiceChanged(u"beendet"_s, u"ja"_s) << u"„beendet“"_s;
    }

    void aWordPracticeIsCheckedAsItIsRead()
    {
        aRecordOfAnotherShapeIsRefused();
        QFETCH(QByteArray, record);
        QFETCH(QString, reason);
        if (reason.isEmpty()) {
            const RunJson::Read read = RunJson::read(record);
            QCOMPARE(read.run->kind, RunKind::WordPractice);
            QCOMPARE(read.exercise, RunJson::WordPracticeName);
            QCOMPARE(RunJson::read(RunJson::write(*read.run)).run->practised, read.run->practised);
        }
    }

    void aRecordOfAnotherShapeIsRefused()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, reason);
        const RunJson::Read read = RunJson::read(record);
        if (reason.isEmpty()) {
            QVERIFY2(read.run, qPrintable(read.failure));
            QCOMPARE(
                RunJson::write(*read.run), RunJson::write(*RunJson::read(RunJson::write(*read.run)).run));
            return;
        }
        QVERIFY(!read.run);
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
    }

    // A wrong answer's kinds and right form are read back as written.
    void aWrongAnswersKindsAreReadBack()
    {
        RunRecord run = finishedRun(u"Anna"_s);
        GivenAnswer& wrong = run.answers[2];
        wrong.kinds = {MistakeKind::Capitals, MistakeKind::DasOrDass};
        wrong.rightForm = u", das"_s;
        const RunJson::Read read = RunJson::read(RunJson::write(run));
        QVERIFY2(read.run, qPrintable(read.failure));
        QCOMPARE(read.run->answers[2].kinds, wrong.kinds);
        QCOMPARE(read.run->answers[2].rightForm, wrong.rightForm);
        QVERIFY(read.run->answers[0].kinds.empty());
    }

    // The right form the teacher's side reads from a question's text is the
    // one the run sorts its answers by, for every question of the
    // built-in exercise.
    void eachQuestionsTextNamesItsRightForm()
    {
        const ExerciseKey key = answerKeyOf(BuiltIn::exercise());
        for (Stage stage : SetStages) {
            for (std::size_t q = 0; q < key[std::size_t(stage)].size(); ++q)
                QCOMPARE(ClassTable::rightFormIn(stage, BuiltIn::questionText(stage, std::int32_t(q + 1))),
                    key[std::size_t(stage)][q].right);
        }
        QCOMPARE(ClassTable::rightFormIn(Stage::A, u"ohne Lücke"_s), QString());
    }

    // A record of an older version names no kinds: its wrong answers are
    // sorted afresh from their right forms, the record's own or the
    // question's, and a dictated sentence's words from theirs; kinds a
    // record names stand as they are.
    void anOlderRecordsWrongAnswersAreSortedAfresh()
    {
        const ExerciseKey key = answerKeyOf(BuiltIn::exercise());
        RunRecord run = finishedRun(u"Anna"_s);
        const auto wrong = [&](Stage stage, int question, const QString& typed) {
            GivenAnswer& answer
                = run.answers[std::size_t(std::ranges::find_if(run.answers, [&](const GivenAnswer& a) {
                      return a.stage == stage && a.question == question;
                  }) - run.answers.begin())];
            answer.response = typed;
            answer.right = false;
            answer.rightForm = key[std::size_t(stage)][std::size_t(question - 1)].right;
            answer.kinds = classify(answer.rightForm, typed);
        };
        wrong(Stage::A, 3, u"dass"_s);
        wrong(Stage::C, 1, u"Ögologie"_s);
        wrong(Stage::C, 2, u"Kolendioxid"_s);
        wrong(Stage::D, 1, u"era"_s);
        const RunRecord asWritten = run;
        QJsonObject record = recordOf(run);
        QJsonArray answers = record[u"antworten"_s].toArray();
        for (qsizetype i = 0; i < answers.size(); ++i) {
            QJsonObject answer = answers[i].toObject();
            answer.remove(u"fehlerarten"_s);
            // Stage C's as the record names them; the others' from the
            // questions.
            if (answer[u"teil"_s] != u"C"_s)
                answer.remove(u"richtigeForm"_s);
            answers[i] = answer;
        }
        // One the record names itself, which the rule would not give.
        QJsonObject named = answers[15 + 14].toObject();
        named[u"fehlerarten"_s] = QJsonArray {u"Fremdwort"_s};
        answers[15 + 14] = named;
        record[u"antworten"_s] = answers;
        const RunJson::Read read = RunJson::read(QJsonDocument(record).toJson());
        QVERIFY2(read.run, qPrintable(read.failure));
        RunRecord older = *read.run;
        QCOMPARE(read.unsorted.size(), std::size_t(3));
        ClassTable::sortAfresh(older, read.unsorted, BuiltIn::questionText);
        for (std::size_t i = 0; i < older.answers.size(); ++i) {
            const MistakeKinds expected
                = i == 15 + 14 ? MistakeKinds {MistakeKind::ForeignWord} : asWritten.answers[i].kinds;
            QVERIFY2(older.answers[i].kinds == expected,
                qPrintable(u"answer %1: "_s.arg(i) + older.answers[i].kinds.names().join(u", "_s)));
            QCOMPARE(older.answers[i].rightForm, asWritten.answers[i].rightForm);
        }

        // A dictated sentence's words of an older version.
        QJsonObject dictation = QJsonDocument::fromJson(dictationChanged(u"abgespielt"_s, 2)).object();
        QVERIFY(dictation[u"antworten"_s][1][u"wörter"_s][1][u"fehlerarten"_s].isArray());
        QJsonArray dictated = dictation[u"antworten"_s].toArray();
        QJsonObject sentence = dictated[1].toObject();
        QJsonArray words = sentence[u"wörter"_s].toArray();
        QJsonObject word = words[1].toObject();
        word.remove(u"fehlerarten"_s);
        words[1] = word;
        sentence[u"wörter"_s] = words;
        dictated[1] = sentence;
        dictation[u"antworten"_s] = dictated;
        const RunJson::Read sentences = RunJson::read(QJsonDocument(dictation).toJson());
        QVERIFY2(sentences.run, qPrintable(sentences.failure));
        RunRecord dictatedRun = *sentences.run;
        QVERIFY(dictatedRun.answers[1].words[1].kinds.empty());
        ClassTable::sortAfresh(dictatedRun, sentences.unsorted, {});
        QCOMPARE(dictatedRun.answers[1].words[1].kinds, (MistakeKinds {MistakeKind::FinalSound}));
    }

    // However many wrong answers a record made by hand holds without
    // kinds, sorting them afresh stops at a bound: some are sorted, not
    // all.
    void sortingAfreshIsBounded()
    {
        RunRecord run = finishedRun(u"Anna"_s);
        const QDateTime at = *run.begun;
        for (int i = 0; i < 5000; ++i)
            run.answers.push_back({Stage::D, 2 + i / 14, 1 + i % 14, QString(100, u'x'), false, at});
        const RunJson::Read read = RunJson::read(RunJson::write(run));
        QVERIFY(read.run);
        RunRecord older = *read.run;
        ClassTable::sortAfresh(older, read.unsorted, BuiltIn::questionText);
        const auto sorted = std::ranges::count_if(
            older.answers, [](const GivenAnswer& answer) { return !answer.kinds.empty(); });
        QVERIFY2(sorted > 100 && sorted < 5000, qPrintable(QString::number(sorted)));
    }

    // The overview keeps a few words of each name and answer, however long
    // (what keeps its memory bounded by the runs' count); the table keeps
    // the name whole.
    void theOverviewKeepsAShownPartOfLongTexts()
    {
        RunRecord run = finishedRun(QString(RunJson::LongestName, u'n'));
        run.answers[2].response = QString(RunJson::LongestAnswer, u'a'); // Stage A's wrong answer
        const ClassOverview::RunSummary summary = ClassOverview::RunSummary::of(run);
        QCOMPARE(summary.name, QString(99, u'n') + u'…');
        QCOMPARE(summary.first[2].response, QString(99, u'a') + u'…');
        QCOMPARE(summary.first[0].response, u"daß"_s);
        QVERIFY(Table::row(run).contains(QString(RunJson::LongestName, u'n').toUtf8()));
    }

    // What a pupil can put under a run's name in a folder they may write:
    // each is named on standard error with its reason, none is followed or
    // waited for, the exit status says some were skipped, and the runs
    // beside them are in the table.
    void specialFilesUnderARunsNameAreNamedAndSkipped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a link to another run") << u"link"_s << u"eine Verknüpfung, der nicht gefolgt wird"_s;
        QTest::newRow("a link to nothing") << u"dangling"_s << u"eine Verknüpfung, der nicht gefolgt wird"_s;
        QTest::newRow("a pipe") << u"pipe"_s << u"eine benannte Pipe, keine Datei"_s;
        QTest::newRow("a socket") << u"socket"_s << u"ein Socket, keine Datei"_s;
        QTest::newRow("a device") << u"device"_s << u"ein Gerät, keine Datei"_s;
        QTest::newRow("a record of the wrong shape")
            << u"shape"_s << u"„beendet“ fehlt oder ist nicht true oder false"_s;
    }

    void specialFilesUnderARunsNameAreNamedAndSkipped()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir klasse;
        QTemporaryDir elsewhere;
        const RunRecord anna = finishedRun(u"Anna"_s);
        const RunRecord ben = finishedRun(u"Ben"_s);
        QVERIFY(keep(klasse.path(), anna) && keep(elsewhere.path(), ben));
        const QString path = klasse.filePath(u"lauf-fremd.json"_s);
        const QByteArray name = QFile::encodeName(path);
        if (kind == u"link"_s) {
            QVERIFY(QFile::link(elsewhere.filePath(RunFiles::recordName(ben.id)), path));
        } else if (kind == u"dangling"_s) {
            QVERIFY(QFile::link(elsewhere.filePath(u"fehlt.json"_s), path));
        } else if (kind == u"pipe"_s) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"socket"_s) {
            QVERIFY(bindSocket(path));
        } else if (kind == u"device"_s) {
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("only root makes a device");
        } else {
            QVERIFY(put(path, changed(u"beendet"_s, QJsonValue::Undefined)));
        }
        const ToolOutput made = teachersSide(klasse.path());
        QCOMPARE(made.exitCode, 1);
        QVERIFY2(
            made.output.contains(path + u": "_s + reason + u" – übersprungen"_s), qPrintable(made.output));
        const QByteArray table = tableOf(klasse.path());
        QVERIFY(table.contains(anna.id.toString(QUuid::WithoutBraces).toUtf8()));
        QVERIFY(!table.contains(ben.id.toString(QUuid::WithoutBraces).toUtf8()));
        QVERIFY(QFile::exists(klasse.filePath(ClassOverview::FileName)));
    }

    // A run's file or a sub-folder that another kind takes the name of
    // after the listing: the pipe is not waited for, the link not followed, each named
    // with its reason; the other run is read.
    void aNameSwappedAfterTheListingIsNeitherFollowedNorWaitedFor_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a pipe") << u"pipe"_s << u"eine benannte Pipe, keine Datei"_s;
        QTest::newRow("a link to another run") << u"link"_s << u"eine Verknüpfung, der nicht gefolgt wird"_s;
        QTest::newRow("a link to a pipe")
            << u"link to pipe"_s << u"eine Verknüpfung, der nicht gefolgt wird"_s;
        QTest::newRow("a folder") << u"folder"_s << u"ein Ordner, keine Datei"_s;
        QTest::newRow("a sub-folder turned into a link")
            << u"folder link"_s << u"eine Verknüpfung, der nicht gefolgt wird"_s;
        QTest::newRow("a sub-folder swapped for another folder")
            << u"other folder"_s << u"nach dem Auflisten durch einen anderen Ordner ersetzt"_s;
    }

    void aNameSwappedAfterTheListingIsNeitherFollowedNorWaitedFor()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir klasse;
        QTemporaryDir elsewhere;
        const RunRecord anna = finishedRun(u"Anna"_s);
        const RunRecord ben = finishedRun(u"Ben"_s);
        const RunRecord carl = finishedRun(u"Carl"_s);
        // Anna's run is read first, Ben's in the sub-folder after it.
        const QString ordner = klasse.filePath(u"zz"_s);
        QVERIFY(QDir().mkdir(ordner));
        QVERIFY(keep(klasse.path(), anna) && keep(ordner, ben) && keep(elsewhere.path(), carl));
        const QString pipe = elsewhere.filePath(u"pipe"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        // Made elsewhere on the same disk, then renamed over the name.
        QString swapped = QDir(ordner).filePath(RunFiles::recordName(ben.id));
        const QString made = elsewhere.filePath(u"neu"_s);
        if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(made).constData(), 0600), 0);
        else if (kind == u"link"_s)
            QVERIFY(QFile::link(elsewhere.filePath(RunFiles::recordName(carl.id)), made));
        else if (kind == u"link to pipe"_s)
            QVERIFY(QFile::link(pipe, made));
        else if (kind == u"folder"_s)
            QVERIFY(QDir().mkdir(made));
        else if (kind == u"folder link"_s)
            QVERIFY(QFile::link(elsewhere.path(), made));
        else
            QVERIFY(QDir().mkdir(made) && keep(made, carl));
        const bool aFolder = kind.contains(u"folder"_s) && kind != u"folder"_s;
        if (aFolder)
            swapped = ordner;
        SwappingDisk disk;
        int swaps = 0;
        // Between its listing and its opening.
        disk.swap = [&](const QString& path) {
            if (swaps != 0 || path != swapped)
                return;
            ++swaps;
            if (kind == u"folder"_s)
                QVERIFY(QFile::remove(swapped));
            if (aFolder)
                QVERIFY(QDir().rename(ordner, klasse.filePath(u"alt"_s)));
            QCOMPARE(
                ::rename(QFile::encodeName(made).constData(), QFile::encodeName(swapped).constData()), 0);
        };
        QString said;
        QTextStream errors(&said);
        const ClassTable::Made result = ClassTable::writeTablesAndOverview(
            klasse.path(), klasse.path(), disk, errors, BuiltIn::questionText);
        QCOMPARE(swaps, 1);
        QCOMPARE(result.status, 1);
        QVERIFY2(said.contains(swapped + u": "_s + reason + u" – übersprungen"_s), qPrintable(said));
        QVERIFY2(result.summary.contains(u": 1 Lauf mit Ergebnis"_s), qPrintable(result.summary));
        const QByteArray table = tableOf(klasse.path());
        QVERIFY(table.contains(anna.id.toString(QUuid::WithoutBraces).toUtf8()));
        QVERIFY(!table.contains(carl.id.toString(QUuid::WithoutBraces).toUtf8()));
    }

    // A sub-folder renamed and its name taken by a link to a folder
    // elsewhere while its runs are read: the runs are read from the folder
    // that was opened, never through the link, though the file behind it
    // has the run's name.
    void aFolderSwappedWhileItIsReadIsReadAsItWasOpened()
    {
        QTemporaryDir klasse;
        QTemporaryDir elsewhere;
        const RunRecord ben = finishedRun(u"Ben"_s);
        const RunRecord carl = finishedRun(u"Carl"_s);
        const QString ordner = klasse.filePath(u"ben"_s);
        QVERIFY(QDir().mkdir(ordner) && keep(ordner, ben));
        QVERIFY(put(elsewhere.filePath(RunFiles::recordName(ben.id)), RunJson::write(carl)));
        SwappingDisk disk;
        int swaps = 0;
        disk.swap = [&](const QString& path) {
            if (path != QDir(ordner).filePath(RunFiles::recordName(ben.id)))
                return;
            ++swaps;
            QVERIFY(QDir().rename(ordner, klasse.filePath(u"alt"_s)));
            QVERIFY(QFile::link(elsewhere.path(), ordner));
        };
        QString said;
        QTextStream errors(&said);
        const ClassTable::Made result = ClassTable::writeTablesAndOverview(
            klasse.path(), klasse.path(), disk, errors, BuiltIn::questionText);
        QCOMPARE(swaps, 1);
        QVERIFY2(result.status == 0, qPrintable(said));
        const QByteArray table = tableOf(klasse.path());
        QVERIFY(table.contains(ben.id.toString(QUuid::WithoutBraces).toUtf8()));
        QVERIFY(!table.contains(carl.id.toString(QUuid::WithoutBraces).toUtf8()));
    }

    // A run's file and a pupil's folder named in bytes that are not UTF-8
    // (copied from an older system) are read by their own names.
    void namesNotInUtf8AreRead()
    {
        QTemporaryDir klasse;
        const RunRecord anna = finishedRun(u"Anna"_s);
        const QByteArray folder = QFile::encodeName(klasse.path()) + "/J\xFCrgen";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        const QString written = klasse.filePath(RunFiles::recordName(anna.id));
        QVERIFY(keep(klasse.path(), anna));
        QCOMPARE(
            ::rename(QFile::encodeName(written).constData(), (folder + "/lauf-\xE4.json").constData()), 0);
        Disk disk;
        QString said;
        QTextStream errors(&said);
        const ClassTable::Made result = ClassTable::writeTablesAndOverview(
            klasse.path(), klasse.path(), disk, errors, BuiltIn::questionText);
        QCOMPARE(
            ::rename((folder + "/lauf-\xE4.json").constData(), QFile::encodeName(written).constData()), 0);
        QCOMPARE(::rmdir(folder.constData()), 0);
        QVERIFY2(result.status == 0, qPrintable(said));
        QVERIFY(tableOf(klasse.path()).contains(anna.id.toString(QUuid::WithoutBraces).toUtf8()));
    }

    // Folders nested deeper than a school's collected homes are named and
    // skipped, the runs above them read: each level holds a folder open.
    void foldersNestedWithoutEndAreSkipped()
    {
        QTemporaryDir klasse;
        const RunRecord anna = finishedRun(u"Anna"_s);
        const RunRecord ben = finishedRun(u"Ben"_s);
        QString deep = klasse.path();
        for (int level = 1; level <= 65; ++level) {
            deep += u"/d"_s;
            QVERIFY(QDir().mkdir(deep));
            if (level == 64)
                QVERIFY(keep(deep, anna));
        }
        QVERIFY(keep(deep, ben));
        const ToolOutput made = teachersSide(klasse.path());
        QCOMPARE(made.exitCode, 1);
        QVERIFY2(made.output.contains(
                     deep + u": zu tief verschachtelt (mehr als 64 Ordner ineinander) – übersprungen"_s),
            qPrintable(made.output));
        const QByteArray table = tableOf(klasse.path());
        QVERIFY(table.contains(anna.id.toString(QUuid::WithoutBraces).toUtf8()));
        QVERIFY(!table.contains(ben.id.toString(QUuid::WithoutBraces).toUtf8()));
    }
};

MELVARO_WIDGETLESS_TEST_MAIN(DropFolderTest)
#include "tst_drop_folder.moc"
