// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace RunJson {

namespace {

const QString Program = u"Melvaro2"_s;

std::optional<Stage> stageNamed(const QString& name)
{
    for (Stage stage : AllStages) {
        if (name == stageLetter(stage))
            return stage;
    }
    return std::nullopt;
}

QString timeText(const QDateTime& at)
{
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QDateTime timeOf(const QJsonValue& value)
{
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
}

// A whole number that an int32 holds, or nothing.
std::optional<std::int32_t> count(const QJsonValue& value)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > 1e9 || number != std::int32_t(number))
        return std::nullopt;
    return std::int32_t(number);
}

}

QByteArray write(const RunRecord& run)
{
    QJsonArray answers;
    for (const GivenAnswer& answer : run.answers)
        answers.append(QJsonObject {{u"teil"_s, stageLetter(answer.stage)}, {u"durchgang"_s, answer.pass},
            {u"frage"_s, answer.question}, {u"antwort"_s, answer.response}, {u"richtig"_s, answer.right},
            {u"zeit"_s, timeText(answer.at)}});
    QJsonArray verdicts;
    for (const PassVerdict& verdict : run.verdicts)
        verdicts.append(QJsonObject {{u"teil"_s, stageLetter(verdict.stage)}, {u"durchgang"_s, verdict.pass},
            {u"punkte"_s, verdict.points}, {u"bestanden"_s, verdict.passed}});
    QJsonObject record {{u"programm"_s, Program}, {u"lauf"_s, run.id.toString(QUuid::WithoutBraces)},
        {u"übung"_s, BuiltInExercise}, {u"name"_s, run.name}, {u"beendet"_s, run.ended},
        {u"antworten"_s, answers}, {u"urteile"_s, verdicts}};
    if (run.begun)
        record[u"begonnen"_s] = timeText(*run.begun);
    if (run.figures)
        record[u"ergebnis"_s]
            = QJsonObject {{u"sekunden"_s, run.figures->seconds}, {u"zeit"_s, timeText(run.figures->at)}};
    return QJsonDocument(record).toJson(QJsonDocument::Indented);
}

Read read(const QByteArray& bytes)
{
    const auto refused = [](const QString& why) { return Read {std::nullopt, {}, why}; };
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (document.isNull())
        return refused(u"kein JSON (%1)"_s.arg(error.errorString()));
    const QJsonObject record = document.object();
    if (record[u"programm"_s].toString() != Program)
        return refused(u"kein Lauf dieses Programms"_s);
    RunRecord run;
    run.id = QUuid::fromString(record[u"lauf"_s].toString());
    if (run.id.isNull())
        return refused(u"der Lauf hat keine Kennung"_s);
    if (record.contains(u"begonnen"_s)) {
        run.begun = timeOf(record[u"begonnen"_s]);
        if (!run.begun->isValid())
            return refused(u"der Beginn ist keine Zeit"_s);
    }
    run.name = record[u"name"_s].toString();
    run.ended = record[u"beendet"_s].toBool();
    for (const QJsonValue& value : record[u"antworten"_s].toArray()) {
        const std::optional<Stage> stage = stageNamed(value[u"teil"_s].toString());
        const std::optional<std::int32_t> pass = count(value[u"durchgang"_s]);
        const std::optional<std::int32_t> question = count(value[u"frage"_s]);
        if (!stage || !pass || !question || !value[u"richtig"_s].isBool())
            return refused(u"eine Antwort ist unvollständig"_s);
        run.answers.push_back({*stage, *pass, *question, value[u"antwort"_s].toString(),
            value[u"richtig"_s].toBool(), timeOf(value[u"zeit"_s])});
    }
    for (const QJsonValue& value : record[u"urteile"_s].toArray()) {
        const std::optional<Stage> stage = stageNamed(value[u"teil"_s].toString());
        const std::optional<std::int32_t> pass = count(value[u"durchgang"_s]);
        const std::optional<std::int32_t> points = count(value[u"punkte"_s]);
        if (!stage || !pass || !points || !value[u"bestanden"_s].isBool())
            return refused(u"ein Urteil ist unvollständig"_s);
        run.verdicts.push_back({*stage, *pass, *points, value[u"bestanden"_s].toBool()});
    }
    if (record.contains(u"ergebnis"_s)) {
        const QJsonValue figures = record[u"ergebnis"_s];
        const std::optional<std::int32_t> seconds = count(figures[u"sekunden"_s]);
        if (!seconds)
            return refused(u"das Ergebnis ist unvollständig"_s);
        run.figures = RunFigures {*seconds, timeOf(figures[u"zeit"_s])};
    }
    return {run, record[u"übung"_s].toString(), {}};
}

}
