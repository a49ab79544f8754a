#include "Fonts.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Wine ships metric twins of the old Windows faces; fontconfig does not
// know that folder, so the application registers the files itself.
constexpr const char* WineFontDir = "/usr/share/wine/fonts";
constexpr std::array WineFontFiles {"ms_sans_serif.ttf", "tahoma.ttf", "tahomabd.ttf"};

bool registered = false;

}

void Fonts::registerSubstitutes()
{
    if (registered)
        return;
    registered = true;
    const QDir dir(QString::fromLatin1(WineFontDir));
    for (const char* file : WineFontFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

QFont Fonts::resolve(const FontSpec& spec)
{
    const int pixels = spec.height < 0 ? -spec.height : spec.height;
    QString family = spec.face;
    if (spec.face.compare(u"MS Sans Serif"_s, Qt::CaseInsensitive) == 0) {
        // The bitmap face only has its small strike; larger sizes look and
        // measure right in Tahoma.
        family = pixels == 11 && !spec.bold ? u"MS Sans Serif"_s : u"Tahoma"_s;
    } else if (spec.face.compare(u"Arial"_s, Qt::CaseInsensitive) == 0) {
        family = u"Liberation Sans"_s;
    }
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(spec.bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
