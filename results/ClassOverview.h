// SPDX-License-Identifier: GPL-3.0-or-later
// The class overview a teacher prints or files: one A4 page per exercise
// that says what the class got wrong, how it did, then one row per run, on
// further pages where needed. Drawn with QPainter into a PDF, legible in
// black and white: every bar carries its value. The figures come from
// ClassFigures; this only paints them, one function per section.
#pragma once

#include "ClassFigures.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// A question's text as the teacher knows it, by stage and number.
using QuestionTexts = std::function<QString(Stage, std::int32_t question)>;

namespace ClassOverview {

inline const QString FileName = QStringLiteral("Klassenübersicht.pdf");

// The PDF of every exercise's section; `folder` is named in each head.
// `texts` names the built-in exercise's questions; a set names its own.
QByteArray draw(
    const std::vector<const Exercise*>& exercises, const QString& folder, const QuestionTexts& texts);

}
