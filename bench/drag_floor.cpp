// SPDX-License-Identifier: GPL-3.0-or-later
// The floor a drag frame is compared with: a bare Qt program with one
// full-screen page in Stage B's colour and a rectangle of a tile's size
// and colour where Stage B's tile "Pessimismus" stands, which a press on it
// drags along with the pointer.
#include "FloorWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace {

class DragFloor : public QWidget {
public:
    DragFloor()
    {
        tile.setAutoFillBackground(true);
        QPalette palette = tile.palette();
        palette.setColor(QPalette::Window, QColor::fromRgb(TileColour));
        tile.setPalette(palette);
    }

    // The tile where the design area maps it on a display of this size.
    void place(QSize display)
    {
        const qreal s = std::min(display.width() / 1024.0, display.height() / 768.0);
        const QPoint corner((display.width() - int(std::lround(s * 1024))) / 2,
            (display.height() - int(std::lround(s * 768))) / 2);
        const auto scaled = [s](int design) { return int(std::lround(s * design)); };
        tile.setGeometry(corner.x() + scaled(448), corner.y() + scaled(544), scaled(105), scaled(26));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        grabbed = tile.geometry().contains(event->position().toPoint());
        from = event->position().toPoint() - tile.pos();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (grabbed)
            tile.move(event->position().toPoint() - from);
    }

    void mouseReleaseEvent(QMouseEvent*) override { grabbed = false; }

private:
    QWidget tile {this};
    bool grabbed = false;
    QPoint from;
};

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    DragFloor window;
    showFloorWindow(window, StageBColour);
    window.place(window.size());
    return QApplication::exec();
}
