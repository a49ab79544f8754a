// SPDX-License-Identifier: GPL-3.0-or-later
// How a typed answer is judged, for the built-in exercise and every set
// alike: exactly inside the word (letters, case, umlauts, inner spaces),
// blind to the spaces at its ends. A field starts with a blank, and a pupil
// who clicks into it types beside that blank; a space nobody can see must
// not decide the answer.
#pragma once

#include <QString>

// The answer as it counts and as it is recorded: the spaces at its ends
// dropped, in its composed form, so that an "Ä" an input method delivers as
// "A" and a combining diaeresis is the "Ä" the pupil sees.
inline QString typedAnswer(const QString& typed)
{
    return typed.trimmed().normalized(QString::NormalizationForm_C);
}

inline bool isRightAnswer(const QString& typed, const QString& right)
{
    return typedAnswer(typed) == right;
}
