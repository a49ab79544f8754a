// SPDX-License-Identifier: GPL-3.0-or-later
// How each page places an exercise's content, typed stage by stage. The
// built-in pages keep the rows they were placed with by hand
// (BuiltIn::layout()); a set's pages are laid out by rule from the same
// constants (SetLayout::layoutOf()). A screen is built once from an
// exercise's content and its layout; what changes while a pupil plays (an
// option's place after a right answer, a set's tiles drawn for each pass)
// is the stage's own behaviour, which the layout names.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Whether the page keeps its places or draws them: the built-in pages
// turn their options into layouts of their own; a set's pages draw each
// question's order, so that no place tells the right answer.
enum class Placement { byHand, drawn };

struct PracticeLayout {
    Placement options = Placement::byHand;
    // What each form answers, in the order of the forms.
    QStringList answers = {};
};

struct StageALayout {
    Placement options = Placement::byHand;
    // Each sentence as the page shows it, the gap as dots.
    QStringList sentences = {};
};

struct StageBLayout {
    struct Line {
        int top;
        int beforeLeft;
        int gapLeft;
        int gapSpaces; // the blank of the first pass
        int repeatSpaces; // the blank "weiter" leaves for a repeat
        int afterLeft;
    };
    struct Pair {
        QRect right;
        QRect wrong;
    };
    // Drawn: the pairs stand in the columns in an order drawn for each pass,
    // and the text after a gap closes up behind the word dropped there.
    Placement tiles = Placement::byHand;
    std::vector<Line> lines = {};
    std::vector<Pair> pairs = {}; // where each line's tiles stand before any draw
};

struct StageCLayout {
    Placement tiles = Placement::byHand;
};

struct StageDLayout {
    struct Row {
        QRect field;
        QPoint prompt;
        std::optional<QPoint> after = {}; // the text after the field, where the row has one
        // What the field shows once left, and whether a wrong answer stays
        // as typed instead.
        QString writtenBack = {};
        bool keepsWrongAnswer = false;
    };
    struct ListWord {
        QString word;
        QPoint place;
    };
    std::vector<ListWord> list = {}; // the misspelled words at the top, in their order
    std::vector<Row> rows = {};
};

struct ExerciseLayout {
    PracticeLayout practice = {};
    StageALayout a = {};
    StageBLayout b = {};
    StageCLayout c = {};
    StageDLayout d = {};
};
