// SPDX-License-Identifier: GPL-3.0-or-later
// The class overview a teacher prints or files: one A4 page per exercise
// that says what the class got wrong, how it did, then one row per run, on
// further pages where needed, and a page of the kinds of mistake it made
// (the most first, with examples) and each pupil's most frequent ones. Drawn with QPainter into a PDF,
// legible in black and white: every bar carries its value. The figures come from ClassFigures; this only
// paints them, one function per section.
#pragma once

#include "ClassFigures.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <utility>
#include <vector>

// A question's text as the teacher knows it, by stage and number.
using QuestionTexts = std::function<QString(Stage, std::int32_t question)>;

namespace ClassOverview {

inline const QString FileName = QStringLiteral("Klassenübersicht.pdf");

// The pupils' boxes of words found among the runs: for each folder that
// holds one, how many words lie in each compartment; and the words that
// stand in the most boxes, with how many.
struct WordBoxes {
    struct Pupil {
        QString folder; // as found under the class's folder
        std::array<int, 5> compartments = {};
    };
    std::vector<Pupil> pupils = {};
    std::vector<std::pair<QString, int>> frequent = {};
    // The practices of the pupils' words, by folder and account: how many
    // practices, words practised, and of them written right.
    struct Practices {
        QString folder;
        QString account;
        int practices = 0;
        int words = 0;
        int right = 0;
        QDateTime last = {};
    };
    std::vector<Practices> practised = {};
    bool empty() const { return pupils.empty() && practised.empty(); }
};

// The PDF of every exercise's section; `folder` is named in each head.
// `texts` names the built-in exercise's questions; a set names its own.
// The boxes of words, where there are any, have a section of their own.
QByteArray draw(const std::vector<const Exercise*>& exercises, const QString& folder,
    const QuestionTexts& texts, const WordBoxes& boxes = {});

}
