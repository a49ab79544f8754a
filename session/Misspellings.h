// SPDX-License-Identifier: GPL-3.0-or-later
// Misspelled forms made from a right one by the rules of the kinds of
// mistake (KindTable), for a source that gives only the right form (a
// short answer, a blank to fill in): each form breaks one rule once, the
// kind of mistake classify() gives it is exactly that rule's, and none is
// another right form (an accepted answer, or a word the dictionary knows).
// The same right form always gives the same forms.
#pragma once

#include "MistakeKinds.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace Misspellings {

struct Made {
    QString form;
    MistakeKind kind;
};

// Whether a word is spelled right (the German dictionary's answer).
using Known = std::function<bool(const QString& word)>;

// Up to `most` misspellings of `right`, one rule's kind after another so
// that they train different rules, a capital for a small letter (or the
// other way round) only where the other rules give too few. None equals
// `right` or one of `accepted`; where `known` is given, none is a form
// all of whose words it knows. A right form of more than 40 characters,
// or with anything but letters, spaces and punctuation, gets none.
std::vector<Made> of(
    const QString& right, const QStringList& accepted = {}, const Known& known = {}, int most = 3);

}
