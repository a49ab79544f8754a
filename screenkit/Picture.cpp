// SPDX-License-Identifier: GPL-3.0-or-later
#include "Picture.h"

#include <QPainter>

#if MELVARO_HAVE_SVG
#include <QSvgRenderer>
#endif

using namespace Qt::Literals::StringLiterals;

#if MELVARO_HAVE_SVG

VectorPicture::VectorPicture(const QString& svgPath)
    : path(svgPath)
{
}

QSizeF VectorPicture::defaultSize() const
{
    return QSvgRenderer(path).defaultSize();
}

void VectorPicture::render(QPainter& painter, const QRectF& target) const
{
    QSvgRenderer(path).render(&painter, target);
}

QPicture VectorPicture::record(const QString& svgPath)
{
    QSvgRenderer renderer(svgPath);
    const QRect canvas(QPoint(0, 0), renderer.defaultSize());
    QPicture picture;
    QPainter painter(&picture);
    renderer.render(&painter, canvas);
    // The canvas, not the ink's bounds, is the size the picture is laid out
    // at; it is written with the picture when the painter ends.
    picture.setBoundingRect(canvas);
    painter.end();
    return picture;
}

#else

VectorPicture::VectorPicture(const QString& svgPath)
{
    QString recorded = svgPath;
    if (recorded.endsWith(u".svg"_s))
        recorded = recorded.chopped(4) + u".qpic"_s;
    recording.load(recorded);
}

QSizeF VectorPicture::defaultSize() const
{
    return recording.boundingRect().size();
}

void VectorPicture::render(QPainter& painter, const QRectF& target) const
{
    play(recording, painter, target);
}

#endif

void VectorPicture::play(const QPicture& recording, QPainter& painter, const QRectF& target)
{
    const QSizeF size = recording.boundingRect().size();
    if (size.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / size.width(), target.height() / size.height());
    // play() is not const; the copy shares the recording's data.
    QPicture(recording).play(&painter);
    painter.restore();
}
