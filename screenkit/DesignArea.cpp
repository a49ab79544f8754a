// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignArea.h"

#include "platform/Fonts.h"

#include <algorithm>
#include <cmath>

// The smaller ratio keeps the whole area visible: 1920 x 1080 gives min(1.875, 1.40625), an area
// of 1440 x 1080 with its corner at (240, 0).
DesignArea::DesignArea(QSize display)
    : factor(std::min(qreal(display.width()) / Size.width(), qreal(display.height()) / Size.height()))
{
    // An empty display falls back to unscaled, so that toDesign() does not divide by zero.
    if (factor <= 0) {
        factor = 1.0;
        return;
    }
    const int width = int(std::lround(factor * Size.width()));
    const int height = int(std::lround(factor * Size.height()));
    corner = {(display.width() - width) / 2, (display.height() - height) / 2};
}

QRect DesignArea::toDisplay(const QRect& design) const
{
    const QPoint topLeft = toDisplay(design.topLeft());
    // The end lies one past the last pixel. At factor 1.5, a width of 3 from x 0 ends at 5, where
    // a neighbour starting at 3 begins.
    const QPoint end = toDisplay(design.topLeft() + QPoint(design.width(), design.height()));
    return {topLeft, end - QPoint(1, 1)};
}

QPoint DesignArea::toDisplay(QPoint design) const
{
    return corner + QPoint(toDisplay(design.x()), toDisplay(design.y()));
}

int DesignArea::toDisplay(int length) const
{
    return int(std::lround(factor * length));
}

QPointF DesignArea::toDesign(QPointF display) const
{
    return (display - QPointF(corner)) / factor;
}

QFont DesignArea::toDisplay(const QFont& design) const
{
    return unscaled() ? design : Fonts::scaled(design, factor);
}
