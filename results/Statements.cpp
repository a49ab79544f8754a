// SPDX-License-Identifier: GPL-3.0-or-later
#include "Statements.h"

#include "session/Session.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QUuid>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Statements {

namespace {

const QString Language = u"de-DE"_s;

struct StageActivity {
    QString name;
    QString interactionType;
};

// What the pupil does in each stage: choose an option, drop a tile, choose
// a spelling, type a word, write a dictated sentence.
const std::array<StageActivity, AllStages.size()> StageActivities {{
    {u"das, dass oder daß"_s, u"choice"_s},
    {u"Wörter in die Lücken"_s, u"choice"_s},
    {u"Fremdwörter"_s, u"choice"_s},
    {u"Wörter verbessern"_s, u"fill-in"_s},
    {u"Diktat"_s, u"fill-in"_s},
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
QJsonObject actor(const Session& session, const QString& pseudonym)
{
    QJsonObject agent {{u"objectType"_s, u"Agent"_s},
        {u"account"_s,
            QJsonObject {{u"homePage"_s, ProgramIri},
                {u"name"_s, pseudonym.isEmpty() ? runIdText(session.id) : pseudonym}}}};
    if (!session.name().isEmpty() && pseudonym.isEmpty())
        agent[u"name"_s] = session.name();
    return agent;
}

QJsonObject verb(const QString& id, const QString& display)
{
    return {{u"id"_s, u"http://adlnet.gov/expapi/verbs/"_s + id},
        {u"display"_s, QJsonObject {{u"en-US"_s, id}, {Language, display}}}};
}

// The exercise's activity, under which its stages and questions are named:
// the program's own for the built-in exercise, one per set otherwise, so
// that a record store keeps the runs of different sets apart.
QString exerciseIri(const PlayedExercise& exercise)
{
    return exercise.builtIn() ? ProgramIri : ProgramIri + u"/uebung/"_s + exercise.id;
}

QString stageIri(const PlayedExercise& exercise, Stage stage)
{
    return exerciseIri(exercise) + u"/teil-"_s + stageLetter(stage).toLower();
}

QJsonObject exerciseActivity(const PlayedExercise& exercise)
{
    return {{u"objectType"_s, u"Activity"_s}, {u"id"_s, exerciseIri(exercise)},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/assessment"_s},
                {u"name"_s, languageMap(exercise.name())}}}};
}

QJsonObject stageActivity(const PlayedExercise& exercise, Stage stage)
{
    // A set's stage asks what its teacher chose: only the built-in one's
    // content has a name of its own.
    const QString name = exercise.builtIn() ? StageActivities[std::size_t(stage)].name
                                            : u"%1, Teil %2"_s.arg(exercise.title, stageLetter(stage));
    return {{u"objectType"_s, u"Activity"_s}, {u"id"_s, stageIri(exercise, stage)},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/module"_s},
                {u"name"_s, languageMap(name)}}}};
}

QJsonObject statement(const Session& session, const QString& pseudonym, const QDateTime& at,
    const QJsonObject& verb, const QJsonObject& object, const QJsonObject& result, const QJsonObject& context)
{
    QJsonObject withRun = context;
    withRun[u"registration"_s] = runIdText(session.id);
    withRun[u"platform"_s] = u"Melvaro 2"_s;
    withRun[u"language"_s] = Language;
    QJsonObject made {{u"id"_s, QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {u"actor"_s, actor(session, pseudonym)}, {u"verb"_s, verb}, {u"object"_s, object},
        {u"result"_s, result}, {u"context"_s, withRun}};
    // An answer kept without its time: the store stamps when it got it.
    if (at.isValid())
        made[u"timestamp"_s] = timestamp(at);
    return made;
}

const QString PracticeIri = ProgramIri + u"/meine-woerter"_s;

// The practice of the pupil's words: neither graded nor an assessment.
QJsonObject practiceActivity()
{
    return {{u"objectType"_s, u"Activity"_s}, {u"id"_s, PracticeIri},
        {u"definition"_s,
            QJsonObject {{u"type"_s, u"http://adlnet.gov/expapi/activities/lesson"_s},
                {u"name"_s, languageMap(u"meine Wörter üben"_s)}}}};
}

}

QJsonObject practised(const Session& session, const PractisedWord& word, const QString& pseudonym)
{
    // A word's activity is the same in every practice of every pupil, so a
    // store gathers a word's answers: named by a digest of the word and its
    // sentence, which an IRI holds whatever letters they have.
    const QByteArray named = (word.right + u'\t' + word.before + u'\t' + word.after).toUtf8();
    const QString id = PracticeIri + u"/wort-"_s
        + QString::fromLatin1(QCryptographicHash::hash(named, QCryptographicHash::Sha256).toHex().left(16));
    const bool sentence = !word.before.isEmpty() || !word.after.isEmpty();
    const QString shown
        = sentence ? (word.before.trimmed() + u" … "_s + word.after.trimmed()).trimmed() : word.right;
    const QJsonObject definition {{u"type"_s, u"http://adlnet.gov/expapi/activities/cmi.interaction"_s},
        {u"name"_s, languageMap(shown)}, {u"interactionType"_s, u"fill-in"_s},
        {u"correctResponsesPattern"_s, QJsonArray {word.right}}};
    const QJsonObject object {{u"objectType"_s, u"Activity"_s}, {u"id"_s, id}, {u"definition"_s, definition}};
    const QJsonObject result {{u"success"_s, word.correct}, {u"response"_s, word.typed}};
    const QJsonObject context {
        {u"contextActivities"_s, QJsonObject {{u"parent"_s, QJsonArray {practiceActivity()}}}},
        {u"extensions"_s, QJsonObject {{ProgramIri + u"/vorgelesen"_s, word.dictated}}}};
    return statement(
        session, pseudonym, word.at, verb(u"answered"_s, u"beantwortete"_s), object, result, context);
}

