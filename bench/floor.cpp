// SPDX-License-Identifier: GPL-3.0-or-later
// The bare Qt floor program, watched from outside on a real X server.
#include "FloorWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    showFloorWindow(window);
    return QApplication::exec();
}
