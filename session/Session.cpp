// SPDX-License-Identifier: GPL-3.0-or-later
#include "Session.h"

#include <algorithm>

std::int32_t RunRecord::passesJudged(Stage stage) const
{
    return std::int32_t(std::ranges::count(verdicts, stage, &PassVerdict::stage));
}

void Session::recordAnswer(Stage stage, std::int32_t question, const QString& response, bool right)
{
    run.answers.push_back({.stage = stage,
        .pass = passUnderWay[std::size_t(stage)],
        .question = question,
        .response = response,
        .right = right,
        .at = now()});
    if (answered)
        answered(run.answers.back());
    tellChanged();
}

void Session::beginPass(Stage stage)
{
    std::int32_t& pass = passUnderWay[std::size_t(stage)];
    if (std::ranges::any_of(run.answers,
            [&](const GivenAnswer& answer) { return answer.stage == stage && answer.pass == pass; }))
        ++pass;
}

bool Session::judgePass(Stage stage)
{
    const bool passed = rules().passes(stage, Score);
    std::int32_t& pass = passUnderWay[std::size_t(stage)];
    run.verdicts.push_back({.stage = stage, .pass = pass, .points = Score, .passed = passed});
    ++pass;
    if (stage == rules().lastPlayed() && passed && !run.figures)
        run.figures
            = RunFigures {.seconds = ElapsedSeconds, .at = now(), .gradeDivisor = rules().gradeDivisor};
    tellChanged();
    return passed;
}

void Session::play(PlayedExercise exercise)
{
    run.exercise = std::move(exercise);
    tellChanged();
}

void Session::begin()
{
    if (run.begun)
        return;
    run.begun = now();
    tellChanged();
}

void Session::showFigures(std::int32_t seconds)
{
    run.figures = RunFigures {.seconds = seconds, .at = now(), .gradeDivisor = rules().gradeDivisor};
    figuresShown = true;
    tellChanged();
}

void Session::nameTyped(const QString& text)
{
    const QString name = text.trimmed();
    if (run.ended || name == run.name)
        return;
    run.name = name;
    tellChanged();
}

void Session::playedBy(const QString& account)
{
    run.account = account;
    tellChanged();
}

void Session::end()
{
    if (run.ended || !run.figures)
        return;
    run.ended = true;
    tellChanged();
    if (runEnded)
        runEnded();
}

void Session::tellChanged() const
{
    if (changed)
        changed();
}
