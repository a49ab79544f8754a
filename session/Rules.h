// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that judge a run: how many questions each stage asks and how
// many of them must be right for the pupil to go on, and how the seconds
// of the whole run become a grade. The checkpoints and the result screen
// read them here, and so do the writers of results.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstdint>
#include <limits>

enum class Stage { A, B, C, D };

inline constexpr std::array AllStages {Stage::A, Stage::B, Stage::C, Stage::D};

// The stage's letter as tables, files and statements name it, "A" to "D".
inline QString stageLetter(Stage stage)
{
    return QString(QChar(u'A' + int(stage)));
}

struct StageRule {
    std::int32_t questions;
    std::int32_t passMark; // the fewest points that lead on to the next stage
};

// One row per stage, A to D.
constexpr std::array<StageRule, 4> StageRules {{
    {15, 14},
    {14, 13},
    {15, 14},
    {14, 13},
}};

constexpr const StageRule& ruleOf(Stage stage)
{
    return StageRules[std::size_t(stage)];
}

constexpr bool passes(Stage stage, std::int32_t points)
{
    return points >= ruleOf(stage).passMark;
}

// The seconds of the run are divided by this, however often a stage was
// repeated.
constexpr std::int32_t GradeDivisor = 44;

struct Grade {
    std::int32_t low; // seconds per question, both ends included
    std::int32_t high;
    QStringView name; // as results tables and statements give it
    QStringView sentence;
};

// The last row is open-ended: however slow the pupil, the result screen and
// the certificate still state a grade.
constexpr std::array<Grade, 8> GradeScale {{
    {0, 3, u"eins", u"Das entspricht der Note eins"},
    {4, 5, u"eins-zwei", u"Das entspricht der Note eins-zwei"},
    {6, 8, u"zwei-drei", u"Das entspricht der Note zwei-drei"},
    {9, 11, u"drei-vier", u"Das entspricht der Note drei-vier"},
    {12, 14, u"vier-fünf", u"Das entspricht der Note vier-fünf"},
    {15, 18, u"fünf", u"Das entspricht der Note fünf"},
    {19, 22, u"fünf-sechs", u"Das entspricht der Note fünf-sechs"},
    {23, std::numeric_limits<std::int32_t>::max(), u"sechs", u"Das entspricht der Note sechs"},
}};

// The row that holds the figure; null below the scale's first row.
constexpr const Grade* gradeFor(std::int32_t secondsPerQuestion)
{
    for (const Grade& grade : GradeScale) {
        if (secondsPerQuestion >= grade.low && secondsPerQuestion <= grade.high)
            return &grade;
    }
    return nullptr;
}
