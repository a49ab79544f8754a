// SPDX-License-Identifier: GPL-3.0-or-later
// The results a run leaves in a folder and what the teacher's side makes of
// them: the run's own files, read back as the class table a spreadsheet
// reads, its statements checked by an xAPI validator, the certificate as
// PDF read back with pdftotext; failures told once per episode, a disk that
// hangs holding no handler, a full disk leaving whole lines; many programs
// and two accounts writing into one folder at once, writers killed while
// they write, links planted under a run's names; the runs of teachers'
// sets named in their records and statements, and kept apart in tables of
// their own whatever their titles.
#include "Reference.h"
#include "Road.h"
#include "app/Options.h"
#include "results/ClassTable.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "results/RunKeeper.h"
#include "results/Statements.h"
#include "results/Table.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <condition_variable>
#include <mutex>
#include <ranges>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

ToolOutput teachersSide(const QStringList& arguments, const QStringList& asUser = {})
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments, asUser);
}

// The folder as Python's csv and json modules read it, once the teacher's
// side has made the table (there, unless it is made already).
struct ReadBack {
    bool bom = false;
    QList<QStringList> table; // the header first
    QList<QStringList> unfinished;
    std::map<QString, QList<QStringList>> tables; // every table, by its file name
    QJsonArray statements;
    QJsonArray broken;
    int runs = 0; // files of statements

    QList<QStringList> tableNamed(const QString& name) const
    {
        const auto found = tables.find(name);
        return found == tables.end() ? QList<QStringList>() : found->second;
    }

    QString cell(int row, const QString& column) const
    {
        const qsizetype at = table.front().indexOf(column);
        return at < 0 || row >= table.size() ? u"<none>"_s : table[row].value(at, u"<none>"_s);
    }
};

QList<QStringList> rowsOf(const QJsonValue& rows)
{
    QList<QStringList> table;
    for (const QJsonValue& row : rows.toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        table << cells;
    }
    return table;
}

ReadBack readBack(const QString& folder, bool makeFirst = true)
{
    if (makeFirst) {
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder});
        if (made.exitCode != 0)
            qWarning().noquote() << "--auswertung:" << made.exitCode << made.output;
    }
    const ToolOutput read = runTool(u"python3"_s,
        {QStringLiteral(MELVARO_TESTS_DIR "/read_results.py"), folder}, QProcess::ForwardedErrorChannel);
    const QJsonObject all = QJsonDocument::fromJson(read.output.toUtf8()).object();
    std::map<QString, QList<QStringList>> tables;
    for (const QString& name : all[u"tables"_s].toObject().keys())
        tables[name] = rowsOf(all[u"tables"_s][name]);
    return {all[u"bom"_s].toBool(), rowsOf(all[u"table"_s]), rowsOf(all[u"unfinished"_s]), tables,
        all[u"statements"_s].toArray(), all[u"broken"_s].toArray(), all[u"runs"_s].toInt()};
}

// The run's record as its file holds it now.
std::optional<RunRecord> recordIn(const QString& folder, const QUuid& run)
{
    QFile file(QDir(folder).filePath(RunFiles::recordName(run)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RunJson::read(file.readAll()).run;
}

// What Learning Locker's validator says of every statement of the file.
QString validatorVerdict(const QString& statements)
{
    QProcess node;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"NODE_PATH"_s, QStringLiteral(MELVARO_NODE_DIR "/node_modules"));
    node.setProcessEnvironment(environment);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(u"node"_s, {QStringLiteral(MELVARO_TESTS_DIR "/node/validate.js"), statements});
    node.waitForFinished(60000);
    const QString said = QString::fromUtf8(node.readAll());
    return node.exitCode() == 0 ? QString() : said;
}

QString pdfText(const QString& pdf)
{
    return runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).output;
}

QString statementVerb(const QJsonValue& statement)
{
    return statement[u"verb"_s][u"id"_s].toString().section(u'/', -1);
}

// Today's date text as a file name holds it: "12/16/26" under some regional
// settings, and "/" is no part of a file name.
QString fileDate()
{
    return DateToStr(QDate::currentDate()).replace(u'/', u'_');
}

// The login of the suite's own account, as id(1) names it.
QString login()
{
    return runTool(u"id"_s, {u"-un"_s}).output.trimmed();
}

// The grade as the table names it: the sentence's last word.
QString gradeName(int seconds)
{
    return QString::fromUtf16(reference::gradeSentence(seconds)).section(u' ', -1);
}

constexpr int FigureColumns = 7; // date, start, end, name, seconds, per question, grade
constexpr int StageColumns = 4 * 2; // passes and points of each stage
constexpr int QuestionColumns = 15 + 14 + 15 + 14;
constexpr int RunColumns
    = FigureColumns + StageColumns + QuestionColumns + 2; // and the run's id, its account
// A run of results_writer: two passes of every stage and the run's end.
constexpr qsizetype WriterStatements = 2 * QuestionColumns + 1;

// The permission bits of a file, as the system keeps them.
int modeOf(const QString& path)
{
    struct stat status { };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// A disk whose close fails while `failing` is set, as a share over its
// quota does.
class QuotaDisk : public Disk {
public:
    std::atomic<bool> failing = false;

    Failure close(QFile& file) override
    {
        const Failure failure = Disk::close(file);
        return failing ? Failure(u"Kontingent überschritten"_s) : failure;
    }
};

// A disk that hangs in every file it creates until it is released, as a
// share whose server went away does.
class HangingDisk : public Disk {
public:
    Created createNew(const QString& path) override
    {
        std::unique_lock lock(mutex);
        ++hung;
        released.wait(lock, [this] { return free; });
        lock.unlock();
        return Disk::createNew(path);
    }

    void release()
    {
        std::lock_guard lock(mutex);
        free = true;
        released.notify_all();
    }

    int hungCalls()
    {
        std::lock_guard lock(mutex);
        return hung;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    int hung = 0;
};

// The run's road, as far as the result screen: every stage passed at once.
bool toTheResult(Road& s)
{
    s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
    return s.stageA(0) && s.stageB(0) && s.stageC(0) && s.stageD(0)
        && s.expectOnTop(findScreen<Result>(s.program));
}

// A teacher's set as a run plays it: Stages A and C only, with pass marks
// and a grade divisor of its own, and a question a spreadsheet would take
// for a formula.
PlayedExercise teachersSet(const QString& title, const QString& id = u"0123456789abcdef"_s)
{
    PlayedExercise set {.title = title, .id = id, .rules = {}, .questions = {}};
    set.rules.stages = {{{3, 2}, {0, 0}, {2, 2}, {0, 0}}};
    set.rules.gradeDivisor = 5;
    set.questions[std::size_t(Stage::A)]
        = QStringList {u"Der [Rhythmus] stimmt."_s, u"Die [Theorie] hält."_s, u"=SUMME(A1) [ß]"_s};
    set.questions[std::size_t(Stage::C)] = QStringList {u"Rhythmus"_s, u"Philosophie"_s};
    return set;
}

// A run of the exercise as its record has it: every question answered
// once, those in `wrong` wrongly, each stage it plays passed at once unless
// it is `unfinished`, then the result screen after `seconds` and the end.
RunRecord runOf(const PlayedExercise& exercise, const QString& name,
    const std::set<std::pair<Stage, int>>& wrong = {}, int seconds = 100, bool unfinished = false)
{
    RunRecord run {.id = QUuid::createUuid(), .exercise = exercise};
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    for (Stage stage : AllStages) {
        const StageRule& rule = exercise.rules.of(stage);
        if (rule.questions == 0)
            continue;
        int points = 0;
        for (int question = 1; question <= rule.questions; ++question) {
            const bool right = !wrong.contains({stage, question});
            run.answers.push_back({stage, 1, question, right ? u"richtig"_s : u"falsch"_s, right, at});
            points += right ? 1 : 0;
        }
        run.verdicts.push_back({stage, 1, points, points >= rule.passMark});
        if (unfinished)
            return run;
    }
    run.figures = RunFigures {seconds, at.addSecs(seconds), exercise.rules.gradeDivisor};
    run.name = name;
    run.ended = true;
    return run;
}

bool keepRecord(const QString& folder, const RunRecord& run)
{
    QFile file(QDir(folder).filePath(RunFiles::recordName(run.id)));
    return file.open(QIODevice::WriteOnly) && file.write(RunJson::write(run)) > 0;
}

// A set's record with one part of it changed, as by hand.
QByteArray setRecordWith(const QJsonObject& change)
{
    QJsonObject record
        = QJsonDocument::fromJson(RunJson::write(runOf(teachersSet(u"Fremdwörter"_s), u"Anna"_s))).object();
    for (auto part = change.begin(); part != change.end(); ++part)
        record[part.key()] = part.value();
    return QJsonDocument(record).toJson();
}

// An account of the machine's, made for the test when it is missing.
struct Account {
    QString name;
    uint uid = 0;
    uint gid = 0;

    QStringList runAs() const
    {
        return {u"--reuid=%1"_s.arg(uid), u"--regid=%1"_s.arg(gid), u"--clear-groups"_s};
    }
    bool can(const QString& shell) const
    {
        return runTool(u"setpriv"_s, runAs() + QStringList {u"sh"_s, u"-c"_s, shell}).exitCode == 0;
    }
};

std::optional<Account> account(const QString& name)
{
    if (runTool(u"id"_s, {u"-u"_s, name}).exitCode != 0)
        runTool(u"useradd"_s, {u"-M"_s, u"-s"_s, u"/usr/sbin/nologin"_s, name});
    const ToolOutput uid = runTool(u"id"_s, {u"-u"_s, name});
    const ToolOutput gid = runTool(u"id"_s, {u"-g"_s, name});
    if (uid.exitCode != 0 || gid.exitCode != 0)
        return std::nullopt;
    return Account {name, uid.output.trimmed().toUInt(), gid.output.trimmed().toUInt()};
}

// A group of the machine's, made for the test when it is missing.
std::optional<uint> group(const QString& name)
{
    if (runTool(u"getent"_s, {u"group"_s, name}).exitCode != 0)
        runTool(u"groupadd"_s, {name});
    const ToolOutput entry = runTool(u"getent"_s, {u"group"_s, name});
    bool number = false;
    const uint gid = entry.output.section(u':', 2, 2).toUInt(&number);
    return entry.exitCode == 0 && number ? std::optional(gid) : std::nullopt;
}

// The owner and group of a file, as the system keeps them.
std::pair<uint, uint> ownersOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {uint(-1), uint(-1)};
    return {status.st_uid, status.st_gid};
}

}

