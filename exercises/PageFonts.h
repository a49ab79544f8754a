// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the stage screens set a set's texts in, as the widths rule and
// a set's layout measure them. Inside exercises/ only.
#pragma once

#include "platform/Fonts.h"

#include <QFontMetrics>

namespace PageFonts {

inline const FontSpec ArialBold16 {.face = QStringLiteral("Arial"), .height = -16, .bold = true};
inline const FontSpec Arial16 {.face = QStringLiteral("Arial"), .height = -16};
inline const FontSpec LargeBold {.height = -19, .bold = true};
inline const FontSpec OptionBold {.height = -16, .bold = true};

inline const FontSpec& PracticeQuestion = ArialBold16;
inline const FontSpec& PracticeOption = OptionBold;
inline const FontSpec& StageASentence = LargeBold;
inline const FontSpec StageBSentence {.face = QStringLiteral("Arial"), .height = -21};
inline const FontSpec& StageBGap = ArialBold16;
inline const FontSpec& StageBTile = Arial16;
inline const FontSpec& StageCTile = Arial16;
inline const FontSpec& StageDPrompt = ArialBold16;
inline const FontSpec StageDField {.height = -13, .bold = true};
inline const FontSpec& StageDListWord = OptionBold;
// The dictation's field, in Stage D's field font.
inline const FontSpec& DictationField = StageDField;

inline int widthOf(const FontSpec& font, const QString& text)
{
    return QFontMetrics(Fonts::resolve(font)).horizontalAdvance(text);
}

}
