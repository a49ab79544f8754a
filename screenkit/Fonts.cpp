// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include "System.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

bool registered = false;

}

void Fonts::useOwnConfiguration()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    System::useOwnFontConfiguration();
}

void Fonts::registerSubstitutes()
{
    if (registered)
        return;
    registered = true;
    useOwnConfiguration();
    for (const QString& path : System::substituteFontFiles())
        QFontDatabase::addApplicationFont(path);
}

QFont Fonts::resolve(const FontSpec& wanted)
{
    const int pixels = wanted.height < 0 ? -wanted.height : wanted.height;
    QString family = wanted.face;
    const bool bitmapFace = wanted.face.compare(u"MS Sans Serif"_s, Qt::CaseInsensitive) == 0;
    if (bitmapFace) {
        // The bitmap face only has its small strike, and Qt cannot embolden
        // a bitmap; larger sizes and bold look and measure right in Tahoma.
        family = pixels == 11 && !wanted.bold ? u"MS Sans Serif"_s : u"Tahoma"_s;
    }
    QFont font(family);
    if (wanted.face.compare(u"Arial"_s, Qt::CaseInsensitive) == 0)
        font.setFamilies(System::arialFamilies());
    font.setPixelSize(pixels);
    font.setBold(wanted.bold);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(System::textHinting());
    // The bitmap face's bold is its regular glyphs drawn heavier, each one
    // pixel wider than the regular advance. Where the system has a bold
    // Tahoma of its own (Windows), that face is wider by itself.
    if (bitmapFace && wanted.bold && !QFontDatabase::styles(family).contains(u"Bold"_s))
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}

QFont Fonts::scaled(const QFont& font, qreal scale)
{
    QFont result = font;
    // The bitmap face has no strike at other sizes.
    if (font.family() == u"MS Sans Serif"_s)
        result.setFamily(u"Tahoma"_s);
    const qreal wanted = scale * (font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize());
    // Qt draws only whole pixel sizes; the letter spacing makes up for the
    // rounding, so that texts keep their widths and lines break where they did.
    const int pixels = std::max(1, int(std::lround(wanted)));
    const qreal stretch = wanted / pixels;
    result.setPixelSize(pixels);
    if (font.letterSpacingType() == QFont::PercentageSpacing) {
        const qreal percent = font.letterSpacing() == 0 ? 100 : font.letterSpacing();
        result.setLetterSpacing(QFont::PercentageSpacing, percent * stretch);
    } else {
        // A percentage cannot be had on top of absolute spacing: stretch an
        // average letter instead.
        const qreal average = QFontMetricsF(result).averageCharWidth();
        result.setLetterSpacing(
            QFont::AbsoluteSpacing, scale * font.letterSpacing() + average * (stretch - 1));
    }
    result.setWordSpacing(scale * font.wordSpacing());
    return result;
}
