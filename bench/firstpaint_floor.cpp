// SPDX-License-Identifier: GPL-3.0-or-later
// The floor program, stopping at its first paint (offscreen, callgrind).
#include "FirstPaint.h"
#include "FloorWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    StopAtFirstPaint stop;
    QWidget window;
    showFloorWindow(window);
    return QApplication::exec();
}
