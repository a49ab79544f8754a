// Fonts as the screens give them: a face, the platform's font height
// (negative: character height in pixels, without internal leading), a style
// and a colour. They resolve to fonts Debian installs with the same metrics
// as the faces the layouts were drawn with.
#pragma once

#include "Colour.h"

#include <QFont>
#include <QString>

struct FontSpec {
    QString face = QStringLiteral("MS Sans Serif");
    int height = -11;
    bool bold = false;
    TColor colour = clWindowText;
};

namespace Fonts {
// Makes the substitute faces known to the font database; safe to call again.
void registerSubstitutes();
QFont resolve(const FontSpec& spec);
}
