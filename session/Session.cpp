// SPDX-License-Identifier: GPL-3.0-or-later
#include "Session.h"

#include <algorithm>

void Session::recordAnswer(Stage stage, std::int32_t question, const QString& response, bool right)
{
    given.push_back({.stage = stage,
        .pass = passesJudged(stage) + 1,
        .question = question,
        .response = response,
        .right = right,
        .at = now()});
    if (answered)
        answered(given.back());
}

bool Session::judgePass(Stage stage)
{
    const bool passed = passes(stage, Score);
    judged.push_back({.stage = stage, .pass = passesJudged(stage) + 1, .points = Score, .passed = passed});
    if (stage == Stage::D && passed && !shown) {
        shown = RunFigures {.seconds = ElapsedSeconds, .at = now()};
        if (resultReached)
            resultReached();
    }
    return passed;
}

std::int32_t Session::passesJudged(Stage stage) const
{
    return std::int32_t(std::ranges::count(judged, stage, &PassVerdict::stage));
}

void Session::begin()
{
    if (!begunAt)
        begunAt = now();
}

void Session::showFigures(std::int32_t seconds)
{
    shown = RunFigures {.seconds = seconds, .at = now()};
}

void Session::end(const QString& typedName)
{
    if (ended || !shown)
        return;
    ended = true;
    pupilName = typedName.trimmed();
    if (runEnded)
        runEnded();
}
