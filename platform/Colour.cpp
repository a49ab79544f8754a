// SPDX-License-Identifier: GPL-3.0-or-later
#include "Colour.h"

#include <QGuiApplication>
#include <QPalette>

// Turns a TColor into a QColor, asking the application's palette for the three system colours at
// each call and splitting other values into their bytes.
QColor Colour(TColor value)
{
    switch (value) {
    case clWindowText:
        return QGuiApplication::palette().color(QPalette::WindowText);
    case clWindow:
        return QGuiApplication::palette().color(QPalette::Base);
    case clBtnFace:
        return QGuiApplication::palette().color(QPalette::Button);
    default:
        // Red is the lowest byte: clOlive, 0x008080, gives red 128, green 128, blue 0.
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    }
}
