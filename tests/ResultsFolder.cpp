// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsFolder.h"

#include "Reference.h"
#include "results/RunFiles.h"
#include "results/RunJson.h"
#include "screens/Result.h"
#include "screens/StageA.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimeZone>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Makes, changes and reads back a folder of run results, much of it through other processes, so
// that a suite sees what really lies on disk. runOf builds a record from a set such as teachersSet
// gives, keepRecord writes it under the name RunFiles derives from its id, and recordIn finds it
// again by that same name. readBack lets the program make its table first, then takes the whole
// folder as one JSON object from a Python script, whose rows become lists of strings here; a cell
// that is no JSON string comes out empty.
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

}

ToolOutput teachersSide(const QStringList& arguments, const QStringList& asUser)
{
    return runWithoutDisplay(QStringLiteral(MELVARO_PROGRAM), arguments, asUser);
}

ReadBack readBack(const QString& folder, bool makeFirst)
{
    if (makeFirst) {
        const ToolOutput made = teachersSide({u"--auswertung"_s, folder});
        // A failed table run is only warned about: the reading goes on, and the suite judges what
        // the folder holds.
        if (made.exitCode != 0)
            qWarning().noquote() << "--auswertung:" << made.exitCode << made.output;
    }
    // Python's errors go straight to the test's own error output, so a traceback stays visible and
    // does not mix with the JSON parsed below.
    const ToolOutput read = runTool(u"python3"_s,
        {QStringLiteral(MELVARO_TESTS_DIR "/read_results.py"), folder}, QProcess::ForwardedErrorChannel);
    // Output that is no JSON object gives an empty one, and so empty lists and 0 runs.
    // ReadBack::cell takes the table's front row, so check that the table has rows before asking
    // it for a cell.
    const QJsonObject all = QJsonDocument::fromJson(read.output.toUtf8()).object();
    std::map<QString, QList<QStringList>> tables;
    for (const QString& name : all[u"tables"_s].toObject().keys())
        tables[name] = rowsOf(all[u"tables"_s][name]);
    return {all[u"bom"_s].toBool(), rowsOf(all[u"table"_s]), rowsOf(all[u"unfinished"_s]), tables,
        all[u"statements"_s].toArray(), all[u"broken"_s].toArray(), all[u"runs"_s].toInt()};
}

std::optional<RunRecord> recordIn(const QString& folder, const QUuid& run)
{
    QFile file(QDir(folder).filePath(RunFiles::recordName(run)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RunJson::read(file.readAll()).run;
}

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
    // An empty text stands for exit code 0; otherwise the caller gets what node printed on both
    // channels, ready to show as the failure message.
    return node.exitCode() == 0 ? QString() : said;
}

QString pdfText(const QString& pdf)
{
    return runTool(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s}).output;
}

QString statementVerb(const QJsonValue& statement)
{
    // The part after the last slash: an id ending in "/verbs/passed" gives "passed".
    return statement[u"verb"_s][u"id"_s].toString().section(u'/', -1);
}

QString fileDate()
{
    return DateToStr(QDate::currentDate()).replace(u'/', u'_');
}

QString login()
{
    return runTool(u"id"_s, {u"-un"_s}).output.trimmed();
}

QString gradeName(int seconds)
{
    return QString::fromUtf16(reference::gradeSentence(seconds)).section(u' ', -1);
}