class ResultsTest : public QObject {
    Q_OBJECT
    QTemporaryDir unwritable;

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // Stages A and B are each failed once, D too, C passed at once; the
    // run's record holds each answer as it is given, the name as it is
    // typed, the figures only once Stage D is passed; the table made of it
    // holds what the last pass of each stage got right, the statements
    // every answer of every pass.
    void aRoadWithRepeatsLeavesItsRunFiles()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.folder = folder.path()});
        const QUuid run = s.program.session.id;
        QVERIFY(s.throughIntroduction());
        QVERIFY(s.stageA(2));
        QVERIFY(s.stageA(1));
        QTRY_COMPARE(recordIn(folder.path(), run).value_or(RunRecord {}).answers.size(), std::size_t(30));
        QVERIFY(s.stageB(3));
        QVERIFY(s.stageB(1));
        QVERIFY(s.stageC(0));
        QVERIFY(s.stageD(2));
        QTRY_COMPARE(recordIn(folder.path(), run).value_or(RunRecord {}).verdicts.size(), std::size_t(6));
        QVERIFY(!recordIn(folder.path(), run)->figures); // a failed Stage D gives no figures
        QCOMPARE(recordIn(folder.path(), run)->account, login());
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
        QTRY_VERIFY(recordIn(folder.path(), run).value_or(RunRecord {}).figures.has_value());

        s.clock.tick(30);
        s.pupil.click(findScreen<Result>(s.program)->Button1); // "Ergebnis:"
        const int seconds = s.program.session.ElapsedSeconds;
        s.pupil.click(findScreen<Result>(s.program)->Button2); // "ja"
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Jürgen Weiß"_s));
        // The name is in the run's file within a second, before any print:
        // a lesson that ends now loses nothing.
        QTRY_COMPARE_WITH_TIMEOUT(
            recordIn(folder.path(), run).value_or(RunRecord {}).name, u"Jürgen Weiß"_s, 1000);
        s.pupil.click(findScreen<Certificate>(s.program)->Button1); // "drucken"
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isHidden());
        s.program.keeper->finish(std::chrono::seconds(10));

        const std::vector<GivenAnswer>& answers = s.program.session.record().answers;
        const ReadBack back = readBack(folder.path());
        QVERIFY(back.bom);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.table[0].size(), RunColumns);
        QCOMPARE(back.table[1].size(), RunColumns);
        QCOMPARE(back.unfinished.size(), 1); // the header alone
        const struct {
            QString column;
            QString value;
        } expected[] = {
            {u"Name"_s, u"Jürgen Weiß"_s},
            {u"Sekunden"_s, QString::number(seconds)},
            {u"Sekunden pro Frage"_s, QString::number(seconds / 44)},
            {u"Note"_s, gradeName(seconds)},
            {u"A Durchgänge"_s, u"2"_s},
            {u"A Punkte"_s, u"14"_s},
            {u"B Durchgänge"_s, u"2"_s},
            {u"B Punkte"_s, u"13"_s},
            {u"C Durchgänge"_s, u"1"_s},
            {u"C Punkte"_s, u"15"_s},
            {u"D Durchgänge"_s, u"2"_s},
            {u"D Punkte"_s, u"13"_s},
            {u"Datum"_s, QDate::currentDate().toString(u"dd.MM.yyyy"_s)},
            {u"Lauf"_s, run.toString(QUuid::WithoutBraces)},
            {u"Konto"_s, login()},
        };
        for (const auto& [column, value] : expected)
            QVERIFY2(back.cell(1, column) == value, qPrintable(column + u": "_s + back.cell(1, column)));
        QVERIFY(!back.cell(1, u"Beginn"_s).isEmpty());
        // Each question column is the last pass's verdict on it.
        for (const GivenAnswer& answer : answers) {
            if (answer.pass != s.program.session.passesJudged(answer.stage))
                continue;
            const QString column
                = QString(QChar(u'A' + int(answer.stage))) + QString::number(answer.question);
            QCOMPARE(back.cell(1, column), answer.right ? u"1"_s : u"0"_s);
        }

        // One statement per answer, repeats included, then the run's end;
        // one learner throughout, named once the name was typed.
        QCOMPARE(back.runs, 1);
        QCOMPARE(back.statements.size(), qsizetype(answers.size() + 1));
        QCOMPARE(back.broken.size(), 0);
        std::set<QString> ids;
        for (qsizetype i = 0; i < back.statements.size(); ++i) {
            const QJsonValue statement = back.statements[i];
            ids.insert(statement[u"id"_s].toString());
            QCOMPARE(statement[u"context"_s][u"registration"_s].toString(), back.cell(1, u"Lauf"_s));
            QCOMPARE(statement[u"actor"_s][u"account"_s][u"name"_s].toString(), back.cell(1, u"Lauf"_s));
            QVERIFY(statement[u"timestamp"_s].toString().contains(
                QRegularExpression(u"(Z|[+-]\\d\\d:\\d\\d)$"_s)));
            if (i == back.statements.size() - 1)
                break;
            const GivenAnswer& answer = answers[std::size_t(i)];
            QCOMPARE(statementVerb(statement), u"answered"_s);
            QVERIFY(!statement[u"actor"_s].toObject().contains(u"name"_s)); // not typed yet
            QCOMPARE(statement[u"result"_s][u"success"_s].toBool(), answer.right);
            QCOMPARE(statement[u"result"_s][u"response"_s].toString(), answer.response);
            QVERIFY(statement[u"object"_s][u"id"_s].toString().endsWith(
                u"/frage-"_s + QString::number(answer.question)));
        }
        QCOMPARE(ids.size(), std::size_t(back.statements.size()));
        const QJsonValue completed = back.statements.last();
        QCOMPARE(statementVerb(completed), u"completed"_s);
        QCOMPARE(completed[u"actor"_s][u"name"_s].toString(), u"Jürgen Weiß"_s);
        QCOMPARE(completed[u"result"_s][u"duration"_s].toString(), u"PT%1S"_s.arg(seconds));
        QCOMPARE(validatorVerdict(QDir(folder.path()).filePath(RunFiles::statementsName(run))), QString());

        // The PDF holds the printed page's lines.
        const QString pdf = folder.filePath(u"Urkunde Jürgen Weiß %1.pdf"_s.arg(fileDate()));
        QVERIFY2(QFile::exists(pdf), qPrintable(QDir(folder.path()).entryList().join(u", "_s)));
        const QString page = pdfText(pdf);
        for (const QString& line : {u"Jürgen Weiß"_s, u"Melvaro 2 intensiv"_s, u"Sekunden benötigt."_s,
                 QString::fromUtf16(reference::gradeSentence(seconds)), DateToStr(QDate::currentDate())})
            QVERIFY2(page.contains(line), qPrintable(line + u" not in: "_s + page));

        // Every file the run wrote is its owner's alone.
        for (const QString& name :
            {RunFiles::recordName(run), RunFiles::statementsName(run), QFileInfo(pdf).fileName()})
            QCOMPARE(modeOf(folder.filePath(name)), 0600);
    }

    // A spreadsheet takes a field starting with = + - @ for a formula, also
    // after the white space and invisible characters it drops; a quote or
    // ";" would split the field without quotes; a control character is
    // never written (a NUL cuts the cell).
    void fieldsAreDataNeverFormulas_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << u"Jürgen Weiß"_s << u"Jürgen Weiß"_s;
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"\"'=HYPERLINK(\"\"http://x\"\")\""_s;
        QTest::newRow("plus") << u"+1"_s << u"\"'+1\""_s;
        QTest::newRow("minus") << u"-1+2"_s << u"\"'-1+2\""_s;
        QTest::newRow("at") << u"@SUMME(A1)"_s << u"\"'@SUMME(A1)\""_s;
        QTest::newRow("tab") << u"\t=1"_s << u"\"' =1\""_s;
        QTest::newRow("carriage return") << u"\r+1"_s << u"\"' +1\""_s;
        QTest::newRow("space") << u" =1"_s << u"\"' =1\""_s;
        QTest::newRow("no-break space") << u"\u00A0=1"_s << u"\"'\u00A0=1\""_s;
        QTest::newRow("zero-width space") << u"\u200B=1"_s << u"\"'\u200B=1\""_s;
        QTest::newRow("joiners and marks")
            << u"\u200D\u2060\uFEFF\u200E\u202E@A1"_s << u"\"'\u200D\u2060\uFEFF\u200E\u202E@A1\""_s;
        QTest::newRow("invisible beyond 16 bits") << u"\U000E0020-1"_s << u"\"'\U000E0020-1\""_s;
        QTest::newRow("nul") << QString(QChar(0)) + u"=1"_s << u"\"'=1\""_s;
        QTest::newRow("nul inside") << u"An"_s + QChar(0) + u"na"_s << u"Anna"_s;
        QTest::newRow("other controls") << u"a\u0001\u001B\u007F\u0085b"_s << u"a b"_s;
        QTest::newRow("space before a word") << u" Anna"_s << u" Anna"_s;
        QTest::newRow("minus inside") << u"\u00A0Anna-Lena"_s << u"\u00A0Anna-Lena"_s;
        QTest::newRow("quotes") << u"Anna \"Banane\""_s << u"\"Anna \"\"Banane\"\"\""_s;
        QTest::newRow("semicolon") << u"a;b"_s << u"\"a;b\""_s;
        QTest::newRow("line break") << u"a\r\nb"_s << u"a  b"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void fieldsAreDataNeverFormulas()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(Table::field(text), written);
    }

    // Whatever the name, the table keeps one whole row for the run and the
    // certificate stays in the folder, under a name a Windows share takes.
    void namesStayDataInTheTableAndTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("formula after a zero-width space") << u"\u200B=1+1"_s << u"'\u200B=1+1"_s;
        QTest::newRow("quotes and semicolon") << u"Anna \"Banane\"; Klaus"_s << u"Anna \"Banane\"; Klaus"_s;
        QTest::newRow("line break") << u"Zeile\neins"_s << u"Zeile eins"_s;
        QTest::newRow("parent folders") << u"../../Urkunde"_s << u"../../Urkunde"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s << u"/etc/passwd"_s;
        QTest::newRow("windows path") << u"C:\\Windows\\win.ini"_s << u"C:\\Windows\\win.ini"_s;
        QTest::newRow("class after a colon") << u"Anna: 5a"_s << u"Anna: 5a"_s;
        QTest::newRow("dots only") << u".."_s << u".."_s;
    }

    void namesStayDataInTheTableAndTheFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir(u"klasse"_s));
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder, name}).exitCode == 0);
        const ReadBack back = readBack(folder);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.cell(1, u"Name"_s), cell);
        QCOMPARE(back.table[1].size(), RunColumns);

        RunFiles files(folder, false, QUuid::createUuid(), std::make_shared<Disk>());
        const RunFiles::Kept kept = files.keepCertificate(name, u"16:12:2026"_s, "%PDF-1.4 x");
        QVERIFY(!kept.failure);
        QCOMPARE(QFileInfo(kept.path).absolutePath(), QDir(folder).absolutePath());
        QVERIFY(QFileInfo(kept.path).fileName().startsWith(u"Urkunde "_s));
        QVERIFY2(!QFileInfo(kept.path).fileName().contains(QRegularExpression(u"[:\\\\/*?\"<>|]"_s)),
            qPrintable(kept.path));
        QVERIFY(QFile::exists(kept.path));
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList {u"klasse"_s});
    }

    // A record written by hand may give a name what typing never does:
    // blanks first, a NUL, a tab. Its cell is data all the same, and no
    // control character reaches the table.
    void aNameInAHandWrittenRecordStaysData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula after a space") << u" =1+1"_s << u"' =1+1"_s;
        QTest::newRow("formula after a no-break space") << u"\u00A0=1+1"_s << u"'\u00A0=1+1"_s;
        QTest::newRow("formula after a nul") << QChar(0) + u"=1+1"_s << u"'=1+1"_s;
        QTest::newRow("formula after a tab and a byte order mark") << u"\t\uFEFF@A1"_s << u"' \uFEFF@A1"_s;
        QTest::newRow("a nul inside") << u"An"_s + QChar(0) + u"na"_s << u"Anna"_s;
    }

    void aNameInAHandWrittenRecordStaysData()
    {
        QFETCH(QString, name);
        QFETCH(QString, cell);
        QTemporaryDir folder;
        QVERIFY(keepRecord(folder.path(), runOf(PlayedExercise {}, name)));
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QCOMPARE(readBack(folder.path()).cell(1, u"Name"_s), cell);
        QFile table(QDir(folder.path()).filePath(u"ergebnisse.csv"_s));
        QVERIFY(table.open(QIODevice::ReadOnly));
        const QByteArray bytes = table.readAll();
        QVERIFY(std::ranges::none_of(
            bytes, [](char c) { return (c >= 0 && c < 0x20 && c != '\r' && c != '\n') || c == 0x7F; }));
    }

    void twoCertificatesOfOneNameOnOneDayAreBothKept()
    {
        QTemporaryDir folder;
        RunFiles files(folder.path(), false, QUuid::createUuid(), std::make_shared<Disk>());
        QCOMPARE(QFileInfo(files.keepCertificate(u" Anna "_s, u"16.12.2026"_s, "1").path).fileName(),
            u"Urkunde Anna 16.12.2026.pdf"_s);
        QCOMPARE(QFileInfo(files.keepCertificate(u"Anna"_s, u"16.12.2026"_s, "2").path).fileName(),
            u"Urkunde Anna 16.12.2026 (2).pdf"_s);
        QCOMPARE(QFileInfo(files.keepCertificate(u" "_s, u"16.12.2026"_s, "3").path).fileName(),
            u"Urkunde 16.12.2026.pdf"_s);
        // Only the certificates: nothing half-written is left beside them.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // One box names the folder; the pupil still gets the result and the
    // printed page.
    void aFolderThatCannotBeWrittenIsToldOnce_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << unwritable.filePath(u"fehlt"_s) << u"Den Ordner gibt es nicht."_s;
        QFile file(unwritable.filePath(u"datei"_s));
        file.open(QIODevice::WriteOnly);
        QTest::newRow("a file") << file.fileName() << u"Das ist kein Ordner."_s;
        // Refused even to root: no file can be made there.
        QTest::newRow("read-only") << u"/proc/self"_s << u"/proc/self"_s;
    }

    void aFolderThatCannotBeWrittenIsToldOnce()
    {
        QFETCH(QString, folder);
        QFETCH(QString, reason);
        Road s;
        s.program.keepResults({.folder = folder});
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        // The box comes once the first answer's handler is done.
        const QStringList boxes = s.pupil.answerBoxes([&] {
            QVERIFY(s.stageA(0));
            QTRY_VERIFY(s.program.keeper->idle());
        });
        QCOMPARE(boxes.size(), 1);
        // A window system gives the desk the activation back when the box
        // closes; the offscreen platform leaves no window active.
        s.program.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.program.desk));
        QCOMPARE(s.pupil.answerBoxes([&] {
            QVERIFY(s.stageB(0));
            QVERIFY(s.stageC(0));
            QVERIFY(s.stageD(0));
            QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));
            s.pupil.click(findScreen<Result>(s.program)->Button1);
            s.pupil.click(findScreen<Result>(s.program)->Button2);
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            QTRY_VERIFY(s.program.keeper->idle());
        }),
            QStringList());
        QVERIFY2(boxes[0].contains(u"„"_s + folder + u"“"_s), qPrintable(boxes[0]));
        QVERIFY2(boxes[0].contains(reason), qPrintable(boxes[0]));
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isHidden()); // printed all the same
        QVERIFY(!s.recorder.calls.empty());
    }

    // A share over its quota fails at close: a box for the first failure,
    // none for the failures that follow, and a box again for a failure
    // after a write went well.
    void failuresAreToldOncePerEpisode()
    {
        QTemporaryDir folder;
        QStringList boxes;
        Road s;
        const auto disk = std::make_shared<QuotaDisk>();
        s.program.desk.platform.disk = disk;
        s.program.keepResults({.folder = folder.path()});
        s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        disk->failing = true;
        QVERIFY(s.stageA(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(u"Kontingent überschritten"_s), qPrintable(boxes[0]));
        disk->failing = false;
        QVERIFY(s.stageB(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 1);
        disk->failing = true;
        QVERIFY(s.stageC(0));
        QTRY_VERIFY(s.program.keeper->idle());
        QCOMPARE(boxes.size(), 2);
        disk->failing = false;
    }

    // A file system that is full: the box, and every line of the
    // statements whole, also those written once there is room again.
    void aFullDiskGivesTheBoxAndLeavesWholeLines()
    {
        if (geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        QTemporaryDir mountPoint;
        const QString folder = mountPoint.path();
        // Room for the first answers of Stage A and little more.
        if (runTool(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=24k"_s, u"tmpfs"_s, folder}).exitCode
            != 0)
            QSKIP("this machine does not let the test mount a file system");
        const auto unmount = qScopeGuard([&] { runTool(u"umount"_s, {folder}); });
        {
            QStringList boxes;
            Road s;
            s.program.keepResults({.folder = folder});
            s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
            const QUuid run = s.program.session.id;
            s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
            QVERIFY(s.stageA(0));
            QVERIFY(s.stageB(0));
            QTRY_VERIFY(s.program.keeper->idle());
            // A file of each kind may fail and recover on its own.
            QVERIFY(!boxes.isEmpty());
            QVERIFY2(boxes[0].contains(RunFiles::recordName(run))
                    || boxes[0].contains(RunFiles::statementsName(run)),
                qPrintable(boxes[0]));
            // Room again: what comes next is written.
            QCOMPARE(runTool(u"mount"_s, {u"-o"_s, u"remount,size=4m"_s, folder}).exitCode, 0);
            QVERIFY(s.stageC(0));
            QVERIFY(s.stageD(0));
            s.program.keeper->finish(std::chrono::seconds(10));
            QTRY_COMPARE(recordIn(folder, run).value_or(RunRecord {}).answers.size(), std::size_t(58));
        }
        const ReadBack back = readBack(folder);
        QCOMPARE(back.broken, QJsonArray());
        QVERIFY(back.statements.size() >= 15 + 14); // those of Stages C and D, after the room came back
        QCOMPARE(back.table.size(), 2);
    }

    // A share that hangs holds no handler: the whole road goes on while
    // every file waits; at the end, what is left unwritten is said.
    void aDiskThatHangsHoldsNoHandler()
    {
        QTemporaryDir folder;
        const auto disk = std::make_shared<HangingDisk>();
        const auto release = qScopeGuard([&] { disk->release(); });
        QStringList boxes;
        Road s;
        s.program.desk.platform.disk = disk;
        s.program.keepResults({.folder = folder.path()});
        QVERIFY(toTheResult(s));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        s.pupil.click(findScreen<Certificate>(s.program)->Button1);
        QCOMPARE(disk->hungCalls(), 1); // the first file waits still
        s.program.keeper->failed = [&boxes](const QString& text) { boxes << text; };
        s.program.keeper->finish(std::chrono::milliseconds(100));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].contains(u"nicht vollständig gespeichert"_s), qPrintable(boxes[0]));
        disk->release();
        QTRY_VERIFY(recordIn(folder.path(), s.program.session.id).value_or(RunRecord {}).ended);
    }

    // Printing fails: after the printing system's error the pupil learns
    // where the certificate was kept, and may print again.
    void aFailedPrintTellsWhereThePdfIs()
    {
        QTemporaryDir folder;
        Road s;
        s.program.keepResults({.folder = folder.path()});
        s.recorder.failure = u"Der Drucker ist aus"_s;
        QVERIFY(toTheResult(s));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        const QString pdf = folder.filePath(u"Urkunde Ben %1.pdf"_s.arg(fileDate()));
        const QStringList boxes = s.pupil.answerBoxes([&] {
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            QVERIFY(QTest::qWaitFor([&] { return QFile::exists(pdf); }));
            QTRY_VERIFY(s.program.keeper->idle());
        });
        QCOMPARE(boxes.size(), 2);
        QVERIFY2(boxes[0].startsWith(u"Der Drucker ist aus"_s), qPrintable(boxes[0]));
        QCOMPARE(boxes[1], u"Die Urkunde ist als PDF gespeichert:\n"_s + pdf);
        QVERIFY(pdfText(pdf).contains(u"Ben"_s));
        QVERIFY(findScreen<Certificate>(s.program)->Button1->isVisible());
        // The run has not ended: "beenden" ends it, with the name.
        QVERIFY(!recordIn(folder.path(), s.program.session.id)->ended);
        s.pupil.click(findScreen<Certificate>(s.program)->Button2);
        QTRY_VERIFY(recordIn(folder.path(), s.program.session.id).value_or(RunRecord {}).ended);
        QCOMPARE(recordIn(folder.path(), s.program.session.id)->name, u"Ben"_s);
    }

    // Closing the window on the result screen ends the run too; a run that
    // never reached it is listed apart, without a "completed".
    void theRunEndsWhenTheProgramDoes()
    {
        QTemporaryDir folder;
        {
            Road s;
            s.program.keepResults({.folder = folder.path()});
            s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
            QVERIFY(s.stageA(0));
            s.program.desk.OnEnd(); // the program ends on Stage B
        }
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 1);
        QCOMPARE(back.unfinished.size(), 2);
        QCOMPARE(back.statements.size(), 15);
        QCOMPARE(statementVerb(back.statements.last()), u"answered"_s);
    }

    // Writers that outlive their session's hooks would be called on freed
    // memory: the session goes on answering after its results are gone.
    void theSessionOutlivesItsResults()
    {
        QTemporaryDir folder;
        Session session;
        {
            RunKeeper results({.folder = folder.path()}, session);
            session.recordAnswer(Stage::A, 1, u"das"_s, true);
        }
        session.recordAnswer(Stage::A, 2, u"dass"_s, true);
        session.judgePass(Stage::A);
        QCOMPARE(recordIn(folder.path(), session.id).value_or(RunRecord {}).answers.size(), std::size_t(1));
    }

    // What a teacher or an administrator asks over ssh needs no display.
    void theCommandLineModesNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        QTest::newRow("help") << QStringList {u"--help"_s} << 0 << u"--auswertung <Ordner>"_s;
        QTest::newRow("version") << QStringList {u"--version"_s} << 0 << u"Melvaro2 2.0"_s;
        QTest::newRow("a mistake") << QStringList {u"--ergebnis"_s} << 1 << u"Unbekannte Option 'ergebnis'"_s;
        QTest::newRow("no folder") << QStringList {u"--auswertung"_s, u"/nicht/da"_s} << 2
                                   << u"kein Ordner"_s;
        // Qt's own -platform would want a display these modes do not need.
        QTest::newRow("--pruefen with -platform") << QStringList {u"--pruefen"_s,
            QStringLiteral(MELVARO_TESTS_DIR "/../uebungen/gross-klein.txt"), u"-platform"_s, u"xcb"_s}
                                                  << 0 << u"gross-klein.txt: in Ordnung"_s;
        QTest::newRow("--auswertung with -platform") << QStringList {u"-platform"_s, u"xcb"_s,
            u"--auswertung"_s, u"/nicht/da"_s} << 2 << u"kein Ordner"_s;
        QTest::newRow("a stray word") << QStringList {u"5a"_s} << 1 << u"Unbekanntes Argument „5a“"_s;
        QTest::newRow("stray words beside a mode") << QStringList {u"--auswertung"_s, u"/srv/abgabe/Klasse"_s,
            u"5a"_s, u"5b"_s} << 1 << u"Unbekannte Argumente „5a“, „5b“"_s;
    }

    void theCommandLineModesNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, said);
        const ToolOutput answered = teachersSide(arguments);
        QCOMPARE(answered.exitCode, status);
        QVERIFY2(answered.output.contains(said), qPrintable(answered.output));
    }

    // A folder named in bytes that are not UTF-8 (Latin-1, from an older
    // system) is read and written, and shown as Latin-1 reads it.
    void aFolderNamedInLatin1IsRead()
    {
        QTemporaryDir parent;
        const QString folder = parent.filePath(u"klasse"_s);
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder, u"Anna"_s}).exitCode == 0);
        const QByteArray latin1 = QFile::encodeName(parent.path()) + "/Klasse 5\xE4";
        QCOMPARE(::rename(QFile::encodeName(folder).constData(), latin1.constData()), 0);
        // Back under a name the temporary folder can remove.
        const auto rename
            = qScopeGuard([&] { ::rename(latin1.constData(), QFile::encodeName(folder).constData()); });
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"DISPLAY"_s);
        environment.insert(u"FOLDER"_s, parent.path());
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::MergedChannels);
        for (const QString& option : {u"--auswertung "_s, u"--auswertung="_s}) {
            // Only a shell's printf hands the program bytes that are not UTF-8.
            program.start(u"sh"_s,
                {u"-c"_s, u"exec \"$0\" %1\"$FOLDER/$(printf 'Klasse 5\\344')\""_s.arg(option),
                    QStringLiteral(MELVARO_PROGRAM)});
            QVERIFY(program.waitForFinished(120000));
            const QString output = QString::fromUtf8(program.readAll());
            QVERIFY2(program.exitCode() == 0, qPrintable(output));
            QVERIFY2(output.contains(parent.path() + u"/Klasse 5ä/ergebnisse.csv: 1 Lauf mit Ergebnis"_s),
                qPrintable(output));
            QCOMPARE(::access((latin1 + "/ergebnisse.csv").constData(), R_OK), 0);
            QCOMPARE(::access((latin1
                                  + "/Klassen\xC3\xBC"
                                    "bersicht.pdf")
                                  .constData(),
                         R_OK),
                0);
        }
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("made");
        const QString home = QDir::homePath();
        const QString user = qEnvironmentVariable("USER", QDir(home).dirName());
        QTest::newRow("nothing set") << QStringList() << QString() << QString() << QString() << false;
        QTest::newRow("machine") << QStringList() << QString() << u"/srv/klasse"_s << u"/srv/klasse"_s
                                 << false;
        QTest::newRow("user over machine")
            << QStringList() << u"/home/k/erg"_s << u"/srv/klasse"_s << u"/home/k/erg"_s << false;
        QTest::newRow("command line over both")
            << QStringList {u"--results"_s, u"/media/stick"_s} << u"/home/k/erg"_s << u"/srv/klasse"_s
            << u"/media/stick"_s << false;
        QTest::newRow("relative to where it starts")
            << QStringList {u"--results=ergebnisse"_s} << QString() << QString()
            << QDir::current().filePath(u"ergebnisse"_s)
            << QDir::current().absolutePath().startsWith(home + u'/');
        QTest::newRow("the user's home") << QStringList() << QString() << u"~/Melvaro-Ergebnisse"_s
                                         << home + u"/Melvaro-Ergebnisse"_s << true;
        QTest::newRow("$HOME") << QStringList() << u"$HOME/erg"_s << QString() << home + u"/erg"_s << true;
        QTest::newRow("the user's folder on a share")
            << QStringList() << QString() << u"/srv/abgabe/$USER"_s << u"/srv/abgabe/"_s + user << false;
        // Inside the home is by whole folders: /home/annabel is not /home/anna's.
        QTest::newRow("a neighbour's home that begins alike")
            << QStringList() << QString() << home + u"bel/erg"_s << home + u"bel/erg"_s << false;
        QTest::newRow("a comma in the folder")
            << QStringList() << QString() << u"/srv/schule/abgabe/Klasse 5a, 5b"_s
            << u"/srv/schule/abgabe/Klasse 5a, 5b"_s << false;
        QTest::newRow("a home reached from outside it") << QStringList() << QString() << u"~/../fremd"_s
                                                        << QDir::cleanPath(home + u"/../fremd"_s) << false;
    }

    void optionsComeFromTheCommandLineThenTheUserThenTheMachine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, machine);
        QFETCH(QString, folder);
        QFETCH(bool, made);
        QTemporaryDir settings;
        qputenv("XDG_CONFIG_HOME", settings.filePath(u"user"_s).toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", settings.filePath(u"machine"_s).toLocal8Bit());
        const auto restore = qScopeGuard([] {
            qunsetenv("XDG_CONFIG_HOME");
            qunsetenv("XDG_CONFIG_DIRS");
        });
        const auto write = [&](const QString& scope, const QString& value) {
            if (value.isEmpty())
                return;
            QDir(settings.path()).mkpath(scope + u"/Melvaro2"_s);
            QFile file(settings.filePath(scope + u"/Melvaro2/Melvaro2.conf"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[results]\nfolder=" + value.toUtf8() + "\n");
        };
        write(u"user"_s, user);
        write(u"machine"_s, machine);
        const Destinations destinations = readOptions(QStringList {u"Melvaro2"_s} + arguments).destinations;
        QCOMPARE(destinations.folder, folder);
        QCOMPARE(destinations.makeFolder, made);
        if (user.isEmpty() && machine.isEmpty()) // reading wrote nothing either
            QCOMPARE(QDir(settings.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    // A folder in the user's own home is made when missing, for the user
    // alone; a shared one that is missing is told (above).
    void aFolderInTheHomeIsMadeWhenMissing()
    {
        QTemporaryDir home;
        const QByteArray savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        const auto restore = qScopeGuard([&] { qputenv("HOME", savedHome); });
        const Destinations destinations
            = readOptions({u"Melvaro2"_s, u"--results"_s, u"~/Schule/Ergebnisse"_s}).destinations;
        QVERIFY(destinations.makeFolder);
        Session session;
        {
            RunKeeper results(destinations, session);
            session.recordAnswer(Stage::A, 1, u"das"_s, true);
        }
        QVERIFY(recordIn(home.filePath(u"Schule/Ergebnisse"_s), session.id));
        QCOMPARE(modeOf(home.filePath(u"Schule/Ergebnisse"_s)), 0700);
    }

    // Thirty pupils end their runs at the same moment into one folder.
    void thirtyProgramsWritingAtOnceLoseNoRun()
    {
        QTemporaryDir folder;
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int pupil = 1; pupil <= 30; ++pupil) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(
                QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Schüler \"%1\"; =%1"_s.arg(pupil)});
        }
        for (const auto& writer : writers) {
            QVERIFY(writer->waitForFinished(120000));
            QCOMPARE(writer->exitCode(), 0);
        }
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.table.size(), 31);
        std::set<QString> names;
        for (qsizetype row = 1; row < back.table.size(); ++row) {
            QCOMPARE(back.table[row].size(), RunColumns);
            names.insert(back.cell(int(row), u"Name"_s));
        }
        QCOMPARE(names.size(), std::size_t(30));
        QCOMPARE(back.broken.size(), 0);
        QCOMPARE(back.statements.size(), 30 * WriterStatements);
    }

    // Writers killed at random moments (the seed is printed) leave every
    // run's record whole and every statement line whole but a killed one's
    // last; a record cut in half by hand is named and skipped.
    void aProgramKilledWhileWritingLeavesEveryRunWhole()
    {
        const quint32 seed = qEnvironmentVariableIsSet("MELVARO_KILL_SEED")
            ? quint32(qEnvironmentVariableIntValue("MELVARO_KILL_SEED"))
            : QRandomGenerator::global()->generate();
        qInfo("kill seed %u (MELVARO_KILL_SEED repeats it)", seed);
        QRandomGenerator random(seed);
        QTemporaryDir folder;
        for (int round = 0; round < 6; ++round) {
            std::vector<std::unique_ptr<QProcess>> writers;
            for (int pupil = 0; pupil < 3; ++pupil) {
                writers.push_back(std::make_unique<QProcess>());
                writers.back()->start(QStringLiteral(MELVARO_RESULTS_WRITER),
                    {folder.path(), u"Kind %1-%2"_s.arg(round).arg(pupil), u"loop"_s});
            }
            for (const auto& writer : writers)
                QVERIFY(writer->waitForStarted());
            // Each of them has begun writing, however busy the machine;
            // then a random moment more.
            const auto records = [&] { return QDir(folder.path()).entryList({u"lauf-*.json"_s}).size(); };
            const qsizetype before = records();
            QVERIFY(QTest::qWaitFor([&] { return records() >= before + 3; }, 60000));
            QThread::msleep(random.bounded(500));
            for (const auto& writer : writers) {
                writer->kill();
                writer->waitForFinished();
            }
        }
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {folder.path(), u"Zuletzt"_s}).exitCode == 0);
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ReadBack back = readBack(folder.path());
        QVERIFY(back.table.size() + back.unfinished.size() - 2 >= 6 * 3 + 1); // a run of each writer at least
        for (const QStringList& row : back.table + back.unfinished)
            QCOMPARE(row.size(), RunColumns);
        QCOMPARE(back.table.last()[3], u"Zuletzt"_s);
        // A kill can stop a write() to a regular file between two pages, so
        // a killed writer's last statement may be cut short; every line
        // before it is whole, and so is every record.
        for (const QJsonValue& broken : back.broken)
            QVERIFY2(
                broken.toString().endsWith(u": no line break at the end"_s), qPrintable(broken.toString()));

        // A record cut short, as a full share might have left one.
        QFile cut(folder.filePath(RunFiles::recordName(QUuid::createUuid())));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", \"antw");
        cut.close();
        const ToolOutput skipped = teachersSide({u"--auswertung"_s, folder.path()});
        QCOMPARE(skipped.exitCode, 1);
        QVERIFY2(skipped.output.contains(QFileInfo(cut).fileName() + u": kein JSON"_s),
            qPrintable(skipped.output));
        QCOMPARE(readBack(folder.path()).table.size(), back.table.size());
    }

    // Two pupils' accounts write into one drop folder at once: pupils may
    // create files there but neither list nor read it. Both runs arrive
    // whole; neither pupil can open the other's files; the teacher, owner
    // or (setgid) group of the folder, makes the table.
    void twoAccountsShareADropFolder_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("teachersAccessList");
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<bool>("teacherReads");
        QTest::newRow("sticky, writable by all") << 01733 << false << 0600 << false;
        QTest::newRow("the teachers' group handed on") << 03753 << false << 0640 << true;
        QTest::newRow("a default access list for the teachers") << 01733 << true << 0640 << true;
    }

    void twoAccountsShareADropFolder()
    {
        QFETCH(int, folderMode);
        QFETCH(bool, teachersAccessList);
        QFETCH(int, fileMode);
        QFETCH(bool, teacherReads);
        if (geteuid() != 0)
            QSKIP("running as other accounts needs root");
        const std::optional<Account> anna = account(u"melvaro-anna"_s);
        const std::optional<Account> ben = account(u"melvaro-ben"_s);
        const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
        QVERIFY(anna && ben && teacher);
        QTemporaryDir parent;
        QVERIFY(QFile::setPermissions(parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QString folder = parent.filePath(u"abgabe"_s);
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), teacher->uid, teacher->gid), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        if (teachersAccessList) // the folder's group stays root's
            QCOMPARE(
                runTool(u"setfacl"_s, {u"-d"_s, u"-m"_s, u"u:%1:r"_s.arg(teacher->uid), folder}).exitCode, 0);

        QProcess first;
        QProcess second;
        first.start(u"setpriv"_s,
            anna->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), folder, u"Anna"_s});
        second.start(u"setpriv"_s,
            ben->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), folder, u"Ben"_s});
        QVERIFY(first.waitForFinished(120000) && second.waitForFinished(120000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);

        const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files.size(), 4); // the record and the statements of each run
        for (const QString& name : files) {
            const QFileInfo file(QDir(folder).filePath(name));
            QCOMPARE(modeOf(file.filePath()), fileMode);
            const Account& owner = file.ownerId() == anna->uid ? *anna : *ben;
            const Account& other = file.ownerId() == anna->uid ? *ben : *anna;
            QVERIFY2(owner.can(u"test -r '%1'"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"cat '%1' >/dev/null"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"echo x >>'%1'"_s.arg(file.filePath())), qPrintable(name));
            QVERIFY2(!other.can(u"mv '%1' '%2/weg'"_s.arg(file.filePath(), folder)), qPrintable(name));
        }
        QVERIFY(!anna->can(u"ls '%1'"_s.arg(folder)));

        const ToolOutput made = teachersSide({u"--auswertung"_s, folder},
            teacher->runAs() + QStringList {u"env"_s, u"HOME=%1"_s.arg(parent.path())});
        // Without the group, the pupils' files are their own alone: a teacher
        // collects them as an administrator, or through the group.
        QCOMPARE(made.exitCode, teacherReads ? 0 : 1);
        const ReadBack back = readBack(folder);
        QCOMPARE(back.table.size(), 3);
        // Each run names the account it was written under, though the
        // environment says another's (setpriv keeps USER as it was).
        QStringList accounts {back.cell(1, u"Name"_s) + u' ' + back.cell(1, u"Konto"_s),
            back.cell(2, u"Name"_s) + u' ' + back.cell(2, u"Konto"_s)};
        accounts.sort();
        QCOMPARE(accounts, (QStringList {u"Anna "_s + anna->name, u"Ben "_s + ben->name}));
        QCOMPARE(back.statements.size(), 2 * WriterStatements);
        QVERIFY(!anna->can(u"cat '%1/ergebnisse.csv'"_s.arg(folder)));
    }

    // The drop folder as the README sets it up for a class that two
    // teachers share, with a folder of the teachers' own for the tables:
    // each teacher of the group, the drop folder's owner or not, makes the
    // tables and the overview there with --ziel and replaces what the other
    // wrote; they are the group's to read and no pupil's. The owner's plain
    // --auswertung writes into the drop folder; the colleague's, who may
    // read it but not write, is told to use --ziel.
    void teachersOfOneGroupEachMakeTheTables()
    {
        if (geteuid() != 0)
            QSKIP("running as other accounts needs root");
        const std::optional<Account> anna = account(u"melvaro-anna"_s);
        const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
        const std::optional<Account> colleague = account(u"melvaro-kollegin"_s);
        const std::optional<uint> teachers = group(u"melvaro-lehrkraefte"_s);
        QVERIFY(anna && teacher && colleague && teachers);
        QTemporaryDir parent;
        QVERIFY(QFile::setPermissions(parent.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        const QDir dir(parent.path());
        const QString drop = dir.filePath(u"abgabe"_s);
        const QString tables = dir.filePath(u"auswertung"_s);
        for (const auto& [folder, mode] : {std::pair(drop, 03753), std::pair(tables, 02770)}) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), teacher->uid, *teachers), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)), 0);
        }
        QCOMPARE(runTool(u"setpriv"_s,
                     anna->runAs() + QStringList {QStringLiteral(MELVARO_RESULTS_WRITER), drop, u"Anna"_s})
                     .exitCode,
            0);
        // Teachers in the group by their supplementary groups, as a login
        // gives them.
        const auto inTheGroup = [&](const Account& account) {
            return QStringList {u"--reuid=%1"_s.arg(account.uid), u"--regid=%1"_s.arg(account.gid),
                u"--groups=%1"_s.arg(*teachers), u"env"_s, u"HOME=%1"_s.arg(parent.path())};
        };
        const auto reads = [&](const Account& account, const QString& path) {
            return runTool(u"setpriv"_s,
                       inTheGroup(account)
                           + QStringList {u"sh"_s, u"-c"_s, u"cat '%1' >/dev/null"_s.arg(path)})
                       .exitCode
                == 0;
        };
        const QStringList outputs {
            u"ergebnisse.csv"_s, u"ergebnisse-unvollständig.csv"_s, u"Klassenübersicht.pdf"_s};
        for (const Account* who : {&*teacher, &*colleague, &*teacher}) {
            const Account& other = who == &*teacher ? *colleague : *teacher;
            const ToolOutput made
                = teachersSide({u"--auswertung"_s, drop, u"--ziel"_s, tables}, inTheGroup(*who));
            QVERIFY2(made.exitCode == 0, qPrintable(who->name + u": "_s + made.output));
            for (const QString& name : outputs) {
                const QString path = QDir(tables).filePath(name);
                QCOMPARE(ownersOf(path), std::pair(who->uid, *teachers));
                QCOMPARE(modeOf(path), 0640);
                QVERIFY(reads(other, path));
                QVERIFY(!anna->can(u"cat '%1' >/dev/null"_s.arg(path)));
            }
            QCOMPARE(QDir(drop).entryList(QDir::Files).size(), 2); // the run's own files alone
        }
        const ReadBack back = readBack(tables, false);
        QCOMPARE(back.table.size(), 2);
        QCOMPARE(back.cell(1, u"Name"_s), u"Anna"_s);

        const ToolOutput plain = teachersSide({u"--auswertung"_s, drop}, inTheGroup(*colleague));
        QCOMPARE(plain.exitCode, 2);
        QVERIFY2(plain.output.contains(u"--ziel"_s), qPrintable(plain.output));
        QCOMPARE(QDir(drop).entryList(QDir::Files | QDir::Hidden).size(), 2);
        const ToolOutput owners = teachersSide({u"--auswertung"_s, drop}, inTheGroup(*teacher));
        QVERIFY2(owners.exitCode == 0, qPrintable(owners.output));
        for (const QString& name : outputs) {
            const QString path = QDir(drop).filePath(name);
            QCOMPARE(ownersOf(path), std::pair(teacher->uid, *teachers));
            QCOMPARE(modeOf(path), 0640);
            QVERIFY(reads(*colleague, path));
            QVERIFY(!anna->can(u"cat '%1' >/dev/null"_s.arg(path)));
        }
    }

    // --ziel names where the tables go: a folder that is missing is made,
    // its owner's alone, and nothing is written into the folder read;
    // without --auswertung it is a mistake.
    void theTablesGoWhereTheTeacherSays()
    {
        QTemporaryDir klasse;
        QTemporaryDir elsewhere;
        QCOMPARE(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {klasse.path(), u"Anna"_s}).exitCode, 0);
        const QString into = elsewhere.filePath(u"5a/auswertung"_s);
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path(), u"--ziel"_s, into});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QVERIFY2(made.output.contains(QDir(into).filePath(u"ergebnisse.csv"_s) + u": 1 Lauf mit Ergebnis"_s),
            qPrintable(made.output));
        QCOMPARE(modeOf(into), 0700);
        QStringList files = QDir(into).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files,
            (QStringList {
                u"Klassenübersicht.pdf"_s, u"ergebnisse-unvollständig.csv"_s, u"ergebnisse.csv"_s}));
        QCOMPARE(QDir(klasse.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        QCOMPARE(readBack(into, false).cell(1, u"Name"_s), u"Anna"_s);

        // A mistyped class folder makes no folder for its tables.
        const QString unused = elsewhere.filePath(u"6b"_s);
        QCOMPARE(
            teachersSide({u"--auswertung"_s, klasse.filePath(u"fehlt"_s), u"--ziel"_s, unused}).exitCode, 2);
        QVERIFY(!QFileInfo::exists(unused));
        const ToolOutput alone = teachersSide({u"--ziel"_s, into});
        QCOMPARE(alone.exitCode, 1);
        QVERIFY2(alone.output.contains(u"--ziel gilt nur mit --auswertung."_s), qPrintable(alone.output));
    }

    // A classmate plants links under the names a run will write (in a
    // folder they can list): none is followed, the file linked to stays as
    // it was.
    void aLinkPlantedUnderARunsNameIsNeverFollowed()
    {
        QTemporaryDir folder;
        QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(u"hausaufgaben.txt"_s);
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("meine Hausaufgaben\n");
        file.close();
        Road s;
        const QUuid run = s.program.session.id;
        const QString pdf = u"Urkunde Ben %1.pdf"_s.arg(fileDate());
        for (const QString& name : {RunFiles::recordName(run), RunFiles::statementsName(run), pdf})
            QVERIFY(QFile::link(victim, folder.filePath(name)));
        s.program.keepResults({.folder = folder.path()});
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
        const QStringList boxes = s.pupil.answerBoxes([&] {
            QVERIFY(s.stageA(0));
            QTRY_VERIFY(s.program.keeper->idle());
        });
        QCOMPARE(boxes.size(), 1); // the statements' name is taken
        QVERIFY2(boxes[0].contains(RunFiles::statementsName(run)), qPrintable(boxes[0]));
        s.program.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&s.program.desk));
        QVERIFY(s.stageB(0) && s.stageC(0) && s.stageD(0));
        s.pupil.click(findScreen<Result>(s.program)->Button2);
        s.pupil.tab();
        QVERIFY(s.pupil.type(u"Ben"_s));
        QCOMPARE(s.pupil.answerBoxes([&] {
            s.pupil.click(findScreen<Certificate>(s.program)->Button1);
            s.program.keeper->finish(std::chrono::seconds(10));
        }),
            QStringList()); // the statements fail still: the same episode
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("meine Hausaufgaben\n"));
        // The record took its name from the link; the certificate took the
        // next free name.
        QVERIFY(!QFileInfo(folder.filePath(RunFiles::recordName(run))).isSymLink());
        QVERIFY(recordIn(folder.path(), run).value_or(RunRecord {}).ended);
        QVERIFY(QFileInfo(folder.filePath(pdf)).isSymLink());
        QVERIFY(QFile::exists(folder.filePath(u"Urkunde Ben %1 (2).pdf"_s.arg(fileDate()))));
    }

    // A class of 25 runs, nested and copied, with chosen wrong answers: the
    // overview puts the hardest question first with its most frequent
    // wrong answer, counts the class's grades and names every pupil.
    void theOverviewSaysWhatTheClassGotWrong()
    {
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        QVERIFY(dir.mkpath(u"5a/gruppe1"_s) && dir.mkpath(u"5a/gruppe2"_s));
        for (int pupil = 1; pupil <= 25; ++pupil) {
            Session session;
            RunKeeper results(
                {.folder = dir.filePath(pupil % 2 ? u"5a/gruppe1"_s : u"5a/gruppe2"_s)}, session);
            session.begin();
            // Runs 21 and 22 end after Stage B.
            const int stages = pupil == 21 || pupil == 22 ? 2 : 4;
            for (Stage stage : AllStages) {
                if (int(stage) >= stages)
                    break;
                session.Score = 0;
                for (int question = 1; question <= ruleOf(stage).questions; ++question) {
                    QString response = u"richtig"_s;
                    if (stage == Stage::A && question == 3 && pupil <= 20)
                        response = pupil <= 12 ? u"das"_s : u"dass"_s;
                    if (stage == Stage::D && question == 5 && pupil <= 10)
                        response = u"Revoluzion"_s;
                    session.recordAnswer(stage, question, response, response == u"richtig"_s);
                    session.Score += response == u"richtig"_s ? 1 : 0;
                }
                session.judgePass(stage);
                session.ElapsedSeconds += 60 * pupil;
            }
            // The pupils who reached the certificate, but the last two,
            // typed a name.
            if (pupil < 24 && stages == 4)
                session.nameTyped(u"Kind %1"_s.arg(pupil));
            session.end();
            results.finish(std::chrono::seconds(10));
        }
        // A copy of the first group, as collecting twice leaves it.
        QVERIFY(runTool(u"cp"_s, {u"-r"_s, dir.filePath(u"5a/gruppe1"_s), dir.filePath(u"kopie"_s)}).exitCode
            == 0);

        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const QString pdf = dir.filePath(u"Klassenübersicht.pdf"_s);
        const QStringList lines = pdfText(pdf).split(u'\n', Qt::SkipEmptyParts);
        const auto lineWith = [&](const QString& text) {
            return std::ranges::find_if(lines, [&](const QString& line) { return line.contains(text); })
                - lines.begin();
        };
        QVERIFY2(lineWith(u"25 Läufe (23 beendet), 21 verschiedene Namen"_s) < lines.size(),
            qPrintable(lines.join(u'\n')));
        // Hardest first: A3 (5 of 25 right at first), then D5 (13 of 23).
        const qsizetype hardest = lineWith(u"A3 "_s);
        QVERIFY(hardest < lines.size());
        QVERIFY2(lines[hardest].contains(u"20 % (5 von 25)"_s) && lines[hardest].contains(u"„das“ 12×"_s),
            qPrintable(lines[hardest]));
        QVERIFY2(lines[hardest].contains(u"[, das]"_s), qPrintable(lines[hardest])); // its sentence
        QCOMPARE(lineWith(u"D5 "_s), hardest + 1);
        QVERIFY2(lines[hardest + 1].contains(u"57 % (13 von 23)"_s)
                && lines[hardest + 1].contains(u"„Revoluzion“ 10×"_s),
            qPrintable(lines[hardest + 1]));
        QVERIFY(lines[hardest + 2].contains(u"100 %"_s));
        for (int pupil :
            std::views::iota(1, 24) | std::views::filter([](int p) { return p != 21 && p != 22; }))
            QVERIFY2(lineWith(u"Kind %1 "_s.arg(pupil)) < lines.size(), qPrintable(u"Kind %1"_s.arg(pupil)));
        // Runs 24 and 25 typed no name; 21 and 22 never came to type one.
        QCOMPARE(
            std::ranges::count_if(lines, [](const QString& line) { return line.contains(u"ohne Namen"_s); }),
            4);
        QCOMPARE(std::ranges::count_if(
                     lines, [](const QString& line) { return line.contains(u"nicht beendet"_s); }),
            2);
        // A page as a picture, to look at (tests/…/overview-1.png).
        QCOMPARE(runTool(u"pdftoppm"_s,
                     {u"-r"_s, u"60"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf,
                         QDir::current().filePath(u"overview"_s)})
                     .exitCode,
            0);
    }

    // Three pupils, two of whom typed no name: the table and the overview
    // tell them apart by their accounts, nameless runs after the named
    // ones and by account.
    void runsWithoutANameAreToldApartByTheirAccounts()
    {
        QTemporaryDir klasse;
        const struct {
            QString name;
            QString account;
        } pupils[]
            = {{QString(), u"schueler07"_s}, {u"Anna"_s, u"schueler12"_s}, {QString(), u"schueler03"_s}};
        for (const auto& [name, account] : pupils) {
            RunRecord run = runOf(PlayedExercise {}, name);
            run.account = account;
            QVERIFY(keepRecord(klasse.path(), run));
        }
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 4);
        QCOMPARE(back.table[0].last(), u"Konto"_s);
        QStringList rows;
        for (int row = 1; row < back.table.size(); ++row)
            rows << back.cell(row, u"Name"_s) + u'/' + back.cell(row, u"Konto"_s);
        rows.sort();
        QCOMPARE(rows, (QStringList {u"/schueler03"_s, u"/schueler07"_s, u"Anna/schueler12"_s}));

        QStringList lines = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s)).split(u'\n');
        const qsizetype heading = lines.indexOf(QRegularExpression(u"^\\s*Name\\s+Datum.*Konto\\s*$"_s));
        QVERIFY2(heading >= 0, qPrintable(lines.join(u'\n')));
        lines = lines.mid(heading + 1, 3);
        const QStringList expected {u"^\\s*Anna\\s.*\\sschueler12$"_s,
            u"^\\s*ohne Namen\\s.*\\sschueler03$"_s, u"^\\s*ohne Namen\\s.*\\sschueler07$"_s};
        for (qsizetype i = 0; i < expected.size(); ++i)
            QVERIFY2(lines.value(i).trimmed().contains(QRegularExpression(expected[i])),
                qPrintable(lines.join(u'\n')));
    }

    // The account read back is bounded and checked like every other field:
    // a run of an older version has none and still reads.
    void aRecordsAccountIsCheckedAsItIsRead_data()
    {
        QTest::addColumn<QJsonValue>("account"); // undefined: no field
        QTest::addColumn<QString>("read"); // "<refused>" where it is refused
        QTest::newRow("none, as older runs have it") << QJsonValue(QJsonValue::Undefined) << QString();
        QTest::newRow("a login") << QJsonValue(u"anna.k"_s) << u"anna.k"_s;
        QTest::newRow("a domain's login of 256 characters")
            << QJsonValue(QString(256, u'ä')) << QString(256, u'ä');
        QTest::newRow("257 characters") << QJsonValue(QString(257, u'x')) << u"<refused>"_s;
        QTest::newRow("empty") << QJsonValue(u""_s) << u"<refused>"_s;
        QTest::newRow("a number") << QJsonValue(1000) << u"<refused>"_s;
        QTest::newRow("a line break") << QJsonValue(u"anna\r\nben"_s) << u"<refused>"_s;
        QTest::newRow("a control character") << QJsonValue(u"anna\u007f"_s) << u"<refused>"_s;
    }
    void aRecordsAccountIsCheckedAsItIsRead()
    {
        QFETCH(QJsonValue, account);
        QFETCH(QString, read);
        QJsonObject record
            = QJsonDocument::fromJson(RunJson::write(runOf(PlayedExercise {}, u"Anna"_s))).object();
        if (!account.isUndefined())
            record[u"konto"_s] = account;
        const RunJson::Read back = RunJson::read(QJsonDocument(record).toJson());
        if (read == u"<refused>"_s) {
            QVERIFY(!back.run);
            QVERIFY2(back.failure.contains(u"Konto"_s), qPrintable(back.failure));
            // A run never writes what it could not read back: such a login
            // is left out.
            RunRecord run = runOf(PlayedExercise {}, u"Anna"_s);
            run.account = account.toString();
            const RunJson::Read written = RunJson::read(RunJson::write(run));
            QVERIFY2(written.run, qPrintable(written.failure));
            QCOMPARE(written.run->account, QString());
            return;
        }
        QVERIFY2(back.run, qPrintable(back.failure));
        QCOMPARE(back.run->account, read);
        QCOMPARE(RunJson::write(*back.run), QJsonDocument(record).toJson(QJsonDocument::Indented));
    }

    // The built-in exercise's record is what it always was, byte for byte:
    // the teacher's side of an older version reads it. A set's record names
    // the set and what it asked, and reads back as it was written.
    void aSetsRecordNamesTheSetAndReadsBack()
    {
        const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
        RunRecord builtIn {.id = QUuid::fromString(u"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5"_s)};
        builtIn.begun = at;
        builtIn.answers.push_back({Stage::A, 1, 1, u"dass"_s, true, at});
        builtIn.verdicts.push_back({Stage::A, 1, 14, true});
        builtIn.figures = RunFigures {300, at.addSecs(300)};
        builtIn.name = u"Anna"_s;
        builtIn.ended = true;
        QCOMPARE(QString::fromUtf8(RunJson::write(builtIn)),
            u"{\n"
            "    \"antworten\": [\n"
            "        {\n"
            "            \"antwort\": \"dass\",\n"
            "            \"durchgang\": 1,\n"
            "            \"frage\": 1,\n"
            "            \"richtig\": true,\n"
            "            \"teil\": \"A\",\n"
            "            \"zeit\": \"2026-12-16T08:00:00.000+01:00\"\n"
            "        }\n"
            "    ],\n"
            "    \"beendet\": true,\n"
            "    \"begonnen\": \"2026-12-16T08:00:00.000+01:00\",\n"
            "    \"ergebnis\": {\n"
            "        \"sekunden\": 300,\n"
            "        \"zeit\": \"2026-12-16T08:05:00.000+01:00\"\n"
            "    },\n"
            "    \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\",\n"
            "    \"name\": \"Anna\",\n"
            "    \"programm\": \"Melvaro2\",\n"
            "    \"urteile\": [\n"
            "        {\n"
            "            \"bestanden\": true,\n"
            "            \"durchgang\": 1,\n"
            "            \"punkte\": 14,\n"
            "            \"teil\": \"A\"\n"
            "        }\n"
            "    ],\n"
            "    \"übung\": \"Melvaro 2 intensiv\"\n"
            "}\n"_s);
        const RunJson::Read builtInRead = RunJson::read(RunJson::write(builtIn));
        QVERIFY(builtInRead.run && builtInRead.run->exercise.builtIn());
        QCOMPARE(builtInRead.exercise, BuiltInExerciseName.toString());
        QCOMPARE(builtInRead.run->figures->gradeDivisor, GradeDivisor);

        const PlayedExercise set = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        const QByteArray written = RunJson::write(runOf(set, u"Anna"_s, {{Stage::C, 2}}, 123));
        const QJsonObject record = QJsonDocument::fromJson(written).object();
        QCOMPARE(record[u"übung"_s].toString(), set.title);
        QCOMPARE(record[u"übungskennung"_s].toString(), set.id);
        QCOMPARE(record[u"notenteiler"_s].toInt(), 5);
        QCOMPARE(record[u"teile"_s].toObject().keys(), (QStringList {u"A"_s, u"C"_s}));
        QCOMPARE(record[u"teile"_s][u"A"_s][u"punkteZumWeiterkommen"_s].toInt(), 2);
        QCOMPARE(record[u"teile"_s][u"C"_s][u"fragen"_s].toArray(),
            QJsonArray::fromStringList(set.questions[std::size_t(Stage::C)]));
        const RunJson::Read read = RunJson::read(written);
        QVERIFY2(read.run, qPrintable(read.failure));
        QCOMPARE(read.exercise, set.title);
        const PlayedExercise& back = read.run->exercise;
        QCOMPARE(back.title, set.title);
        QCOMPARE(back.id, set.id);
        QCOMPARE(back.rules.gradeDivisor, 5);
        for (Stage stage : AllStages) {
            QCOMPARE(back.rules.of(stage).questions, set.rules.of(stage).questions);
            QCOMPARE(back.rules.of(stage).passMark, set.rules.of(stage).passMark);
            QCOMPARE(back.questions[std::size_t(stage)], set.questions[std::size_t(stage)]);
        }
        QCOMPARE(read.run->figures->secondsPerQuestion(), 123 / 5);
        QCOMPARE(RunJson::write(*read.run), written);
    }

    // A set's part made or changed by hand is refused with its reason: no
    // count without a bound, no id that could become a path.
    void aRecordWithAnInvalidSetIsRefused_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("reason");
        const auto stages = [](const QJsonArray& questions, int passMark) {
            return QJsonObject {{u"teile"_s,
                QJsonObject {{u"A"_s,
                    QJsonObject {{u"fragen"_s, questions}, {u"punkteZumWeiterkommen"_s, passMark}}}}}};
        };
        QJsonArray many;
        for (int question = 1; question <= 41; ++question)
            many.append(u"Frage %1 [x]"_s.arg(question));
        QTest::newRow("an id that is a path")
            << QJsonObject {{u"übungskennung"_s, u"../../../etc/x"_s}} << u"Kennung"_s;
        QTest::newRow("an id in capitals")
            << QJsonObject {{u"übungskennung"_s, u"0123456789ABCDEF"_s}} << u"Kennung"_s;
        QTest::newRow("an id as a number") << QJsonObject {{u"übungskennung"_s, 1234}} << u"Kennung"_s;
        QTest::newRow("no title") << QJsonObject {{u"übung"_s, u" "_s}} << u"Titel"_s;
        QTest::newRow("a title of 81 characters")
            << QJsonObject {{u"übung"_s, QString(81, u'x')}} << u"Titel"_s;
        QTest::newRow("divisor 0") << QJsonObject {{u"notenteiler"_s, 0}} << u"Notenteiler"_s;
        QTest::newRow("divisor 1000") << QJsonObject {{u"notenteiler"_s, 1000}} << u"Notenteiler"_s;
        QTest::newRow("divisor as text") << QJsonObject {{u"notenteiler"_s, u"44"_s}} << u"Notenteiler"_s;
        QTest::newRow("41 questions") << stages(many, 40) << u"Teil A hat keine oder mehr als 40 Fragen"_s;
        QTest::newRow("no questions") << stages({}, 1) << u"Teil A hat keine"_s;
        QTest::newRow("a question that is no text")
            << stages({u"a [b]"_s, 7}, 1) << u"eine Frage in Teil A ist kein Text"_s;
        QTest::newRow("a pass mark above the questions")
            << stages({u"a [b]"_s}, 2) << u"Punkte zum Weiterkommen in Teil A"_s;
        QTest::newRow("a stage E") << QJsonObject {{u"teile"_s,
            QJsonObject {
                {u"E"_s, QJsonObject {{u"fragen"_s, QJsonArray {u"a"_s}}, {u"punkteZumWeiterkommen"_s, 1}}}}}}
                                   << u"einen Teil „E“ gibt es nicht"_s;
        QTest::newRow("no stage") << QJsonObject {{u"teile"_s, QJsonObject {}}} << u"keinen Teil"_s;
    }

    void aRecordWithAnInvalidSetIsRefused()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, reason);
        QVERIFY(RunJson::read(setRecordWith({})).run); // the record as written is read
        const RunJson::Read read = RunJson::read(setRecordWith(change));
        QVERIFY(!read.run);
        QVERIFY2(read.failure.contains(reason), qPrintable(read.failure));
    }

    // Every activity of a set's run is named under the set's id, the set's
    // question texts go with its questions, and the statements still pass
    // the validator.
    void aSetsStatementsCarryItsIdInTheirActivities()
    {
        QTemporaryDir folder;
        const PlayedExercise set = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        Session session;
        {
            RunKeeper results({.folder = folder.path()}, session);
            session.play(set);
            session.begin();
            for (Stage stage : {Stage::A, Stage::C}) {
                session.Score = 0;
                for (int question = 1; question <= set.rules.of(stage).questions; ++question) {
                    session.recordAnswer(stage, question, u"richtig"_s, true);
                    ++session.Score;
                }
                session.ElapsedSeconds += 60;
                QVERIFY(session.judgePass(stage));
            }
            session.nameTyped(u"Anna"_s);
            session.end();
            results.finish(std::chrono::seconds(10));
        }
        QCOMPARE(recordIn(folder.path(), session.id).value_or(RunRecord {}).exercise.id, set.id);

        const QString setIri = Statements::ProgramIri + u"/uebung/"_s + set.id;
        const ReadBack back = readBack(folder.path());
        QCOMPARE(back.statements.size(), 3 + 2 + 1);
        for (const QJsonValue statement : back.statements) {
            const QString object = statement[u"object"_s][u"id"_s].toString();
            QVERIFY2(object.startsWith(setIri), qPrintable(object));
            if (statementVerb(statement) == u"completed"_s) {
                QCOMPARE(object, setIri);
                QCOMPARE(
                    statement[u"object"_s][u"definition"_s][u"name"_s][u"de-DE"_s].toString(), set.title);
                QCOMPARE(
                    statement[u"result"_s][u"extensions"_s][Statements::ProgramIri + u"/sekunden-pro-frage"_s]
                        .toInt(),
                    120 / 5);
                continue;
            }
            const QJsonValue activities = statement[u"context"_s][u"contextActivities"_s];
            QCOMPARE(activities[u"grouping"_s][0][u"id"_s].toString(), setIri);
            const QString stage = activities[u"parent"_s][0][u"id"_s].toString();
            QVERIFY2(stage == setIri + u"/teil-a"_s || stage == setIri + u"/teil-c"_s, qPrintable(stage));
            QVERIFY(object.startsWith(stage + u"/frage-"_s));
        }
        QCOMPARE(back.statements[1][u"object"_s][u"definition"_s][u"description"_s][u"de-DE"_s].toString(),
            u"Die [Theorie] hält."_s);
        QCOMPARE(
            validatorVerdict(QDir(folder.path()).filePath(RunFiles::statementsName(session.id))), QString());
    }

    // Two sets whose tables would share a name on a file system that
    // ignores case (Windows, a share) or once their titles are made safe
    // for a file name keep a table each, with every run.
    void setsWhoseTablesReadAlikeKeepATableEach_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("titles in other case") << u"Gross"_s << u"GROSS"_s;
        QTest::newRow("titles alike in a file name") << u"Klasse 5a: Diktat"_s << u"Klasse 5a/ Diktat"_s;
        QTest::newRow("one title") << u"Diktat"_s << u"Diktat"_s;
    }

    void setsWhoseTablesReadAlikeKeepATableEach()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QTemporaryDir klasse;
        // Ids that begin alike, as a record made by hand may give them.
        for (const auto& [title, id] :
            {std::pair(first, u"1234abcd00000001"_s), std::pair(second, u"1234abcd00000002"_s)}) {
            const PlayedExercise set = teachersSet(title, id);
            QVERIFY(keepRecord(klasse.path(), runOf(set, u"Anna"_s)));
            QVERIFY(keepRecord(klasse.path(), runOf(set, u"Ben"_s, {}, 100, true)));
        }
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const ReadBack back = readBack(klasse.path());
        std::set<QString> folded;
        int finished = 0;
        int unfinished = 0;
        for (const auto& [name, rows] : back.tables) {
            QVERIFY2(folded.insert(name.toCaseFolded()).second, qPrintable(name));
            if (name.contains(u"1234abcd"_s)) {
                QCOMPARE(rows.size(), 2);
                ++(name.startsWith(u"ergebnisse-unvollständig "_s) ? unfinished : finished);
            }
        }
        QCOMPARE(finished, 2);
        QCOMPARE(unfinished, 2);
    }

    // The teacher's side over runs of the built-in exercise and of two
    // sets: the built-in table as it always was, a table and its unfinished
    // twin for each set with the set's own columns, a section of the
    // overview for each; a run naming a known set with other questions is
    // skipped with its reason.
    void theTeachersSideKeepsEachSetApart()
    {
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        QVERIFY(dir.mkpath(u"a"_s) && dir.mkpath(u"z"_s));
        for (const QString& name : {u"Anna"_s, u"Ben"_s})
            QCOMPARE(
                runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"a"_s), name}).exitCode, 0);
        const PlayedExercise fremd = teachersSet(u"Fremdwörter, Klasse 6b"_s);
        PlayedExercise ss = teachersSet(u"s, ss oder ß"_s, u"fedcba9876543210"_s);
        ss.rules.stages = {{{0, 0}, {2, 1}, {0, 0}, {0, 0}}};
        ss.rules.gradeDivisor = 2;
        ss.questions = {};
        ss.questions[std::size_t(Stage::B)] = QStringList {u"der [Fluss]"_s, u"die [Straße]"_s};
        // Cem began Stage A again from the title after one wrong answer: his
        // table row is the pass judged, which is his second.
        RunRecord cem = runOf(fremd, u"Cem"_s, {{Stage::A, 2}}, 101);
        for (GivenAnswer& answer : cem.answers)
            answer.pass += answer.stage == Stage::A ? 1 : 0;
        cem.verdicts.front().pass = 2;
        cem.answers.insert(cem.answers.begin(), {Stage::A, 1, 1, u"falsch"_s, false, *cem.begun});
        QVERIFY(keepRecord(dir.filePath(u"a"_s), cem));
        // Dana left during her first answer of Stage C.
        RunRecord dana = runOf(fremd, u"Dana"_s, {}, 100, true);
        dana.answers.push_back({Stage::C, 1, 1, u"richtig"_s, true, *dana.begun});
        QVERIFY(keepRecord(dir.filePath(u"a"_s), dana));
        QVERIFY(keepRecord(dir.filePath(u"a"_s), runOf(ss, u"Emil"_s, {{Stage::B, 1}}, 7)));
        PlayedExercise forged = fremd;
        forged.questions[std::size_t(Stage::A)][0] = u"Der [Rythmus] stimmt."_s;
        const RunRecord other = runOf(forged, u"Fritz"_s);
        QVERIFY(keepRecord(dir.filePath(u"z"_s), other));

        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QCOMPARE(made.exitCode, 1);
        const QString fremdTable = u"ergebnisse Fremdwörter, Klasse 6b 01234567.csv"_s;
        const QString ssTable = u"ergebnisse s, ss oder ß fedcba98.csv"_s;
        for (const QString& said :
            {
                QDir(dir.filePath(u"z"_s)).filePath(RunFiles::recordName(other.id))
                    + u": die Übung „Fremdwörter, Klasse 6b“ (0123456789abcdef) hatte in einem zuvor gelesenen Lauf andere Fragen"_s,
                dir.filePath(u"ergebnisse.csv"_s) + u": 2 Läufe mit Ergebnis, 0 unvollständige; "_s,
                dir.filePath(fremdTable) + u": 1 Lauf mit Ergebnis, 1 unvollständiger; "_s,
                dir.filePath(ssTable)
                    + u": 1 Lauf mit Ergebnis, 0 unvollständige (5 Dateien gelesen, 1 übersprungen)"_s,
            })
            QVERIFY2(made.output.contains(said), qPrintable(said + u" not in: "_s + made.output));

        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 3);
        QCOMPARE(back.table[0].size(), RunColumns);
        QCOMPARE(back.unfinished.size(), 1);
        QStringList tables;
        for (const auto& [name, rows] : back.tables)
            tables << name;
        QCOMPARE(tables,
            (QStringList {u"ergebnisse Fremdwörter, Klasse 6b 01234567.csv"_s,
                u"ergebnisse s, ss oder ß fedcba98.csv"_s,
                u"ergebnisse-unvollständig Fremdwörter, Klasse 6b 01234567.csv"_s,
                u"ergebnisse-unvollständig s, ss oder ß fedcba98.csv"_s, u"ergebnisse-unvollständig.csv"_s,
                u"ergebnisse.csv"_s}));
        const QStringList figures {
            u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Name"_s, u"Sekunden"_s, u"Sekunden pro Frage"_s, u"Note"_s};
        const struct {
            QString table;
            QStringList header;
            QStringList row; // without the run's id and its account
        } expected[] = {
            {fremdTable,
                figures
                    + QStringList {u"A Durchgänge"_s, u"A Punkte"_s, u"C Durchgänge"_s, u"C Punkte"_s,
                        u"A1 Der [Rhythmus] stimmt."_s, u"A2 Die [Theorie] hält."_s, u"A3 =SUMME(A1) [ß]"_s,
                        u"C1 Rhythmus"_s, u"C2 Philosophie"_s, u"Lauf"_s, u"Konto"_s},
                {u"16.12.2026"_s, u"08:00:00"_s, u"08:01:41"_s, u"Cem"_s, u"101"_s, u"20"_s, u"fünf-sechs"_s,
                    u"1"_s, u"2"_s, u"1"_s, u"2"_s, u"1"_s, u"0"_s, u"1"_s, u"1"_s, u"1"_s}},
            // No figures, no grade, and nothing where she never came.
            {u"ergebnisse-unvollständig Fremdwörter, Klasse 6b 01234567.csv"_s, {},
                {u"16.12.2026"_s, u"08:00:00"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"1"_s, u"3"_s, u""_s,
                    u""_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u""_s}},
            {ssTable,
                figures
                    + QStringList {u"B Durchgänge"_s, u"B Punkte"_s, u"B1 der [Fluss]"_s,
                        u"B2 die [Straße]"_s, u"Lauf"_s, u"Konto"_s},
                {u"16.12.2026"_s, u"08:00:00"_s, u"08:00:07"_s, u"Emil"_s, u"7"_s, u"3"_s, u"eins"_s, u"1"_s,
                    u"1"_s, u"0"_s, u"1"_s}},
        };
        for (const auto& [table, header, row] : expected) {
            const QList<QStringList>& read = back.tableNamed(table);
            QCOMPARE(read.size(), 2);
            if (!header.isEmpty())
                QCOMPARE(read[0], header);
            QCOMPARE(read[1].size(), read[0].size());
            QCOMPARE(read[1].mid(0, read[1].size() - 2), row);
        }
        const QStringList cemsRow = back.tableNamed(fremdTable)[1];
        QCOMPARE(cemsRow.mid(cemsRow.size() - 2),
            (QStringList {cem.id.toString(QUuid::WithoutBraces), QString()}));

        const QString overview = pdfText(dir.filePath(u"Klassenübersicht.pdf"_s));
        const qsizetype builtIn = overview.indexOf(u"Klassenübersicht: Melvaro 2 intensiv"_s);
        const qsizetype first = overview.indexOf(u"Klassenübersicht: Fremdwörter, Klasse 6b"_s);
        const qsizetype second = overview.indexOf(u"Klassenübersicht: s, ss oder ß"_s);
        QVERIFY2(builtIn >= 0 && builtIn < first && first < second, qPrintable(overview));
        // The set's section names its own questions and who played it.
        const QString fremdSection = overview.mid(first, second - first);
        for (const QString& text :
            {u"A2"_s, u"Die [Theorie] hält."_s, u"Cem"_s, u"ohne Namen"_s, u"2 Läufe (1 beendet), 1 Name"_s,
                u"50 % (1 von 2)"_s, u"100 % (2 von 2)"_s, u"100 % (1 von 1)"_s})
            QVERIFY2(fremdSection.contains(text), qPrintable(text + u" not in: "_s + fremdSection));
        QVERIFY(!fremdSection.contains(u"Anna"_s));
    }

    // An earlier version wrote a set's question texts with a space before
    // a comma ("[Wolken] , bald"): its runs and today's are one set's.
    void aSetsRunsSpacedOtherwiseAreOneSet()
    {
        QTemporaryDir klasse;
        PlayedExercise set = teachersSet(u"Wetter"_s);
        set.questions[std::size_t(Stage::A)][0] = u"Am Himmel ziehen [Wolken], bald regnet es."_s;
        PlayedExercise earlier = set;
        earlier.questions[std::size_t(Stage::A)][0] = u"Am Himmel ziehen [Wolken] , bald regnet es."_s;
        QVERIFY(keepRecord(klasse.path(), runOf(earlier, u"Anna"_s)));
        QVERIFY(keepRecord(klasse.path(), runOf(set, u"Ben"_s)));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        QCOMPARE(readBack(klasse.path(), false).tableNamed(u"ergebnisse Wetter 01234567.csv"_s).size(), 3);
    }

    // A set's title is outside input: its tables stay in the folder, under
    // a name that is no path, not hidden and free of controls, however the
    // title reads; the summary names them as they are.
    void aHostileSetTitleNamesNoPathOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("inName");
        QTest::newRow("parent folders") << u"../../x"_s << u"_.._x"_s;
        QTest::newRow("absolute path") << u"/etc/passwd"_s << u"_etc_passwd"_s;
        QTest::newRow("windows path") << u"C:\\Windows\\win.ini"_s << u"C__Windows_win.ini"_s;
        QTest::newRow("hidden") << u".versteckt"_s << u"versteckt"_s;
        QTest::newRow("dots and blanks only") << u". . ."_s << QString();
        QTest::newRow("formula") << u"=HYPERLINK(\"http://x\")"_s << u"=HYPERLINK(_http___x_)"_s;
        QTest::newRow("controls and a turned direction")
            << u"Klasse\u00016b\u202Egpj.exe"_s << u"Klasse_6b_gpj.exe"_s;
        QTest::newRow("placeholders") << u"100%2 %1"_s << u"100%2 %1"_s;
        QTest::newRow("80 characters") << QString(80, u'ä') << QString(60, u'ä');
    }

    void aHostileSetTitleNamesNoPathOutsideTheFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, inName);
        QTemporaryDir parent;
        QVERIFY(QDir(parent.path()).mkdir(u"klasse"_s));
        const QDir klasse(parent.filePath(u"klasse"_s));
        const RunRecord run = runOf(teachersSet(title), u"Anna"_s);
        QVERIFY(keepRecord(klasse.path(), run));
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()});
        QVERIFY2(made.exitCode == 0, qPrintable(made.output));
        const QString stem = inName.isEmpty() ? QString() : inName + u' ';
        const QString table = u"ergebnisse "_s + stem + u"01234567.csv"_s;
        QCOMPARE(QDir(parent.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
            QStringList {u"klasse"_s});
        // Only the set was played: no table of the built-in exercise.
        QStringList expected {RunFiles::recordName(run.id), u"Klassenübersicht.pdf"_s, table,
            u"ergebnisse-unvollständig "_s + stem + u"01234567.csv"_s};
        expected.sort();
        QStringList files = klasse.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
        files.sort();
        QCOMPARE(files, expected);
        QVERIFY2(made.output.contains(
                     klasse.filePath(table) + u": 1 Lauf mit Ergebnis, 0 unvollständige (1 Datei gelesen"_s),
            qPrintable(made.output));
        // ... and no page of it.
        const QString overview = pdfText(klasse.filePath(u"Klassenübersicht.pdf"_s));
        QVERIFY2(overview.contains(u"1 Lauf (1 beendet), 1 Name"_s), qPrintable(overview));
        QVERIFY2(!overview.contains(BuiltInExerciseName), qPrintable(overview));
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.tableNamed(table).size(), 2);
        QCOMPARE(back.tableNamed(table)[1][3], u"Anna"_s);
    }

    // The teacher's side over a class's folder as collecting leaves it:
    // runs in sub-folders, copies of a run (the latest copy wins), and files
    // it cannot use, each named with its reason and skipped.
    void theTeachersSideReadsNestedCopiesAndSkipsWhatItCannotUse_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("nothing wrong") << QString() << QByteArray() << QString();
        QTest::newRow("cut short") << u"lauf-kurz.json"_s << QByteArray("{\"programm\": \"Melv")
                                   << u"kein JSON"_s;
        QTest::newRow("not a run") << u"lauf-fremd.json"_s << QByteArray("{\"name\": \"Anna\"}")
                                   << u"kein Lauf dieses Programms"_s;
        QTest::newRow("a run of another exercise")
            << u"lauf-andere.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Groß und klein\"}")
            << u"einer anderen Übung"_s;
        QTest::newRow("an answer without its stage")
            << u"lauf-halb.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Melvaro 2 intensiv\", \"antworten\": [{\"frage\": 1}]}")
            << u"eine Antwort ist unvollständig"_s;
        QTest::newRow("a set whose id is a path")
            << u"lauf-satz.json"_s
            << QByteArray("{\"programm\": \"Melvaro2\", \"lauf\": \"6c2b0e6a-0f43-4d39-9a8b-2d1c61f0c1a5\", "
                          "\"übung\": \"Groß und klein\", \"übungskennung\": \"../../ergebnisse\", "
                          "\"notenteiler\": 44, \"teile\": {\"A\": {\"fragen\": [\"a [b]\"], "
                          "\"punkteZumWeiterkommen\": 1}}}")
            << u"die Übung des Laufs ist ungültig: die Kennung ist nicht 16 Hex-Ziffern lang"_s;
        QTest::newRow("50 MB") << u"lauf-riesig.json"_s << QByteArray("50M") << u"zu groß"_s;
        QTest::newRow("a folder it may not read")
            << u"gesperrt/"_s << QByteArray() << u"kann nicht gelesen werden"_s;
    }

    void theTeachersSideReadsNestedCopiesAndSkipsWhatItCannotUse()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir klasse;
        const QDir dir(klasse.path());
        QVERIFY(dir.mkpath(u"anna/Melvaro"_s) && dir.mkpath(u"ben"_s) && dir.mkpath(u"alt/ben"_s));
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"anna/Melvaro"_s), u"Anna"_s})
                    .exitCode
            == 0);
        QVERIFY(runTool(QStringLiteral(MELVARO_RESULTS_WRITER), {dir.filePath(u"ben"_s), u"Ben"_s}).exitCode
            == 0);
        // An earlier copy of Ben's run, from before he typed his name, in a
        // folder read before his own.
        const QString benRecord = QDir(dir.filePath(u"ben"_s)).entryList({u"lauf-*.json"_s}).value(0);
        QFile record(dir.filePath(u"ben/"_s + benRecord));
        QVERIFY(record.open(QIODevice::ReadOnly));
        std::optional<RunRecord> earlier = RunJson::read(record.readAll()).run;
        QVERIFY(earlier);
        earlier->ended = false;
        earlier->name.clear();
        QFile copy(dir.filePath(u"alt/ben/"_s + benRecord));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(RunJson::write(*earlier));
        copy.close();

        QString path = dir.filePath(file);
        const bool asRoot = geteuid() == 0;
        if (file.endsWith(u'/')) {
            QVERIFY(dir.mkpath(file));
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            path.chop(1);
        } else if (content == "50M") {
            QFile big(path);
            QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(50 * 1024 * 1024));
        } else if (!file.isEmpty()) {
            QFile bad(path);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(content);
        }
        // Root reads every folder: the teacher is an account of the machine.
        QStringList asTeacher;
        if (asRoot) {
            const std::optional<Account> teacher = account(u"melvaro-lehrer"_s);
            QVERIFY(teacher);
            runTool(u"chown"_s, {u"-R"_s, u"%1:%2"_s.arg(teacher->uid).arg(teacher->gid), klasse.path()});
            if (file.endsWith(u'/'))
                runTool(u"chown"_s, {u"root:root"_s, path});
            QVERIFY(QFile::setPermissions(klasse.path(),
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            asTeacher = teacher->runAs() + QStringList {u"env"_s, u"HOME=%1"_s.arg(klasse.path())};
        } else if (file.endsWith(u'/')) {
            QSKIP("a folder its own user may not read is read by no test but root's");
        }
        const ToolOutput made = teachersSide({u"--auswertung"_s, klasse.path()}, asTeacher);
        QCOMPARE(made.exitCode, reason.isEmpty() ? 0 : 1);
        if (!reason.isEmpty()) {
            QVERIFY2(made.output.contains(QDir::toNativeSeparators(path) + u": "_s), qPrintable(made.output));
            QVERIFY2(made.output.contains(reason), qPrintable(made.output));
        }
        QVERIFY(QFile::exists(dir.filePath(u"Klassenübersicht.pdf"_s)));
        const ReadBack back = readBack(klasse.path());
        QCOMPARE(back.table.size(), 3); // Anna and Ben once each
        QStringList names {back.cell(1, u"Name"_s), back.cell(2, u"Name"_s)};
        names.sort();
        QCOMPARE(names, (QStringList {u"Anna"_s, u"Ben"_s}));
        QCOMPARE(back.unfinished.size(), 1);
    }
};

MELVARO_TEST_MAIN(ResultsTest)
#include "tst_results.moc"
