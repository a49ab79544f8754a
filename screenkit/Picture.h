// SPDX-License-Identifier: GPL-3.0-or-later
// The checkpoint screens' vector pictures, drawn from their vectors at any
// size. Where the build has Qt SVG they are drawn from the SVG itself;
// where it does not (Windows: Qt SVG cannot be built there from Debian's
// sources), from a recording of that same drawing, made on the build host
// as a QPicture (scripts/build-windows.sh), which replays the painter's
// paths, fills and transforms exactly.
#pragma once

#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

class VectorPicture {
public:
    // A resource path of an SVG drawing (":/pictures/dancer.svg"); without
    // Qt SVG, its recording beside it (":/pictures/dancer.qpic").
    explicit VectorPicture(const QString& svgPath);
    // The drawing's own size in pixels.
    QSizeF defaultSize() const;
    void render(QPainter& painter, const QRectF& target) const;

    // Replays a recording onto the target as the SVG renderer maps its
    // canvas: stretched to fill it.
    static void play(const QPicture& recording, QPainter& painter, const QRectF& target);
#if MELVARO_HAVE_SVG
    // The SVG's drawing at its own size, as a picture that replays it.
    static QPicture record(const QString& svgPath);
#endif

private:
#if MELVARO_HAVE_SVG
    QString path;
#else
    QPicture recording;
#endif
};
