// SPDX-License-Identifier: GPL-3.0-or-later
// The class overview a teacher prints or files: one A4 page per exercise
// that says what the class got wrong (every question's share of runs whose
// first answer was right, hardest first, with the wrong answer given most
// often), how the class did (grades, the median seconds per question, the
// second passes), then one row per run, on further pages where needed.
// Drawn with QPainter into a PDF, legible in black and white: every bar
// carries its value.
#pragma once

#include "session/Session.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

// A question's text as the teacher knows it, by stage and number.
using QuestionTexts = std::function<QString(Stage, std::int32_t question)>;

namespace ClassOverview {

inline const QString FileName = QStringLiteral("Klassenübersicht.pdf");

// What the overview needs of one run: a few hundred bytes, however long
// the run was.
struct RunSummary {
    QString name;
    QString account; // the login it was played under, where it names one
    QDate day;
    bool finished = false;
    std::int32_t seconds = 0;
    std::int32_t secondsPerQuestion = 0; // by the exercise's own grade divisor
    std::array<std::int32_t, 4> passes {}; // judged passes per stage
    // The first answer to each question, in the order given.
    struct FirstAnswer {
        Stage stage;
        std::int32_t question;
        bool right;
        QString response;
    };
    std::vector<FirstAnswer> first;

    static RunSummary of(const RunRecord& run);
};

// The runs of one exercise, gathered as they are read: the built-in one,
// or a set, whose questions and stages are its own.
class Exercise {
public:
    explicit Exercise(PlayedExercise played);
    void add(const RunSummary& run);
    QString title() const;

private:
    friend QByteArray draw(const std::vector<const Exercise*>&, const QString&, const QuestionTexts&);
    struct Question {
        std::int32_t asked = 0;
        std::int32_t rightFirst = 0;
        std::map<QString, std::int32_t> wrong;
    };
    PlayedExercise played;
    std::array<std::vector<Question>, 4> questions;
    std::vector<RunSummary> runs;
};

// The PDF of every exercise's section; `folder` is named in each head.
// `texts` names the built-in exercise's questions; a set names its own.
QByteArray draw(
    const std::vector<const Exercise*>& exercises, const QString& folder, const QuestionTexts& texts);

}
