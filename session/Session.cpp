// SPDX-License-Identifier: GPL-3.0-or-later
#include "Session.h"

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
    std::int32_t& count = passCount[std::size_t(stage)];
    ++count;
    judged.push_back({.stage = stage, .pass = count, .points = Score, .passed = passed});
    return passed;
}
