// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of the class overview, reckoned from the runs of one exercise
// apart from the painting: what the class got wrong (every question's share
// of runs whose first answer was right, hardest first, with the wrong answer
// given most often), how it did (the grades, the median seconds per
// question, the runs that needed a second pass of each stage), and the
// order of its rows. No painter and no widget: ClassOverview draws the
// figures, the tests read them.
#pragma once

#include "session/Session.h"

#include <QDate>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace ClassOverview {

// What the overview needs of one run: a few hundred bytes, however long
// the run was.
struct RunSummary {
    QString name;
    QString account; // the login it was played under, where it names one
    QDate day;
    bool finished = false; // it reached the result screen
    std::int32_t seconds = 0;
    std::int32_t secondsPerQuestion = 0; // by the exercise's own grade divisor, as measured
    Accommodations given = {}; // what the school's policy gave the pupil
    std::array<std::int32_t, AllStages.size()> passes {}; // judged passes per stage
    // The first answer to each question, in the order given.
    struct FirstAnswer {
        Stage stage;
        std::int32_t question;
        bool right;
        QString response;
        // A dictated sentence: whether it was played and written, and its
        // first words not written as the sentence has them, each with the
        // form typed (empty where it was missing).
        bool dictated = true;
        struct Misspelt {
            QString right;
            QString typed;
        };
        std::vector<Misspelt> misspelt = {};
    };
    // Of a dictated sentence's words, those the overview keeps.
    static constexpr std::size_t MostMisspelt = 10;
    std::vector<FirstAnswer> first;
    // The wrong answers of every pass, per kind of mistake, in the table's
    // order.
    std::array<std::int32_t, KindTable.size()> kinds {};
    // Wrong answers as a kind's examples: each form once per kind, with how
    // often; at most MostExamples of them, so that a run's summary stays
    // small however many different answers it holds.
    struct KindExample {
        MistakeKind kind;
        QString right;
        QString wrong;
        std::int32_t count = 0;
    };
    static constexpr std::size_t MostExamples = 64;
    std::vector<KindExample> examples;

    // The row of the grade scale, after a time allowance; none for a run
    // that never finished or whose time is not graded, which the grade
    // chart leaves out.
    const Grade* grade() const;

    static RunSummary of(const RunRecord& run);
    // One more wrong answer of the run, by its kinds and as an example.
    void count(const Mistake& mistake);
};

// One question as the class answered it.
struct QuestionFigures {
    Stage stage;
    std::int32_t number; // from 1
    std::int32_t asked = 0; // runs that answered it
    std::int32_t rightFirst = 0; // of them, those whose first answer was right
    // The wrong answer given most often, without the blanks around it, and
    // how often; of two given as often, the first in Unicode order. Its
    // count is 0 where no answer was wrong.
    QString mostWrong;
    std::int32_t mostWrongCount = 0;
    // A dictated sentence: the word most often misspelt in it, and
    // mostWrong its most frequent wrong form (empty: it was left out).
    QString mostWrongWord = {};

    double share() const { return asked > 0 ? double(rightFirst) / asked : 0; }
};

// Runs that needed a second pass of a stage (two judged passes or more).
struct SecondPasses {
    Stage stage;
    std::int32_t runs;
};

// A kind of mistake as the class made it.
struct KindFigures {
    MistakeKind kind;
    std::int32_t answers = 0; // wrong answers of every pass
    std::int32_t pupils = 0; // different pupils who made it
    // Up to two different wrong answers, the most frequent first, as
    // "Kreide (geschrieben: kreide)".
    QStringList examples;
};

// A pupil's most frequent kinds of mistake, with how many wrong answers.
struct PupilKinds {
    QString name;
    std::vector<std::pair<MistakeKind, std::int32_t>> most; // up to three, most first
};

struct ClassFigures {
    std::int32_t runs = 0;
    std::int32_t finished = 0;
    std::int32_t names = 0; // different names, case aside; nameless runs not counted
    QDate firstDay; // of the runs that name a day; invalid where none does
    QDate lastDay;
    // Every question some run answered, the smallest share right first;
    // questions of one share as the pupil meets them, by stage and number.
    std::vector<QuestionFigures> hardestFirst;
    // Finished runs per row of the grade scale; those whose time is not
    // graded (Notenschutz) are counted apart.
    std::array<std::int32_t, GradeScale.size()> grades {};
    std::int32_t ungraded = 0;
    // Of the finished runs only (an unfinished one has no seconds); none
    // without one. Halves where their count is even.
    std::optional<double> medianSecondsPerQuestion;
    // Each stage the exercise plays, A to D.
    std::vector<SecondPasses> secondPasses;
    // The rows of the runs, as indices into the runs given: by name (German
    // order, case aside, "Kind 2" before "Kind 10"), runs of one name and the
    // nameless ones, which follow, by their accounts.
    std::vector<std::size_t> byName;
    // The kinds of mistake that wrong answers fell on, the most first; of
    // two as frequent, the table's order. None without a wrong answer.
    std::vector<KindFigures> kinds;
    // Each named pupil (names alike but for case are one), by name.
    std::vector<PupilKinds> pupils;
};

// "Kreide (geschrieben: kreide)"
QString exampleText(const QString& right, const QString& wrong);

// The figures of the runs of one exercise played by `rules`. An answer to
// a question the exercise does not have counts nowhere.
ClassFigures figuresOf(const RunRules& rules, const std::vector<RunSummary>& runs);

// The runs of one exercise, gathered as they are read: the built-in one,
// or a set, whose questions and stages are its own.
class Exercise {
public:
    explicit Exercise(PlayedExercise played);
    void add(RunSummary run);

    QString title() const;
    const PlayedExercise& played() const { return exercise; }
    const std::vector<RunSummary>& runs() const { return gathered; }
    ClassFigures figures() const { return figuresOf(exercise.rules, gathered); }

private:
    PlayedExercise exercise;
    std::vector<RunSummary> gathered;
};

}