int modeOf(const QString& path)
{
    struct stat status { };
    // lstat looks at a symbolic link itself, not at its target. The mask drops the file type but
    // keeps the setuid, setgid and sticky bits, so a shared folder can read 02770; -1 can be no
    // file's mode.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

bool toTheResult(Road& s)
{
    // Stage A is shown directly, past the title, instructions and practice. The chain below stops
    // at the first stage that fails.
    s.program.desk.ShowScreen(*findScreen<StageA>(s.program));
    return s.stageA(0) && s.stageB(0) && s.stageC(0) && s.stageD(0)
        && s.expectOnTop(findScreen<Result>(s.program));
}

PlayedExercise teachersSet(const QString& title, const QString& id)
{
    PlayedExercise set {.title = title, .id = id, .rules = {}, .questions = {}};
    // Stage A has 3 questions and a pass mark of 2, Stage C 2 and 2; the counts must match the
    // lists below. A count of 0 makes runOf skip the stage.
    set.rules.stages = {{{3, 2}, {0, 0}, {2, 2}, {0, 0}}};
    set.rules.gradeDivisor = 5;
    set.questions[std::size_t(Stage::A)]
        = QStringList {u"Der [Rhythmus] stimmt."_s, u"Die [Theorie] hält."_s, u"=SUMME(A1) [ß]"_s};
    set.questions[std::size_t(Stage::C)] = QStringList {u"Rhythmus"_s, u"Philosophie"_s};
    return set;
}

QStringList kindColumns()
{
    QStringList names;
    for (const KindRow& row : KindTable)
        names << row.name.toString();
    return names;
}

RunRecord runOf(const PlayedExercise& exercise, const QString& name,
    const std::set<std::pair<Stage, int>>& wrong, int seconds, bool unfinished)
{
    RunRecord run {.id = QUuid::createUuid(), .exercise = exercise};
    // A fixed offset of one hour from UTC keeps the record's times the same whatever zone the
    // machine is set to.
    const QDateTime at(QDate(2026, 12, 16), QTime(8, 0), QTimeZone(3600));
    run.begun = at;
    for (Stage stage : AllStages) {
        const StageRule& rule = exercise.rules.of(stage);
        if (rule.questions == 0)
            continue;
        int points = 0;
        for (int question = 1; question <= rule.questions; ++question) {
            // Questions count from 1, as the pairs in `wrong` must. With teachersSet and Stage A's
            // question 2 wrong, A gets 2 points and passes; with two wrong it gets 1 and a failed
            // verdict, yet the run still goes on to Stage C.
            const bool right = !wrong.contains({stage, question});
            run.answers.push_back({stage, 1, question, right ? u"richtig"_s : u"falsch"_s, right, at});
            points += right ? 1 : 0;
        }
        run.verdicts.push_back({stage, 1, points, points >= rule.passMark});
        // An unfinished run stops after the first stage that has questions, with its verdict but
        // without figures, name or end.
        if (unfinished)
            return run;
    }
    // The end is counted from the beginning: 100 seconds after 8:00:00 is 8:01:40.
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

QByteArray setRecordWith(const QJsonObject& change)
{
    QJsonObject record
        = QJsonDocument::fromJson(RunJson::write(runOf(teachersSet(u"Fremdwörter"_s), u"Anna"_s))).object();
    // Whole top-level values are replaced, not merged: a nested object in `change` must be
    // complete. A key the record lacks is added.
    for (auto part = change.begin(); part != change.end(); ++part)
        record[part.key()] = part.value();
    return QJsonDocument(record).toJson();
}

std::optional<Account> account(const QString& name)
{
    if (runTool(u"id"_s, {u"-u"_s, name}).exitCode != 0)
        runTool(u"useradd"_s, {u"-M"_s, u"-s"_s, u"/usr/sbin/nologin"_s, name});
    // Asked again after useradd, so an account that could not be made ends as nullopt instead of
    // with a wrong id.
    const ToolOutput uid = runTool(u"id"_s, {u"-u"_s, name});
    const ToolOutput gid = runTool(u"id"_s, {u"-g"_s, name});
    if (uid.exitCode != 0 || gid.exitCode != 0)
        return std::nullopt;
    return Account {name, uid.output.trimmed().toUInt(), gid.output.trimmed().toUInt()};
}

std::optional<uint> group(const QString& name)
{
    if (runTool(u"getent"_s, {u"group"_s, name}).exitCode != 0)
        runTool(u"groupadd"_s, {name});
    const ToolOutput entry = runTool(u"getent"_s, {u"group"_s, name});
    bool number = false;
    // getent answers "name:x:1005:members", so the field at index 2 is the group's number; an
    // empty answer leaves `number` false.
    const uint gid = entry.output.section(u':', 2, 2).toUInt(&number);
    return entry.exitCode == 0 && number ? std::optional(gid) : std::nullopt;
}

std::pair<uint, uint> ownersOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {uint(-1), uint(-1)};
    return {status.st_uid, status.st_gid};
}
