// SPDX-License-Identifier: GPL-3.0-or-later
// What one run holds besides its screens: the points of the stage pass under
// way, the session clock's count, the random numbers the stages draw, and a
// record of every answer given and of every checkpoint's verdict. The
// screens report to it as the pupil answers; whatever writes results out
// reads it and never a widget.
#pragma once

#include "Rules.h"
#include "screenkit/Runtime.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct GivenAnswer {
    Stage stage;
    std::int32_t pass; // 1 for the stage's first pass
    std::int32_t question; // the sentence, gap, word or field, from 1
    QString response; // what the pupil chose, dropped or typed
    bool right;
    QDateTime at;
};

struct PassVerdict {
    Stage stage;
    std::int32_t pass;
    std::int32_t points;
    bool passed;
};

class Session {
public:
    // The points of the pass under way; every stage and checkpoint handler
    // reads and writes it as the stage rules say.
    std::int32_t Score = 0;
    // The session clock's ticks since the first "beginnen".
    std::int32_t ElapsedSeconds = 0;
    RandomGenerator random;

    // An answer of the stage's pass under way.
    void recordAnswer(Stage stage, std::int32_t question, const QString& response, bool right);
    // The checkpoint's verdict on the pass that has just ended: whether
    // Score reaches the stage's pass mark. The next answer of the stage
    // belongs to its next pass.
    bool judgePass(Stage stage);

    const std::vector<GivenAnswer>& answers() const { return given; }
    const std::vector<PassVerdict>& verdicts() const { return judged; }
    // Passes of the stage its checkpoint has judged.
    std::int32_t passesJudged(Stage stage) const;

    // Told of each answer once it is recorded.
    std::function<void(const GivenAnswer&)> answered;
    // The time an answer is given at; tests may replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    std::vector<GivenAnswer> given;
    std::vector<PassVerdict> judged;
};
