// SPDX-License-Identifier: GPL-3.0-or-later
// The floor every start-up figure is compared with: what any Qt Widgets
// program pays to show one empty frameless full-screen window, painted in
// the title screen's colour so that it can be watched the same way.
#pragma once

#include <QColor>
#include <QPalette>
#include <QScreen>
#include <QWidget>

inline constexpr QRgb TitleColour = 0xFF80FF;
// The instructions screen, the page the title screen turns to.
inline constexpr QRgb NextPageColour = 0xFFD2FF;
// Stage B and its tiles, for the drag's floor.
inline constexpr QRgb StageBColour = 0xE6FFCC;
inline constexpr QRgb TileColour = 0xFF8080;

inline void showFloorWindow(QWidget& window, QRgb colour = TitleColour)
{
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    window.setPalette(palette);
    // As the desk does: without a window manager a full-screen request
    // keeps the window's own size.
    window.setGeometry(window.screen()->geometry());
    window.showFullScreen();
    window.activateWindow();
}
