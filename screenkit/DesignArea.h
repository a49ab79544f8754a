// SPDX-License-Identifier: GPL-3.0-or-later
// The screens are laid out in pixels of a 1024 x 768 display, the design
// area. On a display of W x H pixels that area is drawn scaled by
// s = min(W / 1024, H / 768) and centred; every rule (positions, the drag
// threshold) stays in design pixels. This is the one place that maps
// between design pixels and the display's.
#pragma once

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

class DesignArea {
public:
    static constexpr QSize Size {1024, 768};

    // The design area on a display of its own size: nothing moves.
    DesignArea() = default;
    // The design area fitted into a display (or window) of that size.
    explicit DesignArea(QSize display);

    qreal scale() const { return factor; }
    // Where the design area's top-left corner stands on the display.
    QPoint offset() const { return corner; }
    bool unscaled() const { return factor == 1.0; }

    // Each edge is mapped and rounded on its own, so that widgets that
    // touch in the design touch on the display, without gaps or overlaps.
    QRect toDisplay(const QRect& design) const;
    QPoint toDisplay(QPoint design) const;
    int toDisplay(int length) const;
    QPointF toDesign(QPointF display) const;
    // The same font drawn at the scaled size.
    QFont toDisplay(const QFont& design) const;

    bool operator==(const DesignArea&) const = default;

private:
    qreal factor = 1.0;
    QPoint corner = {0, 0};
};
