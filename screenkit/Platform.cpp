// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

#include "Printing.h"

#include <QApplication>

// Builds the real services: handlerTimed keeps its empty default, and each defaultPrinter call
// makes a new printer.
Platform Platform::system()
{
    return {
        .beep = [] { QApplication::beep(); },
        .defaultPrinter = [] { return systemDefaultPrinter(); },
        .timerAvailable = [] { return true; },
    };
}
