#include "Fonts.h"

#include "System.h"

#include <QFontDatabase>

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
    } else if (wanted.face.compare(u"Arial"_s, Qt::CaseInsensitive) == 0) {
        family = u"Liberation Sans"_s;
    }
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(wanted.bold);
    font.setStyleHint(QFont::SansSerif);
    // The bitmap face's bold is its regular glyphs drawn heavier, each one
    // pixel wider than the regular advance.
    if (bitmapFace && wanted.bold)
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    return font;
}
