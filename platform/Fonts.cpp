// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include "System.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

bool registered = false;

// Asked of the font database once per face: asking takes longer than
// resolving the font itself, and the installed faces do not change.
bool hasBoldFace(const QString& family)
{
    static QHash<QString, bool> known;
    const auto found = known.constFind(family);
    if (found != known.cend())
        return *found;
    return known[family] = QFontDatabase::styles(family).contains(u"Bold"_s);
}

// Qt's raster engine keeps the glyphs of text up to 64 pixels high in its
// glyph cache (QT_MAX_CACHED_GLYPH_SIZE); larger ones it fills as outlines,
// each line of a label as one path. The cost of filling a path grows with
// its width times its height: the instructions' sentences at 3840 x 2160
// (68 pixels) were nine tenths of a page turn.
bool drawnAsOutlines(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QTransform& transform = painter.deviceTransform();
    return engine && engine->type() == QPaintEngine::Raster && transform.type() <= QTransform::TxTranslate
        && Fonts::filledAsOutlines(painter.font());
}

// Draws a run's glyphs in groups that share no pixel: filled apart, each
// pixel gets the coverage and colour it gets when the run is filled as one
// path, and every fill stays small. A split falls where every glyph before
// it ends, margin included, left of every glyph after it.
void drawInSeparateGroups(QPainter& painter, QPointF origin, const QGlyphRun& run)
{
    // Pixels between groups: the glyphs' boxes are their hinted outlines'
    // rounded out to whole pixels, and the fill's antialiasing touches only
    // pixels the unhinted outline passes through or encloses.
    constexpr qreal Margin = 2;
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QRawFont font = run.rawFont();
    const qsizetype count = std::min(glyphs.size(), positions.size());
    std::vector<qreal> left(static_cast<std::size_t>(count));
    std::vector<qreal> right(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const QRectF box = font.boundingRect(glyphs[i]).translated(positions[i]);
        left[std::size_t(i)] = box.isEmpty() ? qInf() : box.left();
        right[std::size_t(i)] = box.isEmpty() ? -qInf() : box.right();
    }
    // The leftmost start of the glyphs from i on.
    std::vector<qreal> startsAfter(std::size_t(count) + 1, qInf());
    for (qsizetype i = count - 1; i >= 0; --i)
        startsAfter[std::size_t(i)] = std::min(startsAfter[std::size_t(i) + 1], left[std::size_t(i)]);
    const auto draw = [&](qsizetype from, qsizetype to) {
        QGlyphRun group;
        group.setRawFont(font);
        group.setGlyphIndexes(glyphs.mid(from, to - from));
        group.setPositions(positions.mid(from, to - from));
        painter.drawGlyphRun(origin, group);
    };
    qsizetype from = 0;
    qreal endsBefore = -qInf();
    for (qsizetype i = 0; i < count; ++i) {
        endsBefore = std::max(endsBefore, right[std::size_t(i)]);
        if (i + 1 < count && endsBefore + Margin <= startsAfter[std::size_t(i) + 1]) {
            draw(from, i + 1);
            from = i + 1;
        }
    }
    if (from < count)
        draw(from, count);
}

}

// Laid out as drawText lays it out, line by line, and drawn glyph group by
// glyph group where Qt would fill whole lines as outlines.
void Fonts::drawText(QPainter& painter, const QRect& area, int flags, const QString& text)
{
    constexpr int Handled = Qt::AlignLeft | Qt::AlignTop | Qt::AlignVCenter | Qt::TextSingleLine
        | Qt::TextWordWrap | Qt::TextDontClip;
    if ((flags & ~Handled) || !(flags & Qt::TextDontClip) || text.isEmpty() || !drawnAsOutlines(painter)
        || painter.layoutDirection() == Qt::RightToLeft || text.isRightToLeft()) {
        painter.drawText(area, flags, text);
        return;
    }
    const bool wrap = flags & Qt::TextWordWrap;
    QString shown = text;
    for (QChar& c : shown) {
        if (c == u'\r' || c == u'\t' || (c == u'\n' && (flags & Qt::TextSingleLine)))
            c = u' ';
        else if (c == u'\n')
            c = QChar::LineSeparator;
    }
    const QFontMetricsF metrics(painter.font());
    QTextLayout layout(shown, painter.font());
    layout.setCacheEnabled(true);
    const qreal lineWidth = wrap ? std::max<qreal>(0, area.width()) : 0x01000000;
    const qreal leading = metrics.leading();
    qreal height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        // Not line.height(), which rounds up: drawText adds the exact height.
        height += line.ascent() + line.descent();
    }
    layout.endLayout();
    const qreal top = (flags & Qt::AlignVCenter) ? (area.height() - height) / 2 : 0;
    const QPointF origin(area.x(), area.y() + top);
    const bool clipped = painter.hasClipping();
    painter.setClipping(false);
    for (int i = 0; i < layout.lineCount(); ++i) {
        for (const QGlyphRun& run : layout.lineAt(i).glyphRuns())
            drawInSeparateGroups(painter, origin, run);
    }
    painter.setClipping(clipped);
}

