// SPDX-License-Identifier: GPL-3.0-or-later
#include "Table.h"

#include "session/Session.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Table {

namespace {

const QString Separator = u";"_s;
const QByteArray LineBreak = "\r\n";

// The stages the exercise plays: a set may leave some out.
std::vector<Stage> playedStages(const RunRules& rules)
{
    std::vector<Stage> played;
    for (Stage stage : AllStages) {
        if (rules.plays(stage))
            played.push_back(stage);
    }
    return played;
}

QStringList header(const PlayedExercise& exercise)
{
    QStringList names {
        u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Name"_s, u"Sekunden"_s, u"Sekunden pro Frage"_s, u"Note"_s};
    const std::vector<Stage> played = playedStages(exercise.rules);
    for (Stage stage : played)
        names << stageLetter(stage) + u" Durchgänge"_s << stageLetter(stage) + u" Punkte"_s;
    for (Stage stage : played) {
        const QStringList& texts = exercise.questions[std::size_t(stage)];
        for (int question = 1; question <= exercise.rules.of(stage).questions; ++question) {
            const QString text = texts.value(question - 1);
            names << stageLetter(stage) + QString::number(question) + (text.isEmpty() ? text : u' ' + text);
        }
    }
    names << u"Lauf"_s << u"Konto"_s;
    return names;
}

// Whether the question's last answer in the pass was right; a question left
// unanswered counts as wrong.
bool answeredRight(const RunRecord& run, Stage stage, int pass, int question)
{
    const std::vector<GivenAnswer>& answers = run.answers;
    const auto last = std::ranges::find_if(answers.rbegin(), answers.rend(), [&](const GivenAnswer& answer) {
        return answer.stage == stage && answer.pass == pass && answer.question == question;
    });
    return last != answers.rend() && last->right;
}

QStringList fields(const RunRecord& run)
{
    const RunFigures figures = run.figures.value_or(RunFigures {});
    const QDateTime begun = run.begun.value_or(QDateTime());
    const QDate day = begun.isValid() ? begun.date() : figures.at.date();
    const Grade* grade = gradeFor(figures.secondsPerQuestion());
    QStringList cells {day.toString(u"dd.MM.yyyy"_s), begun.time().toString(u"HH:mm:ss"_s),
        figures.at.time().toString(u"HH:mm:ss"_s), run.name, QString::number(figures.seconds),
        QString::number(figures.secondsPerQuestion()), grade ? grade->name.toString() : QString()};
    std::array<PassVerdict, AllStages.size()> last {};
    for (const PassVerdict& verdict : run.verdicts)
        last[std::size_t(verdict.stage)] = verdict;
    const std::vector<Stage> played = playedStages(run.exercise.rules);
    for (Stage stage : played) {
        const PassVerdict& verdict = last[std::size_t(stage)];
        cells << QString::number(verdict.pass) << QString::number(verdict.points);
    }
    for (Stage stage : played) {
        const int pass = last[std::size_t(stage)].pass;
        for (int question = 1; question <= run.exercise.rules.of(stage).questions; ++question)
            cells << (answeredRight(run, stage, pass, question) ? u"1"_s : u"0"_s);
    }
    cells << runIdText(run.id) << run.account;
    return cells;
}

QByteArray line(const QStringList& cells)
{
    QStringList written;
    for (const QString& cell : cells)
        written << field(cell);
    return written.join(Separator).toUtf8() + LineBreak;
}

}

QByteArray start(const PlayedExercise& exercise)
{
    return "\xEF\xBB\xBF" + line(header(exercise));
}

QByteArray row(const RunRecord& run)
{
    return line(fields(run));
}

QString field(const QString& text)
{
    // Spreadsheets run a cell that starts with one of these as a formula.
    static const QString formulaStarts = u"=+-@\t\r"_s;
    QString cell = !text.isEmpty() && formulaStarts.contains(text.front()) ? u"'"_s + text : text;
    if (cell.contains(u'"') || cell.contains(u';') || cell.contains(u'\n') || cell.contains(u'\r')
        || cell != text)
        cell = u'"' + cell.replace(u'"', u"\"\""_s) + u'"';
    return cell;
}

}
