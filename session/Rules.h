// SPDX-License-Identifier: GPL-3.0-or-later
// The rules that judge a run: how many questions each stage asks and how
// many of them must be right for the pupil to go on, and how the seconds
// of the whole run become a grade. The checkpoints and the result screen
// read them here, and so do the writers of results.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>

// The four graded stages, and a set's dictation after them: its sentences
// are its questions, a sentence without a mistake its point.
enum class Stage { A, B, C, D, Dictation };

// The road's stages in their order.
inline constexpr std::array AllStages {Stage::A, Stage::B, Stage::C, Stage::D, Stage::Dictation};
// The stages a set names as its Teile; the dictation is a section of its own.
inline constexpr std::array SetStages {Stage::A, Stage::B, Stage::C, Stage::D};

// The stage's name as tables, files and statements give it, "A" to "D" and
// "Diktat".
inline QString stageLetter(Stage stage)
{
    return stage == Stage::Dictation ? QStringLiteral("Diktat") : QString(QChar(u'A' + int(stage)));
}

struct StageRule {
    std::int32_t questions;
    std::int32_t passMark; // the fewest points that lead on to the next stage
};

// One row per stage, A to D and the dictation, which the built-in exercise
// does not play.
inline constexpr std::array<StageRule, AllStages.size()> StageRules {{
    {15, 14},
    {14, 13},
    {15, 14},
    {14, 13},
    {0, 0},
}};

constexpr const StageRule& ruleOf(Stage stage)
{
    return StageRules[std::size_t(stage)];
}

// The seconds of the run are divided by this, however often a stage was
// repeated.
inline constexpr std::int32_t GradeDivisor = 44;

struct Grade {
    std::int32_t low; // seconds per question, both ends included
    std::int32_t high;
    QStringView name; // as results tables and statements give it
    QStringView sentence;
};

// The last row is open-ended: however slow the pupil, the result screen and
// the certificate still state a grade. One copy for the whole program, so
// that the row gradeFor returns is the same wherever it is asked.
inline constexpr std::array<Grade, 8> GradeScale {{
    {0, 3, u"eins", u"Das entspricht der Note eins"},
    {4, 5, u"eins-zwei", u"Das entspricht der Note eins-zwei"},
    {6, 8, u"zwei-drei", u"Das entspricht der Note zwei-drei"},
    {9, 11, u"drei-vier", u"Das entspricht der Note drei-vier"},
    {12, 14, u"vier-fünf", u"Das entspricht der Note vier-fünf"},
    {15, 18, u"fünf", u"Das entspricht der Note fünf"},
    {19, 22, u"fünf-sechs", u"Das entspricht der Note fünf-sechs"},
    {23, std::numeric_limits<std::int32_t>::max(), u"sechs", u"Das entspricht der Note sechs"},
}};

// The rules of what a run plays: the built-in exercise's, or those of a
// teacher's set, which may leave stages out and sets its own pass marks and
// grade divisor.
struct RunRules {
    // A stage with no questions is not played.
    std::array<StageRule, AllStages.size()> stages = StageRules;
    std::int32_t gradeDivisor = GradeDivisor;

    const StageRule& of(Stage stage) const { return stages[std::size_t(stage)]; }
    bool plays(Stage stage) const { return of(stage).questions > 0; }
    bool passes(Stage stage, std::int32_t points) const { return points >= of(stage).passMark; }
    // The first stage the run plays, and the one it plays after a stage;
    // none after the last.
    std::optional<Stage> firstPlayed() const { return playedFrom(0); }
    std::optional<Stage> playedAfter(Stage stage) const { return playedFrom(std::size_t(stage) + 1); }
    Stage lastPlayed() const
    {
        Stage last = Stage::D;
        for (Stage stage : AllStages) {
            if (plays(stage))
                last = stage;
        }
        return last;
    }

private:
    std::optional<Stage> playedFrom(std::size_t first) const
    {
        for (std::size_t i = first; i < AllStages.size(); ++i) {
            if (plays(AllStages[i]))
                return AllStages[i];
        }
        return std::nullopt;
    }
};

// The built-in exercise's name; a set is named by its title.
inline constexpr QStringView BuiltInExerciseName = u"Melvaro 2 intensiv";

// What a run plays: the built-in exercise, or a teacher's set named by its
// title and the id of its content.
struct PlayedExercise {
    QString title = {}; // empty: the built-in exercise
    QString id = {};
    RunRules rules = {};
    bool practice = true; // the practice question is asked
    // A set's questions as a teacher's overview names them, each with its
    // right answer, per stage; empty for the built-in exercise, whose screens
    // name their own.
    std::array<QStringList, AllStages.size()> questions = {};

    bool builtIn() const { return id.isEmpty(); }
    // As the certificate, the run's record, its statements and the
    // teacher's overview name it.
    QString name() const { return builtIn() ? BuiltInExerciseName.toString() : title; }
};

// The row that holds the figure; null below the scale's first row.
constexpr const Grade* gradeFor(std::int32_t secondsPerQuestion)
{
    for (const Grade& grade : GradeScale) {
        if (secondsPerQuestion >= grade.low && secondsPerQuestion <= grade.high)
            return &grade;
    }
    return nullptr;
}

// What a school gives one pupil for a fair grade (a Nachteilsausgleich),
// only ever from an administrator's policy: more time, which divides the
// seconds per question before the grade is looked up; no grade for the
// time at all (Notenschutz); every page read aloud on request.
struct Accommodations {
    // The factor in hundredths, so that 1,5 divides exactly: 150.
    std::int32_t timeAllowance = 100;
    bool graded = true;
    bool readAloud = false;

    bool any() const { return timeAllowance != 100 || !graded || readAloud; }
    // The seconds per question the grade is looked up with.
    std::int32_t gradedSecondsPerQuestion(std::int32_t secondsPerQuestion) const
    {
        return std::int32_t(std::int64_t(secondsPerQuestion) * 100 / timeAllowance);
    }
    bool operator==(const Accommodations&) const = default;
};

// The factor as German writes it: "1,5", "2", "1,25".
inline QString allowanceText(std::int32_t hundredths)
{
    QString text = QString::number(hundredths / 100);
    if (const std::int32_t rest = hundredths % 100; rest != 0)
        text += u','
            + (rest % 10 == 0 ? QString::number(rest / 10) : QString::number(rest).rightJustified(2, u'0'));
    return text;
}

// The accommodations as a teacher's table and overview name them, "" for
// none: "Zeitzuschlag 1,5; Notenschutz; Vorlesen".
inline QString accommodationsText(const Accommodations& given)
{
    QStringList parts;
    if (given.timeAllowance != 100)
        parts << QStringLiteral("Zeitzuschlag ") + allowanceText(given.timeAllowance);
    if (!given.graded)
        parts << QStringLiteral("Notenschutz");
    if (given.readAloud)
        parts << QStringLiteral("Vorlesen");
    return parts.join(QStringLiteral("; "));
}

// Said in the grade's place, on the result screen and the certificate
// alike, for a pupil whose time is not graded: it names no reason, since
// a certificate may be shown to anyone.
inline const QString NotGradedSentence = QStringLiteral("Die Zeit wird nicht benotet.");

// The least and the most time allowance a policy may give, in hundredths.
constexpr std::int32_t LeastTimeAllowance = 100;
constexpr std::int32_t MostTimeAllowance = 1000;