bool Fonts::filledAsOutlines(const QFont& font)
{
    static const int cached = [] {
        const int set = qEnvironmentVariableIntValue("QT_MAX_CACHED_GLYPH_SIZE");
        return set > 0 ? set : 64;
    }();
    return font.pixelSize() > cached;
}

// Copying the image gives each pixel what filling the text on it gives: the
// fill leaves colour times coverage on a transparent pixel, and that over
// the background is the fill's own blend. The coverage is the same, since
// the image lies a whole number of pixels from where the painter paints,
// and holds every glyph whole: Qt cuts outlines at the edges of the image,
// which changes the coverage of pixels near the cut.
void PaintedText::draw(
    QPainter& painter, const QRect& bounds, const QRect& area, int flags, const QString& text)
{
    if (!drawnAsOutlines(painter)) {
        Fonts::drawText(painter, area, flags, text);
        return;
    }
    const Painted wanted {painter.font(), painter.pen().color(), bounds, area, flags, text};
    if (painted != wanted)
        paint(wanted);
    painter.drawImage(imageArea.topLeft(), image);
}

void PaintedText::prepare(const QFont& font, const QColor& colour, const QRect& bounds, const QRect& area,
    int flags, const QString& text)
{
    const Painted wanted {font, colour, bounds, area, flags, text};
    if (Fonts::filledAsOutlines(font) && painted != wanted)
        paint(wanted);
}

void PaintedText::paint(const Painted& what)
{
    // The text's lines, and room for glyphs reaching out of them.
    const int room = what.font.pixelSize();
    const QRect text = QFontMetrics(what.font).boundingRect(what.area, what.flags, what.text);
    imageArea = what.bounds.united(text).adjusted(-room, -room, room, room);
    image = QImage(imageArea.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-imageArea.topLeft());
    painter.setPen(what.colour);
    painter.setFont(what.font);
    Fonts::drawText(painter, what.area, what.flags, what.text);
    painted = what;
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

namespace {
bool scalableOnly = false;
}

void Fonts::useScalableFacesOnly()
{
    scalableOnly = true;
}

QFont Fonts::resolve(const FontSpec& wanted)
{
    const int pixels = wanted.height < 0 ? -wanted.height : wanted.height;
    QString family = wanted.face;
    const bool bitmapFace = wanted.face.compare(u"MS Sans Serif"_s, Qt::CaseInsensitive) == 0;
    if (bitmapFace) {
        // The bitmap face only has its small strike, and Qt cannot embolden
        // a bitmap; larger sizes and bold look and measure right in Tahoma.
        family = pixels == 11 && !wanted.bold && !scalableOnly ? u"MS Sans Serif"_s : u"Tahoma"_s;
    }
    QFont font(family);
    if (wanted.face.compare(u"Arial"_s, Qt::CaseInsensitive) == 0)
        font.setFamilies(System::arialFamilies());
    font.setPixelSize(pixels);
    font.setBold(wanted.bold);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(System::textHinting());
    // The bitmap face's bold is its regular glyphs drawn heavier, each one
    // pixel wider than the regular advance. Where the system has a bold
    // Tahoma of its own (Windows), that face is wider by itself.
    if (bitmapFace && wanted.bold && !hasBoldFace(family))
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
