// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statements.h"

#include "session/Session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

namespace Statements {

namespace {

const QString Language = u"de-DE"_s;

struct StageActivity {
    QString name;
    QString interactionType;
};

// What the pupil does in each stage: choose an option, drop a tile, choose
// a spelling, type a word.
const std::array<StageActivity, 4> StageActivities {{
    {u"das, dass oder daß"_s, u"choice"_s},
    {u"Wörter in die Lücken"_s, u"choice"_s},
    {u"Fremdwörter"_s, u"choice"_s},
    {u"Wörter verbessern"_s, u"fill-in"_s},
}};

QJsonObject languageMap(const QString& text)
{
    return {{Language, text}};
}

// Local time with its offset from UTC, as xAPI wants a timestamp.
QString timestamp(const QDateTime& at)
{
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

// One learner for the whole run: the account is the run's, and the name
// typed for the certificate is the actor's name once there is one.
QJsonObject actor(const Session& session)
{
    QJsonObject agent {{u"objectType"_s, u"Agent"_s},
        {u"account"_s,
            QJsonObject {
                {u"homePage"_s, ProgramIri}, {u"name"_s, session.id.toString(QUuid::WithoutBraces)}}}};
    if (!session.name().isEmpty())
        agent[u"name"_s] = session.name();
    return agent;
}

QJsonObject verb(const QString& id, const QString& display)
{
    return {{u"id"_s, u"http://adlnet.gov/expapi/verbs/"_s + id},
        {u"display"_s, QJsonObject {{u"en-US"_s, id}, {Language, display}}}};
}

QJsonObject programActivity()
{
    return {{u"objectType"_s, u"Activity"_s}, {u"id"_s, ProgramIri},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/assessment"_s},
                {u"name"_s, languageMap(u"Melvaro 2 intensiv"_s)}}}};
}

QJsonObject stageActivity(Stage stage)
{
    return {{u"objectType"_s, u"Activity"_s},
        {u"id"_s, ProgramIri + u"/teil-"_s + stageLetter(stage).toLower()},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/module"_s},
                {u"name"_s, languageMap(StageActivities[std::size_t(stage)].name)}}}};
}

QJsonObject statement(const Session& session, const QDateTime& at, const QJsonObject& verb,
    const QJsonObject& object, const QJsonObject& result, const QJsonObject& context)
{
    QJsonObject withRun = context;
    withRun[u"registration"_s] = session.id.toString(QUuid::WithoutBraces);
    withRun[u"platform"_s] = u"Melvaro 2"_s;
    withRun[u"language"_s] = Language;
    return {{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)}, {u"actor"_s, actor(session)},
        {u"verb"_s, verb}, {u"object"_s, object}, {u"result"_s, result}, {u"context"_s, withRun},
        {u"timestamp"_s, timestamp(at)}};
}

}

QJsonObject answered(const Session& session, const GivenAnswer& answer)
{
    const StageActivity& stage = StageActivities[std::size_t(answer.stage)];
    const QJsonObject question {{u"objectType"_s, u"Activity"_s},
        {u"id"_s,
            ProgramIri + u"/teil-"_s + stageLetter(answer.stage).toLower() + u"/frage-"_s
                + QString::number(answer.question)},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/cmi.interaction"_s},
                {u"name"_s,
                    languageMap(u"Teil %1, Frage %2"_s.arg(stageLetter(answer.stage)).arg(answer.question))},
                {u"interactionType"_s, stage.interactionType}}}};
    const QJsonObject result {{u"success"_s, answer.right}, {u"response"_s, answer.response}};
    const QJsonObject context {{u"contextActivities"_s,
                                   QJsonObject {{u"parent"_s, QJsonArray {stageActivity(answer.stage)}},
                                       {u"grouping"_s, QJsonArray {programActivity()}}}},
        {u"extensions"_s, QJsonObject {{ProgramIri + u"/durchgang"_s, answer.pass}}}};
    return statement(session, answer.at, verb(u"answered"_s, u"beantwortete"_s), question, result, context);
}

QJsonObject completed(const Session& session)
{
    const RunFigures figures = session.figures().value_or(RunFigures {});
    QJsonObject extensions {{ProgramIri + u"/sekunden-pro-frage"_s, figures.secondsPerQuestion()}};
    if (const Grade* grade = gradeFor(figures.secondsPerQuestion()))
        extensions[ProgramIri + u"/note"_s] = grade->name.toString();
    const QJsonObject result {{u"completion"_s, true}, {u"duration"_s, u"PT%1S"_s.arg(figures.seconds)},
        {u"extensions"_s, extensions}};
    return statement(
        session, session.now(), verb(u"completed"_s, u"schloss ab"_s), programActivity(), result, {});
}

QByteArray line(const QJsonObject& statement)
{
    return QJsonDocument(statement).toJson(QJsonDocument::Compact) + '\n';
}

}
