// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts as the screens give them: a face, the platform's font height
// (negative: character height in pixels, without internal leading), a style
// and a colour. They resolve to fonts Debian installs with the same metrics
// as the faces the layouts were drawn with.
#pragma once

#include "Colour.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>

class QPainter;
class QRect;

struct FontSpec {
    QString face = QStringLiteral("MS Sans Serif");
    int height = -11;
    bool bold = false;
    TColor colour = clWindowText;
    // A dictation's correction marks its words so that they read in black
    // and white.
    bool underline = false;
    bool strikeOut = false;
};

namespace Fonts {
// Gives fontconfig the program's own small configuration instead of the
// system's; takes effect only before the first font is looked up (best
// before the application object exists), and only once.
void useOwnConfiguration();
// Makes the substitute faces known to the font database (after
// useOwnConfiguration()); safe to call again.
void registerSubstitutes();
QFont resolve(const FontSpec& wanted);
// From now on the bitmap face is Tahoma at its size too, as it is at every
// other size: for pages drawn into a PDF, which cannot hold a bitmap face.
void useScalableFacesOnly();
// A resolved font drawn scale times as large: text set in it is scale
// times as wide as in the original, within a fraction of a per cent.
QFont scaled(const QFont& font, qreal scale);
// painter.drawText(area, flags, text), pixel for pixel, for the flags a
// label draws with (left, top or vertically centred, one line or wrapped,
// not clipped); far cheaper where Qt fills large glyphs as outlines.
void drawText(QPainter& painter, const QRect& area, int flags, const QString& text);
// Whether Qt fills text in this font as outlines instead of copying its
// glyphs from its glyph cache (where they are larger than it keeps).
bool filledAsOutlines(const QFont& font);
}

// A label's text, where Qt fills it as outlines: painted once into an image
// of the label's size and a margin, then copied, pixel for pixel as Fonts::drawText
// paints it on any background; painted again when the text, the font, the
// colour or the area changes. Other text is drawn directly.
class PaintedText {
public:
    // Fonts::drawText(painter, area, flags, text) with the painter's font
    // and pen; bounds: the pixels the painter may paint (the label's).
    void draw(QPainter& painter, const QRect& bounds, const QRect& area, int flags, const QString& text);
    // Paints the image before the label is first drawn, as the desk's window
    // will draw it.
    void prepare(const QFont& font, const QColor& colour, const QRect& bounds, const QRect& area, int flags,
        const QString& text);

private:
    struct Painted {
        QFont font;
        QColor colour;
        QRect bounds;
        QRect area;
        int flags;
        QString text;
        bool operator==(const Painted&) const = default;
    };
    void paint(const Painted& what);

    std::optional<Painted> painted;
    QImage image;
    QRect imageArea;
};