QJsonObject answered(const Session& session, const GivenAnswer& answer, const QString& pseudonym)
{
    const StageActivity& stage = StageActivities[std::size_t(answer.stage)];
    const PlayedExercise& exercise = session.exercise();
    QJsonObject definition {{u"type"_s, u"http://adlnet.gov/expapi/activities/cmi.interaction"_s},
        {u"name"_s, languageMap(u"Teil %1, Frage %2"_s.arg(stageLetter(answer.stage)).arg(answer.question))},
        {u"interactionType"_s, stage.interactionType}};
    // A set's question, as its teacher wrote it, with the right answer.
    const QString text = exercise.questions[std::size_t(answer.stage)].value(answer.question - 1);
    if (!text.isEmpty())
        definition[u"description"_s] = languageMap(text);
    // A dictated sentence is its one right response.
    if (answer.stage == Stage::Dictation && !text.isEmpty())
        definition[u"correctResponsesPattern"_s] = QJsonArray {text};
    const QJsonObject question {{u"objectType"_s, u"Activity"_s},
        {u"id"_s, stageIri(exercise, answer.stage) + u"/frage-"_s + QString::number(answer.question)},
        {u"definition"_s, definition}};
    QJsonObject result {{u"success"_s, answer.right}, {u"response"_s, answer.response}};
    QJsonObject extensions {{ProgramIri + u"/durchgang"_s, answer.pass}};
    QJsonObject resultExtensions;
    // What kinds of mistake a wrong answer is (a dictated sentence: its
    // wrong words), by the names of the program's table.
    MistakeKinds kinds;
    for (const Mistake& mistake : mistakesOf(answer)) {
        for (const KindRow& row : KindTable) {
            if (mistake.kinds.has(row.kind))
                kinds.add(row.kind);
        }
    }
    if (!answer.right && !kinds.empty())
        resultExtensions[ProgramIri + u"/fehlerarten"_s] = QJsonArray::fromStringList(kinds.names());
    // A dictated sentence: how often it was played, and its words not
    // written as it has them.
    if (answer.stage == Stage::Dictation) {
        extensions[ProgramIri + u"/abgespielt"_s] = answer.plays;
        resultExtensions[ProgramIri + u"/falsche-woerter"_s] = qint64(std::ranges::count_if(
            answer.words, [](const JudgedWord& word) { return word.verdict != WordVerdict::Right; }));
    }
    if (!resultExtensions.isEmpty())
        result[u"extensions"_s] = resultExtensions;
    const QJsonObject context {
        {u"contextActivities"_s,
            QJsonObject {{u"parent"_s, QJsonArray {stageActivity(exercise, answer.stage)}},
                {u"grouping"_s, QJsonArray {exerciseActivity(exercise)}}}},
        {u"extensions"_s, extensions}};
    return statement(
        session, pseudonym, answer.at, verb(u"answered"_s, u"beantwortete"_s), question, result, context);
}

QJsonObject completed(const Session& session, const QString& pseudonym)
{
    const RunRecord& run = session.record();
    if (run.kind == RunKind::WordPractice) {
        const qint64 sat = std::ranges::count(run.practised, true, &PractisedWord::correct);
        const qint64 seconds = run.begun ? std::max<qint64>(0, run.begun->secsTo(session.now())) : 0;
        const QJsonObject result {{u"completion"_s, true}, {u"duration"_s, u"PT%1S"_s.arg(seconds)},
            {u"extensions"_s,
                QJsonObject {{ProgramIri + u"/woerter"_s, qint64(run.practised.size())},
                    {ProgramIri + u"/richtig"_s, sat}}}};
        return statement(session, pseudonym, session.now(), verb(u"completed"_s, u"schloss ab"_s),
            practiceActivity(), result, {});
    }
    const RunFigures figures = session.figures().value_or(RunFigures {});
    QJsonObject extensions {{ProgramIri + u"/sekunden-pro-frage"_s, figures.secondsPerQuestion()}};
    if (const Grade* grade = figures.grade())
        extensions[ProgramIri + u"/note"_s] = grade->name.toString();
    const QJsonObject result {{u"completion"_s, true}, {u"duration"_s, u"PT%1S"_s.arg(figures.seconds)},
        {u"extensions"_s, extensions}};
    return statement(session, pseudonym, session.now(), verb(u"completed"_s, u"schloss ab"_s),
        exerciseActivity(session.exercise()), result, {});
}

QString pseudonym(const QString& login, const QString& secret)
{
    return QString::fromLatin1(
        QMessageAuthenticationCode::hash(login.toUtf8(), secret.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

QByteArray line(const QJsonObject& statement)
{
    return QJsonDocument(statement).toJson(QJsonDocument::Compact) + '\n';
}

}
