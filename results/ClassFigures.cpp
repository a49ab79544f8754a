// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassFigures.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <map>
#include <set>

namespace ClassOverview {

namespace {

// The median of whole numbers, halves where the count is even.
std::optional<double> median(std::vector<std::int32_t> values)
{
    if (values.empty())
        return std::nullopt;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2)
        return values[middle];
    return (double(values[middle - 1]) + double(values[middle])) / 2.0;
}

// A question's answers as they are counted.
struct Tally {
    std::int32_t asked = 0;
    std::int32_t rightFirst = 0;
    std::map<QString, std::int32_t> wrong; // by the answer, in Unicode order
};

std::vector<QuestionFigures> hardestFirst(const RunRules& rules, const std::vector<RunSummary>& runs)
{
    std::array<std::vector<Tally>, AllStages.size()> tallies;
    for (Stage stage : AllStages)
        tallies[std::size_t(stage)].resize(std::size_t(std::max(0, rules.of(stage).questions)));
    for (const RunSummary& run : runs) {
        for (const RunSummary::FirstAnswer& answer : run.first) {
            std::vector<Tally>& ofStage = tallies[std::size_t(answer.stage)];
            // A run of another exercise's shape has no place here.
            if (answer.question < 1 || std::size_t(answer.question) > ofStage.size())
                continue;
            Tally& tally = ofStage[std::size_t(answer.question - 1)];
            ++tally.asked;
            if (answer.right)
                ++tally.rightFirst;
            else
                ++tally.wrong[answer.response.trimmed()];
        }
    }
    std::vector<QuestionFigures> questions;
    for (Stage stage : AllStages) {
        const std::vector<Tally>& ofStage = tallies[std::size_t(stage)];
        for (std::size_t i = 0; i < ofStage.size(); ++i) {
            const Tally& tally = ofStage[i];
            if (tally.asked == 0)
                continue;
            QuestionFigures question {stage, std::int32_t(i + 1), tally.asked, tally.rightFirst, {}, 0};
            // The first of the most frequent: max_element keeps the first.
            const auto most
                = std::ranges::max_element(tally.wrong, {}, [](const auto& wrong) { return wrong.second; });
            if (most != tally.wrong.end()) {
                question.mostWrong = most->first;
                question.mostWrongCount = most->second;
            }
            questions.push_back(std::move(question));
        }
    }
    // Shares compared as fractions, so that 1 of 3 and 2 of 6 are one share;
    // the stable sort keeps the order of stage and number among them.
    std::ranges::stable_sort(questions, [](const QuestionFigures& a, const QuestionFigures& b) {
        return std::int64_t(a.rightFirst) * b.asked < std::int64_t(b.rightFirst) * a.asked;
    });
    return questions;
}

std::vector<std::size_t> byName(const std::vector<RunSummary>& runs)
{
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true); // "Kind 2" before "Kind 10"
    std::ranges::stable_sort(order, [&](std::size_t i, std::size_t j) {
        const RunSummary& a = runs[i];
        const RunSummary& b = runs[j];
        if (a.name.isEmpty() != b.name.isEmpty())
            return b.name.isEmpty();
        if (const int compared = collator.compare(a.name, b.name))
            return compared < 0;
        return collator.compare(a.account, b.account) < 0;
    });
    return order;
}

}

namespace {

// The overview shows a few words of a name or an answer; keeping no more
// of them bounds its memory by the runs' count, whatever they hold.
QString shownPart(const QString& text)
{
    constexpr qsizetype LongestShown = 100;
    if (text.size() <= LongestShown)
        return text;
    const qsizetype cut = text[LongestShown - 2].isHighSurrogate() ? LongestShown - 2 : LongestShown - 1;
    return text.left(cut) + u'…';
}

}

const Grade* RunSummary::grade() const
{
    return finished && given.graded ? gradeFor(given.gradedSecondsPerQuestion(secondsPerQuestion)) : nullptr;
}

RunSummary RunSummary::of(const RunRecord& run)
{
    RunSummary summary;
    summary.name = shownPart(run.name);
    summary.account = run.account;
    summary.day = (run.begun ? *run.begun : run.figures ? run.figures->at : QDateTime()).date();
    summary.finished = run.figures.has_value();
    summary.seconds = run.figures ? run.figures->seconds : 0;
    summary.secondsPerQuestion = run.figures ? run.figures->secondsPerQuestion() : 0;
    summary.given = run.accommodations;
    for (Stage stage : AllStages)
        summary.passes[std::size_t(stage)] = run.passesJudged(stage);
    std::set<std::pair<Stage, std::int32_t>> seen;
    for (const GivenAnswer& answer : run.answers) {
        if (answer.question < 1 || answer.question > run.exercise.rules.of(answer.stage).questions)
            continue;
        if (seen.insert({answer.stage, answer.question}).second)
            summary.first.push_back(
                {answer.stage, answer.question, answer.right, shownPart(answer.response)});
    }
    return summary;
}

ClassFigures figuresOf(const RunRules& rules, const std::vector<RunSummary>& runs)
{
    ClassFigures figures;
    figures.runs = std::int32_t(runs.size());
    std::set<QString> names;
    std::vector<std::int32_t> perQuestion;
    std::array<std::int32_t, AllStages.size()> secondPasses {};
    for (const RunSummary& run : runs) {
        if (!run.name.isEmpty())
            names.insert(run.name.toCaseFolded());
        if (run.day.isValid()) {
            figures.firstDay = figures.firstDay.isValid() ? std::min(figures.firstDay, run.day) : run.day;
            figures.lastDay = figures.lastDay.isValid() ? std::max(figures.lastDay, run.day) : run.day;
        }
        if (run.finished) {
            ++figures.finished;
            perQuestion.push_back(run.secondsPerQuestion);
            figures.ungraded += run.given.graded ? 0 : 1;
        }
        if (const Grade* grade = run.grade())
            ++figures.grades[std::size_t(grade - GradeScale.data())];
        for (Stage stage : AllStages)
            secondPasses[std::size_t(stage)] += run.passes[std::size_t(stage)] >= 2 ? 1 : 0;
    }
    figures.names = std::int32_t(names.size());
    figures.hardestFirst = hardestFirst(rules, runs);
    figures.medianSecondsPerQuestion = median(std::move(perQuestion));
    for (Stage stage : AllStages) {
        if (rules.plays(stage))
            figures.secondPasses.push_back({stage, secondPasses[std::size_t(stage)]});
    }
    figures.byName = byName(runs);
    return figures;
}

Exercise::Exercise(PlayedExercise played)
    : exercise(std::move(played))
{
}

QString Exercise::title() const
{
    return exercise.name();
}

void Exercise::add(RunSummary run)
{
    gathered.push_back(std::move(run));
}

}
