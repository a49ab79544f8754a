#include "Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <array>
#include <cmath>
#include <fontconfig/fontconfig.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wine ships metric twins of the old Windows faces; fontconfig does not
// know that folder, so the application registers the files itself. Tahoma's
// bold file stays out: with no bold face of the family known, Qt emboldens
// the regular one, and that is how the bold of the bitmap face looked.
constexpr const char* WineFontDir = "/usr/share/wine/fonts";
constexpr std::array WineFontFiles {"ms_sans_serif.ttf", "tahoma.ttf"};

bool registered = false;

// The program's own font configuration: only the folders of the faces it
// draws with (Liberation Sans for Arial; DejaVu Sans, the system's
// sans-serif, for the boxes) and the system's rendering settings, so that
// every text looks as before. Parsing the whole system configuration and
// listing every installed font took a third of the start-up's instructions.
constexpr const char* OwnConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-autohint.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-full.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-medium.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-none.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-slight.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-no-antialias.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-no-sub-pixel.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-scale-bitmap-fonts.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-bgr.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-rgb.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-vbgr.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-vrgb.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-unhinted.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-yes-antialias.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-default.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-legacy.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-light.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/20-unhint-small-dejavu-sans.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/49-sansserif.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/90-synthetic.conf</include>
  <alias binding="same">
    <family>sans-serif</family>
    <prefer><family>DejaVu Sans</family><family>Liberation Sans</family></prefer>
  </alias>
</fontconfig>
)";

}

void Fonts::useOwnConfiguration()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Whoever points fontconfig elsewhere on purpose keeps that.
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    // Without the expected folders the system configuration stays in charge.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(OwnConfiguration), FcTrue)
        && FcConfigBuildFonts(config)) {
        const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        if (fonts && fonts->nfont > 0)
            FcConfigSetCurrent(config);
    }
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
}

void Fonts::registerSubstitutes()
{
    if (registered)
        return;
    registered = true;
    useOwnConfiguration();
    const QDir dir(QString::fromLatin1(WineFontDir));
    for (const char* file : WineFontFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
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
